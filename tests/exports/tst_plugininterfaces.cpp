/*
 * Checks the rules that the plug-in interfaces themselves keep, without a host or a window: the
 * column layout, the cleaning of texts, the CSV file, the end of a run and the settings. Exporter
 * fills in the pure virtual parts of I_Pellory with recording stubs and returns the raw text of
 * the matching row. A test gives it serials and rows through setData(), calls exportCsv(), then
 * compares the file, the status lines, the exportFinished signal and the recorded steps. Settings
 * live in one file shared by all exporters, which is why init() removes it before each test.
 */
#include "exports/MeasurementCanadaSettings_1_0_0.h"
#include "exports/plugin-api/I_Pellory.h"
#include "exports/plugin-api/I_Tarnwick.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The interface with only what it must have: every column's raw text is the
// row's own text, so defaults and allowed lists are the interface's rule.
class Exporter : public I_Pellory
{
public:
    void editSettings() override {}
    QString version() override { return QStringLiteral("t"); }
    QString exportFileName() override { return fileName; }
    // Finds the first row whose "Meter Number" equals the serial, with upper and lower case kept
    // apart. An unknown serial or column gives an empty text, which the interface then treats by
    // its own default rule.
    QString computeColumnValue(QString serial, QString column) override
    {
        for (const auto& row : qAsConst(rows))
            if (row.value(QStringLiteral("Meter Number")) == serial)
                return row.value(column);
        return QString();
    }
    bool afterExport(QString& error) override { return step(QStringLiteral("after"), error); }
    bool pushExport(QString& error) override { return step(QStringLiteral("push"), error); }
    // Counts the calls, which lets columnsOfTheLayout() see that initExporter() prepares the
    // values anew each time.
    void initColumnValues() override { ++prepared; }
    void applyPushMethod(QString) override {}

    // The name is recorded before the failure is decided, so a failing step is in the list too:
    // with failAt "push" the list reads after, push. Returning false with a text in error is how a
    // step stops the run.
    bool step(const QString& name, QString& error)
    {
        steps.append(name);
        if (name == failAt) {
            error = name + QStringLiteral(" failed");
            return false;
        }
        return true;
    }

    QString fileName = QStringLiteral("out.csv");
    // Empty means that no step fails, as no step has an empty name.
    QString failAt;
    QStringList steps;
    int prepared = 0;
};

// Three columns suffice for most tests; the others are absent from the map and read as empty.
QMap<QString, QString> row(const QString& serial, const QString& type, const QString& kwh = QString())
{
    return {{QStringLiteral("Meter Number"), serial}, {QStringLiteral("Meter Type"), type},
            {QStringLiteral("KWH Reading Found"), kwh}};
}

// The marker keeps a missing file apart from an empty one, which is a valid result in
// noLineForAnySerialWritesAnEmptyFile().
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestPluginInterfaces : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. An export writes the settings, so without this one
    // case would start with the values of another. Removing a file that is not there does no harm.
    void init()
    {
        QFile::remove(I_Pellory::settingsPath());
    }

    void columnsOfTheLayout()
    {
        Exporter e;
        // Called twice on purpose: the column list must be built anew and not appended to, so its
        // size stays 138 and does not become 276.
        e.initExporter();
        e.initExporter();
        QCOMPARE(e.prepared, 2);
        QCOMPARE(e.columns.size(), 138);
        QCOMPARE(e.columns.first(), QStringLiteral("Type Serv Group"));
        // "Meter Type" stands in the layout twice, at 28 and 112, so a column's name does not
        // identify its position.
        QCOMPARE(e.columns.at(28), QStringLiteral("Meter Type"));
        QCOMPARE(e.columns.at(112), QStringLiteral("Meter Type"));
        QCOMPARE(e.columns.at(93), QStringLiteral("IN_REVLTN_PWR_FACT_RES_LEF"));
        QCOMPARE(e.columns.last(), QStringLiteral("Reading Truncation"));
        const QMetaObject* meta = e.metaObject();
        const QMetaProperty p94 = meta->property(meta->indexOfProperty("IN_REVLTN_PWR_FACT_RES_LEF"));
        QVERIFY(p94.isValid());
        QVERIFY(!p94.isWritable());
        QVERIFY(p94.isConstant());
        // Reading the property gives the column's name, not a meter's value.
        QCOMPARE(meta->property(meta->indexOfProperty("IN_AMR_MOD_TYPE")).read(&e).toString(),
                 QStringLiteral("Meter Type"));
    }

    // Each case gives the raw text, whether an allowed list (ELEC, GAS) and a default (DEF) are
    // set, and the expected field. The order is clean, then check the list, then fall back to the
    // default. The last column is true when cleaning altered the text, whatever the field ends up
    // as: WATER replaced by DEF is not reported.
    void columnRule_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("hasAllowed");
        QTest::addColumn<bool>("hasDefault");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("named"); // the status names the field
        QTest::newRow("allowed value kept") << "GAS" << true << true << "GAS" << false;
        QTest::newRow("outside the list gets the default") << "WATER" << true << true << "DEF" << false;
        QTest::newRow("outside the list, no default") << "WATER" << true << false << "" << false;
        QTest::newRow("list is case-exact") << "gas" << true << true << "DEF" << false;
        QTest::newRow("no list keeps a value") << "WATER" << false << true << "WATER" << false;
        QTest::newRow("no list, empty gets the default") << "" << false << true << "DEF" << false;
        QTest::newRow("no list, no default") << "" << false << false << "" << false;
        // One blank for each character, with no merging: the comma gives one, CR and LF give two,
        // hence "A B  C".
        QTest::newRow("commas and line breaks become blanks") << "A,B\r\nC" << false << true << "A B  C" << true;
        // Cleaning gives "G AS", which is not in the list, so the default is used. The status
        // still names the field, because the text was changed.
        QTest::newRow("cleaned before the list") << "G,AS" << true << true << "DEF" << true;
        QTest::newRow("leading quote") << "\"A\"" << false << true << " A " << true;
        // Every C0 control, and the Unicode line ends, becomes a blank.
        const auto between = [](char16_t c) {
            return QStringLiteral("A") + QChar(c) + QStringLiteral("B");
        };
        // 32 rows, one for each code from 0 to 1F. A NUL is covered as well, since QString can
        // hold one inside a text.
        for (char16_t c = 0; c < 0x20; ++c)
            QTest::addRow("U+%04X", unsigned(c)) << between(c) << false << true << "A B" << true;
        for (char16_t c : {char16_t(0x85), char16_t(0x2028), char16_t(0x2029)})
            QTest::addRow("U+%04X", unsigned(c)) << between(c) << false << true << "A B" << true;
        // Their neighbours stay.
        for (char16_t c : {char16_t(0x7F), char16_t(0x84), char16_t(0xA0), char16_t(0x202F)})
            QTest::addRow("U+%04X kept", unsigned(c)) << between(c) << false << true << between(c) << false;
    }
    // Asks for the value directly first, then exports the same data, so that both ways are held to
    // one rule.
    void columnRule()
    {
        QFETCH(QString, raw);
        QFETCH(bool, hasAllowed);
        QFETCH(bool, hasDefault);
        QFETCH(QString, expected);
        QFETCH(bool, named);
        Exporter e;
        const QString column = QStringLiteral("Meter Type");
        e.setData({QStringLiteral("M1")}, {row(QStringLiteral("M1"), raw)});
        if (hasAllowed)
            e.setAllowedValues({{column, {QStringLiteral("ELEC"), QStringLiteral("GAS")}}});
        if (hasDefault)
            e.setDefaultValues({{column, QStringLiteral("DEF")}});
        QCOMPARE(e.getColumnValue(QStringLiteral("M1"), column), expected);

        // The export writes the same text and names the changed field.
        QTemporaryDir dir;
        // The columns are set by hand in place of initExporter(), which leaves a file of two
        // fields.
        e.columns = QStringList{QStringLiteral("Meter Number"), column};
        e.exportDir = dir.path() + QLatin1Char('/');
        QStringList statuses;
        connect(&e, &I_Pellory::updateStatus, this, [&](const QString& s) { statuses.append(s); });
        QVERIFY(e.exportCsv());
        // Decoded as UTF-8 because kept characters such as U+00A0 take more than one byte in the
        // file.
        QCOMPARE(QString::fromUtf8(readAll(e.filePath)), QStringLiteral("M1,") + expected);
        // The status writes a changed field as serial and column, here "M1 (Meter Type)". An
        // unchanged text must not cause such a line.
        const QStringList naming = statuses.filter(QStringLiteral("M1 (Meter Type)"));
        QCOMPARE(naming.size(), named ? 1 : 0);
    }

    void exportWritesTheBillingLayout()
    {
        QTemporaryDir dir;
        Exporter e;
        e.initExporter();
        // Replaces the full layout after initExporter() has built it, to keep the expected lines
        // short.
        e.columns = QStringList{QStringLiteral("Meter Number"), QStringLiteral("Meter Type"),
                                 QStringLiteral("KWH Reading Found")};
        // exportDir is left empty, so the run has to take this folder and store it in exportDir,
        // as checked below.
        e.defaultExportDir = dir.path() + QLatin1Char('/');
        // Listed twice: two lines; "m2" differs in case only: no line; M3
        // has no row: no line.
        e.setData({QStringLiteral("M1"), QStringLiteral("m2"), QStringLiteral("M1"), QStringLiteral("M3"),
                   QStringLiteral("M2")},
                  {row(QStringLiteral("M1"), QStringLiteral("A,B"), QStringLiteral("12.5")),
                   row(QStringLiteral("M2"), QStringLiteral("x\ny"))});
        QSignalSpy finished(&e, &I_Pellory::exportFinished);
        QVERIFY(e.exportCsv());
        QCOMPARE(finished.count(), 1);
        // An empty text is the sign of success; on failure the signal carries the reason.
        QCOMPARE(finished.first().first().toString(), QString());
        QCOMPARE(e.exportDir, e.defaultExportDir);
        QCOMPARE(e.filePath, dir.filePath(QStringLiteral("out.csv")));
        // Lines follow the order of the serials, not that of the rows. Breaks are CR LF between
        // lines with none at the end, and M2 has no reading, so its line ends in a comma.
        QCOMPARE(readAll(e.filePath), QByteArray("M1,A B,12.5\r\nM1,A B,12.5\r\nM2,x y,"));
        QCOMPARE(e.steps, QStringList({QStringLiteral("after"), QStringLiteral("push")}));
    }

    void separatorsInTextsKeepEveryField()
    {
        QTemporaryDir dir;
        Exporter e;
        e.initExporter();
        e.exportDir = dir.path() + QLatin1Char('/');
        // A serial with markup, a comma and a line break: the last two must go from the file, the
        // markup must be escaped in the status.
        const QString odd = QStringLiteral("<b>7,\n1</b>");
        QMap<QString, QString> meter = row(odd, QStringLiteral("A"), QStringLiteral("12.5"));
        meter.insert(QStringLiteral("Remarks"), QStringLiteral("replaced seal, re-tested\nok"));
        meter.insert(QStringLiteral("Misc Field"), QStringLiteral("note\r\n,"));
        // A leading quote, and line ends of other readers.
        meter.insert(QStringLiteral("Test Company"), QStringLiteral("\"Volt\u2028Co\vWest\fEast\u0085"));
        e.setData({QStringLiteral("M1"), odd, odd, QStringLiteral("M2")},
                  {row(QStringLiteral("M1"), QStringLiteral("A")), meter, row(QStringLiteral("M2"), QStringLiteral("B"))});
        QStringList statuses;
        connect(&e, &I_Pellory::updateStatus, this, [&](const QString& s) { statuses.append(s); });
        QVERIFY(e.exportCsv());

        // Four serials with a row, one of them listed twice, give four lines. A line feed left in
        // any text would raise this number.
        const QList<QByteArray> lines = readAll(e.filePath).split('\n');
        QCOMPARE(lines.size(), 4);
        for (int i = 0; i < lines.size(); ++i) {
            QByteArray line = lines.at(i);
            // Each line but the last ends in the CR of its CR LF. It is cut off first, so that any
            // CR found after that comes from a text.
            if (i < lines.size() - 1) {
                QVERIFY2(line.endsWith('\r'), line.constData());
                line.chop(1);
            }
            QVERIFY2(!line.contains('\r'), line.constData());
            // A comma left in a text would give more than 138 fields and shift the ones after it.
            QCOMPARE(line.split(',').size(), 138);
        }
        const QList<QByteArray> fields = lines.at(1).split(',');
        // The comma and the line feed each became a blank. The tags remain, since escaping belongs
        // to the status lines and not to the file.
        QCOMPARE(fields.at(1), QByteArray("<b>7  1</b>"));
        QCOMPARE(fields.at(15), QByteArray("replaced seal  re-tested ok"));
        QCOMPARE(fields.at(3), QByteArray("12.5"));
        // The quote at the start and U+0085 at the end leave blanks that are not trimmed.
        QCOMPARE(fields.at(14), QByteArray(" Volt Co West East "));

        // One status names the changed meter once, escaped, with its fields.
        QStringList named;
        // The status quotes the serial as it was given, with comma and line feed, and just the
        // markup escaped; searching for the cleaned form would find nothing.
        for (const QString& s : qAsConst(statuses))
            if (s.contains(QStringLiteral("&lt;b&gt;7,\n1&lt;/b&gt;")))
                named.append(s);
        // The serial is listed twice and written twice, but reported once.
        QCOMPARE(named.size(), 1);
        QVERIFY(!named.first().contains(QStringLiteral("<b>")));
        QCOMPARE(named.first().count(QStringLiteral("&lt;b&gt;7")), 1);
        // The fields are named in the order of the layout, with Meter Number at 1, Test Company at
        // 14 and Remarks at 15.
        QVERIFY2(named.first().contains(QStringLiteral("Meter Number, Test Company, Remarks, Misc Field")), qPrintable(named.first()));
        QVERIFY(!named.first().contains(QStringLiteral("M1")));
        QVERIFY(!named.first().contains(QStringLiteral("M2")));
        // The report comes before the writing starts.
        QVERIFY(statuses.indexOf(named.first()) < statuses.indexOf(QStringLiteral("Writing to CSV file...")));
    }

    void exportFolderWithoutSeparator()
    {
        QTemporaryDir dir;
        Exporter e;
        e.columns = QStringList{QStringLiteral("Meter Number")};
        // No separator at the end. Simply joining folder and name would give "outout.csv" beside
        // the folder, which the last check rules out.
        e.exportDir = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(e.exportDir));
        e.setData({QStringLiteral("M1")}, {row(QStringLiteral("M1"), QString())});
        QVERIFY(e.exportCsv());
        QCOMPARE(e.filePath, dir.filePath(QStringLiteral("out/out.csv")));
        QCOMPARE(readAll(e.filePath), QByteArray("M1"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("outout.csv"))));
    }

    // A new home has no Documents/KELM-Reports yet.
    void missingExportFolderIsMade()
    {
        QTemporaryDir dir;
        Exporter e;
        e.columns = QStringList{QStringLiteral("Meter Number")};
        // Two levels are missing below the temporary folder, so the whole path has to be made.
        e.defaultExportDir = dir.filePath(QStringLiteral("Documents/KELM-Reports/"));
        e.setData({QStringLiteral("M1")}, {row(QStringLiteral("M1"), QString())});
        QSignalSpy finished(&e, &I_Pellory::exportFinished);
        QVERIFY(e.exportCsv());
        QCOMPARE(finished.first().first().toString(), QString());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("Documents/KELM-Reports/out.csv"))), QByteArray("M1"));
    }

    void noLineForAnySerialWritesAnEmptyFile()
    {
        QTemporaryDir dir;
        Exporter e;
        e.initExporter();
        e.exportDir = dir.path() + QLatin1Char('/');
        // The only row belongs to M1 and the only serial is X. A run that writes no line still
        // counts as a success and creates the file.
        e.setData({QStringLiteral("X")}, {row(QStringLiteral("M1"), QString())});
        QVERIFY(e.exportCsv());
        QCOMPARE(readAll(e.filePath), QByteArray());
    }

    void failuresEndTheRunOnce_data()
    {
        QTest::addColumn<QString>("failAt");
        // The export folder below the temporary one; "plain" is a file there
        // and "out.csv" a folder in "taken".
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("error"); // empty: the file's own error text
        // "plain" is an ordinary file, so no folder can be made below it. The %1 stands for the
        // temporary folder, filled in when the reason is compared.
        QTest::newRow("folder cannot be made") << "" << "plain/missing/" << QStringList()
                                               << "Failed to create the export folder: %1/plain/missing";
        // A folder already has the name out.csv, so opening the file for writing fails. The system
        // words that reason, so the test asks merely that it is not empty.
        QTest::newRow("file cannot be created") << "" << "taken/" << QStringList() << "";
        // A failing after-export step keeps the push from running, hence one recorded step.
        QTest::newRow("after-export step") << "after" << "" << QStringList({QStringLiteral("after")})
                                           << "after failed";
        QTest::newRow("push step") << "push" << "" << QStringList({QStringLiteral("after"), QStringLiteral("push")})
                                   << "push failed";
    }
    void failuresEndTheRunOnce()
    {
        QFETCH(QString, failAt);
        QFETCH(QString, folder);
        QFETCH(QStringList, steps);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("taken/out.csv"))));
        Exporter e;
        e.columns = QStringList{QStringLiteral("Meter Number")};
        e.failAt = failAt;
        e.exportDir = dir.path() + QLatin1Char('/') + folder;
        e.setData({QStringLiteral("M1")}, {row(QStringLiteral("M1"), QString())});
        QStringList statuses;
        connect(&e, &I_Pellory::updateStatus, this, [&](const QString& s) { statuses.append(s); });
        QSignalSpy finished(&e, &I_Pellory::exportFinished);
        QVERIFY(!e.exportCsv());
        // Exactly one end signal for each kind of failure, so a listener that waits for it is
        // neither left waiting nor told twice.
        QCOMPARE(finished.count(), 1);
        const QString reason = finished.first().first().toString();
        QVERIFY(!reason.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(reason, error.arg(dir.path()));
        QCOMPARE(e.steps, steps);
        // Without a failing step the run breaks off at the folder or the file, right after the
        // second status. The step failures come after the writing and have four statuses behind
        // them.
        if (failAt.isEmpty()) {
            QCOMPARE(statuses, QStringList({QStringLiteral("Initializing CSV export ..."),
                                             QStringLiteral("Creating export file...")}));
        } else {
            QCOMPARE(statuses.size(), 4);
        }
        // The settings are written before the end is announced.
        QVERIFY(QFile::exists(I_Pellory::settingsPath()));
    }

    void settingsFile()
    {
        const QString path = I_Pellory::settingsPath();
        // An exporter may not have written settings yet, and the lambda below cannot create a file
        // in a folder that does not exist.
        QDir().mkpath(QFileInfo(path).path());
        Exporter e;
        e.jsonSettings = QJsonObject{{QStringLiteral("kept"), 1}};
        // The file is closed when the lambda returns, so the bytes are on disk before
        // readSettings() looks at them.
        auto write = [&](const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write("{ not json");
        {
            LogCapture log;
            e.readSettings();
            QVERIFY(log.contains(QStringLiteral("Failed to parse settings file: ")));
        }
        // A text that cannot be parsed is logged, and the settings in memory stay as they were.
        QCOMPARE(e.jsonSettings.value(QStringLiteral("kept")).toInt(), 1);
        // Valid JSON, but not an object: unlike the broken text above, this empties the settings.
        write("[1, 2]");
        e.readSettings();
        QVERIFY(e.jsonSettings.isEmpty());
        e.jsonSettings = QJsonObject{{QStringLiteral("push"), QStringLiteral("ftp")}};
        // Returns the error text, so empty means written.
        QCOMPARE(e.writeSettings(), QString());
        Exporter other;
        // A fresh exporter picks the value up from the file, which shows that initExporter() reads
        // the settings.
        other.initExporter();
        QCOMPARE(other.jsonSettings.value(QStringLiteral("push")).toString(), QStringLiteral("ftp"));
    }

    void unsupportedPushMethodIsLogged()
    {
        Exporter e;
        LogCapture log;
        e.setPushMethod(QStringLiteral("ftp"));
        QVERIFY(log.contains(QStringLiteral("Unsupported push method")));
    }

    // Nothing is connected to the creator, so no one runs the query. dbQuery() must then return an
    // empty result and leave the caller's error text as it was passed.
    void tarnwickQueryWithoutReceiver()
    {
        struct Creator : I_Tarnwick
        {
            void editSettings() override {}
            QString version() override { return QStringLiteral("1.0.0"); }
            QString settingsFilePath() override { return QString(); }
            bool run() override { return true; }
            QString dbSchemaVersion() override { return QStringLiteral("4.1.12r"); }
        } creator;
        QString error = QStringLiteral("as passed");
        QVERIFY(creator.dbQuery(QStringLiteral("SELECT 1"), error).isEmpty());
        QCOMPARE(error, QStringLiteral("as passed"));
    }

    // Covers how the settings are read from JSON. Anything missing or of the wrong type falls back
    // to its default: revision 1.0.0r, an empty path and both exclusions on.
    void inspectionSettings_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QString>("rev");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exclErr");
        QTest::addColumn<bool>("exclEmpty");
        QTest::newRow("not an object") << QJsonValue(3) << "1.0.0r" << "" << true << true;
        QTest::newRow("all keys") << QJsonValue(QJsonObject{{"rev", "1.0.0r"},
                                                            {"evseRepReportExportPath", "/x"},
                                                            {"evseRepReportExclErrTests", false},
                                                            {"evseRepReportExclEmptyRes", false}})
                                  << "1.0.0r" << "/x" << false << false;
        // The text "false" is not a boolean and 5 is not a text, so neither is converted. There is
        // no rev here, and a missing one gives 1.0.0r.
        QTest::newRow("wrong types keep defaults")
            << QJsonValue(QJsonObject{{"evseRepReportExclErrTests", "false"}, {"evseRepReportExportPath", 5}})
            << "1.0.0r" << "" << true << true;
        // A rev that is present but not a text is treated differently from a missing one: it reads
        // as 0.0.0A.
        QTest::newRow("rev not a text") << QJsonValue(QJsonObject{{"rev", 7}}) << "0.0.0A" << "" << true << true;
    }
    void inspectionSettings()
    {
        QFETCH(QJsonValue, json);
        QFETCH(QString, rev);
        QFETCH(QString, path);
        QFETCH(bool, exclErr);
        QFETCH(bool, exclEmpty);
        const MeasurementCanadaSettings_1_0_0 s(json);
        QCOMPARE(s.rev.toString(), rev);
        QCOMPARE(s.evseRepReportExportPath, path);
        QCOMPARE(s.evseRepReportExclErrTests, exclErr);
        QCOMPARE(s.evseRepReportExclEmptyRes, exclEmpty);
        // Writing and reading back must give an equal object, also for the values that came from
        // defaults.
        QCOMPARE(MeasurementCanadaSettings_1_0_0(s.toJsonValue()), s);
    }

    void inspectionSettingsDefaultsJson()
    {
        const QJsonObject o = MeasurementCanadaSettings_1_0_0().toJsonValue().toObject();
        QCOMPARE(o.value(QStringLiteral("rev")).toString(), QStringLiteral("1.0.0r"));
        QCOMPARE(o.value(QStringLiteral("evseRepReportExportPath")).toString(), QString());
        // toBool() gives false for a missing key, so true proves that the defaults are written
        // out.
        QVERIFY(o.value(QStringLiteral("evseRepReportExclErrTests")).toBool());
        QVERIFY(o.value(QStringLiteral("evseRepReportExclEmptyRes")).toBool());
    }
};

// No window is needed, as the interfaces are used without their hosts. The test class is declared
// in a .cpp, so its moc output has to be included after it.
KELM_TEST_GUILESS_MAIN(TestPluginInterfaces)
#include "tst_plugininterfaces.moc"
