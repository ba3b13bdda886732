/*
 * Checks the steps that turn selected table rows and an export definition into a text file.
 * Selected keys are bound into the query, the result rows are joined and reshaped by regular
 * expressions, the file name is filled in, and the file is written. The tests share one temporary
 * folder with a small SQLite database that initTestCase builds, so the cases that query depend on
 * its three serials: A1, B'2 and C3. Callbacks set on the run stand in for the user: they answer
 * prompts, record progress lines and can make writing fail.
 */
#include "database/DatabaseHandle.h"
#include "exports/CustomExportRun.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CustomExport::RegExDef def(const QString& pattern, const QString& format)
{
    CustomExport::RegExDef d;
    d[0] = pattern;
    d[1] = format;
    return d;
}

KeyValues row(const QString& column, const QString& value)
{
    KeyValues r;
    r.insert(column, value);
    return r;
}

// The column is the heading Meter Serial, which key binding looks up, not the SQL column
// meterSerial used in the queries.
KeyValueArray meterRows(const QStringList& serials)
{
    KeyValueArray rows;
    for (const QString& s : serials)
        rows.append(row(QStringLiteral("Meter Serial"), s));
    return rows;
}

// The marker makes an absent file differ from an empty one in a comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The check macros return from this helper alone: a failure is recorded, but the calling test goes
// on.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), qint64(data.size()));
}

} // namespace

Q_DECLARE_METATYPE(CustomExport::RegExDef)

class TestCustomExportRun : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString dbPath;

    // Runs the statement with its bound values on the fixture. A database error is returned as a
    // list entry, so it fails the comparison with its text visible and cannot pass for an empty
    // result.
    QStringList serialsOf(const SqlStatement& statement)
    {
        DatabaseHandle db(dbPath, true);
        KeyValueArray rows;
        const ErrorCodeString result = db.queryUserSql(statement.sql, statement.params, &rows);
        if (result.errorCode != 0)
            return {QStringLiteral("error: ") + result.toString()};
        QStringList serials;
        for (const KeyValues& r : rows)
            serials.append(r.value(QStringLiteral("meterSerial")));
        return serials;
    }

    // A definition that passes validation. Its rule swaps the two columns around a semicolon, so
    // A1,A1-form becomes A1-form;A1, and the Custom placeholder makes a run ask for a value named
    // Batch.
    CustomExport meterExport() const
    {
        CustomExport e;
        e.name = QStringLiteral("Meters");
        e.target = CustomExport::TargetMeter;
        e.query = QStringLiteral("SELECT meterSerial, form FROM Fixture WHERE meterSerial IN ${serials} "
                                 "ORDER BY meterSerial");
        e.regExDef = {def(QStringLiteral("^(.*),(.*)$"), QStringLiteral("${2};${1}"))};
        e.fileNameFormat = QStringLiteral("out_<Custom:Batch>");
        e.fileExt = QStringLiteral("txt");
        e.outputDir = dir.filePath(QStringLiteral("out"));
        return e;
    }

private slots:
    // Qt Test calls this once before the other tests. If a check fails here the rest are skipped,
    // so none runs on a half-built database.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        dbPath = dir.filePath(QStringLiteral("kelm.db"));
        DatabaseHandle db(dbPath);
        QStringList inserts;
        // The doubled quote is SQL escaping, so the stored serial is B'2. arg replaces both %1
        // marks at once, giving the form text the same prefix.
        for (const QString& s : {QStringLiteral("A1"), QStringLiteral("B''2"), QStringLiteral("C3")})
            inserts.append(QStringLiteral("INSERT INTO Fixture VALUES('%1', '%1-form');").arg(s));
        QCOMPARE(db.initDatabase().errorCode, 0);
        const ErrorCodeString made = db.querySqlite3(
            QStringLiteral("CREATE TABLE Fixture(meterSerial TEXT, form TEXT);"
                           "CREATE TABLE FixtureResult(meterSequenceResultKey TEXT, meterSerial TEXT);"
                           "INSERT INTO FixtureResult VALUES('7', 'A1'), ('8', 'C3');")
                + inserts.join(QString()),
            nullptr);
        QVERIFY2(made.errorCode == 0, qPrintable(made.toString()));
    }

    // The bound list gives the same rows as the quoted list would.
    void bindSelectedKeys_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("query");
        QTest::addColumn<KeyValueArray>("rows");
        QTest::addColumn<QStringList>("expected");
        const QString meters = QStringLiteral("SELECT meterSerial FROM Fixture WHERE meterSerial IN ${serials} "
                                              "ORDER BY meterSerial");
        QTest::newRow("quote doubled in the quoted form") << 0 << meters
                                                          << meterRows({QStringLiteral("A1"), QStringLiteral("B'2")})
                                                          << QStringList{QStringLiteral("A1"), QStringLiteral("B'2")};
        // The 700 X serials are not in the fixture and C3 comes last, so a list cut short would
        // lose the one row expected.
        QStringList many;
        for (int i = 0; i < 700; ++i)
            many.append(QStringLiteral("X%1").arg(i));
        many.append(QStringLiteral("C3"));
        QTest::newRow("past the listed limit") << 0 << meters << meterRows(many) << QStringList{QStringLiteral("C3")};
        // An empty selection still has to give SQL that runs: a syntax error would come back as an
        // error entry, not as this empty list.
        QTest::newRow("nothing selected") << 0 << meters << KeyValueArray() << QStringList();
        // Pasted into the SQL as text, this value would close the quote and make the condition
        // true for all rows. Bound as a value it is just a serial that no row has.
        QTest::newRow("injection stays a value")
            << 0 << meters << meterRows({QStringLiteral("x') OR 1=1 OR ('")}) << QStringList();
        // SQLite does not see a parameter inside a comment. Binding a list for that marker as well
        // would leave the values and the parameters out of step, and C3 might not reach the real
        // condition.
        QTest::newRow("marker in a comment binds nothing")
            << 0 << QStringLiteral("SELECT meterSerial FROM Fixture -- ${serials}\nWHERE meterSerial IN ${serials}")
            << meterRows({QStringLiteral("C3")}) << QStringList{QStringLiteral("C3")};
        // Target 5 takes its keys from the meterSequenceResultKey column; key 8 belongs to C3 in
        // the fixture.
        KeyValueArray results{row(QStringLiteral("meterSequenceResultKey"), QStringLiteral("8"))};
        QTest::newRow("result target")
            << 5 << QStringLiteral("SELECT meterSerial FROM FixtureResult WHERE meterSequenceResultKey IN ${resultKeys}")
            << results << QStringList{QStringLiteral("C3")};
    }
    void bindSelectedKeys()
    {
        QFETCH(int, target);
        QFETCH(QString, query);
        QFETCH(KeyValueArray, rows);
        QFETCH(QStringList, expected);
        SqlStatement statement;
        QString missing;
        QVERIFY(CustomExportRun::bindSelectedKeys(query, target, rows, statement, missing));
        QVERIFY(!statement.sql.contains(QLatin1String("${")));
        QCOMPARE(serialsOf(statement), expected);
    }

    // One row without the heading is enough to refuse the selection, though the first row has it;
    // missing then names the absent column.
    void bindSelectedKeysNeedsKeyColumn()
    {
        SqlStatement statement;
        QString missing;
        const KeyValueArray rows{row(QStringLiteral("Meter Serial"), QStringLiteral("A1")),
                                 row(QStringLiteral("Serial"), QStringLiteral("C3"))};
        QVERIFY(!CustomExportRun::bindSelectedKeys(QStringLiteral("SELECT * FROM Fixture WHERE meterSerial IN ${serials}"),
                                                   0, rows, statement, missing));
        QCOMPARE(missing, QStringLiteral("Meter Serial"));
    }

    void regExFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("regEx");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("allowNoIndex");
        QTest::addColumn<QString>("expected");
        // The first match is a1, with a and 1 as its groups, so the format gives 1a1. The later b2
        // is ignored, and text outside the match is not copied.
        QTest::newRow("first match only") << "a1 b2" << "(\\w)(\\d)" << "${2}${1}${2}" << false << "1a1";
        QTest::newRow("no match") << "abc" << "\\d+" << "${0}" << false << "";
        // This row and the next differ just in allowNoIndex: fixed text gives nothing unless the
        // caller allows a format without a reference.
        QTest::newRow("no index refused") << "abc" << "b" << "fixed" << false << "";
        QTest::newRow("no index allowed") << "abc" << "b" << "fixed" << true << "fixed";
        QTest::newRow("index past captures") << "abc" << "(b)" << "${2}" << false << "";
        // The first group holds the text ${2}. Filling in references one after another on the
        // growing result would turn it into x|x; captured text has to stay out of any further
        // replacement.
        QTest::newRow("captured marks stay text") << "${2},x" << "^(.*),(.*)$" << "${1}|${2}" << false << "${2}|x";
    }
    void regExFormat()
    {
        QFETCH(QString, text);
        QFETCH(QString, regEx);
        QFETCH(QString, format);
        QFETCH(bool, allowNoIndex);
        QFETCH(QString, expected);
        QCOMPARE(CustomExportRun::regExFormat(text, regEx, format, allowNoIndex), expected);
    }

    void processCExportData_data()
    {
        QTest::addColumn<bool>("processHeader");
        QTest::addColumn<CustomExport::RegExDef>("header");
        QTest::addColumn<QVector<CustomExport::RegExDef>>("rules");
        QTest::addColumn<QString>("expected");
        // The second rule works on the output of the first: a1,p becomes p-a1, from which it keeps
        // p and puts it in angle brackets. The unmatched a1 is dropped.
        const QVector<CustomExport::RegExDef> chained{def(QStringLiteral("^(\\w+),(\\w+)$"), QStringLiteral("${2}-${1}")),
                                                      def(QStringLiteral("^(\\w+)-"), QStringLiteral("<${1}>"))};
        QTest::newRow("chained rules") << false << CustomExport::RegExDef() << chained
                                       << QStringLiteral("<p>\n<q>\n<r>");
        // The second row does not match: an empty line in the middle stays,
        // one at an end goes with the trimming.
        const QVector<CustomExport::RegExDef> partial{def(QStringLiteral("^([ab]\\w*),"), QStringLiteral("${1}"))};
        QTest::newRow("unmatched rows") << false << CustomExport::RegExDef() << partial
                                        << QStringLiteral("a1\n\nb2");
        QTest::newRow("header names") << true << CustomExport::RegExDef() << QVector<CustomExport::RegExDef>()
                                      << QStringLiteral("serial,form\na1,p\nx,q\nb2,r");
        // The pattern matches just part of serial,form, yet the whole header line is replaced by
        // the format, which needs no reference here.
        QTest::newRow("header rule replaces names")
            << true << def(QStringLiteral("serial"), QStringLiteral("SERIAL;FORM")) << partial
            << QStringLiteral("SERIAL;FORM\na1\n\nb2");
    }
    void processCExportData()
    {
        QFETCH(bool, processHeader);
        QFETCH(CustomExport::RegExDef, header);
        QFETCH(QVector<CustomExport::RegExDef>, rules);
        QFETCH(QString, expected);
        KeyValueArray records;
        for (const auto& pair : {qMakePair(QStringLiteral("a1"), QStringLiteral("p")),
                                 qMakePair(QStringLiteral("x"), QStringLiteral("q")),
                                 qMakePair(QStringLiteral("b2"), QStringLiteral("r"))}) {
            KeyValues r;
            r.insert(QStringLiteral("serial"), pair.first);
            r.insert(QStringLiteral("form"), pair.second);
            records.append(r);
        }
        QString errMsg;
        const QString out = CustomExportRun::processCExportData(
            records, {QStringLiteral("serial"), QStringLiteral("form")}, processHeader, header, rules, errMsg);
        QCOMPARE(errMsg, QString());
        QCOMPARE(out, expected);
    }

    // A record that lacks an expected field fails the whole text: the output is empty, not a line
    // with a gap.
    void processCExportDataMissingField()
    {
        QString errMsg;
        const QString out = CustomExportRun::processCExportData(
            {row(QStringLiteral("serial"), QStringLiteral("a1"))}, {QStringLiteral("serial"), QStringLiteral("form")},
            false, CustomExport::RegExDef(), {}, errMsg);
        QCOMPARE(out, QString());
        QCOMPARE(errMsg, QStringLiteral("Missing expected field from table records."));
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("outputDir");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("expected");
        // The test handler counts its calls, so T1 in both places shows that it ran once. A second
        // call would give T2, as a real clock could give two different times in one name.
        QTest::newRow("DateTimeStamp twice, one value")
            << "<DateTimeStamp>_x_<DateTimeStamp>" << "/tmp/o" << int(CustomExportRun::Written)
            << "/tmp/o/T1_x_T1.csv";
        QTest::newRow("folder with its separator") << "n" << "/tmp/o/" << int(CustomExportRun::Written)
                                                   << "/tmp/o/n.csv";
        QTest::newRow("empty folder takes the export path") << "n" << "" << int(CustomExportRun::Written)
                                                            << "/home/u/KELM-Reports/n.csv";
        // The handler returns a/b:c; the slash would otherwise add a folder to the path.
        QTest::newRow("username made safe") << "<Username>" << "/tmp/o" << int(CustomExportRun::Written)
                                            << "/tmp/o/a_b_c.csv";
        QTest::newRow("custom values") << "<Custom:Batch>-<Custom:Lot>-<Custom:Batch>" << "/tmp/o"
                                       << int(CustomExportRun::Written) << "/tmp/o/B7-L1-B7.csv";
        // Unknown is one of the known placeholder names but has no handler in the default set, so
        // the build fails instead of leaving the text in the name.
        QTest::newRow("Unknown has no handler") << "a<Unknown>" << "/tmp/o" << int(CustomExportRun::Failed) << "";
        QTest::newRow("Custom without colon") << "a<Custom>" << "/tmp/o" << int(CustomExportRun::Failed) << "";
        // An empty map from customValues counts as a cancelled prompt, which is an outcome apart
        // from a failure.
        QTest::newRow("custom values cancelled") << "<Custom:None>" << "/tmp/o" << int(CustomExportRun::Cancelled)
                                                 << "";
    }
    void fileName()
    {
        QFETCH(QString, format);
        QFETCH(QString, outputDir);
        QFETCH(int, outcome);
        QFETCH(QString, expected);
        CustomExportRun run(0, {}, dbPath);
        int stamps = 0;
        // The defaults go in first because the assignment replaces the whole set; the counter then
        // overrides one entry.
        run.paramHandlers = CustomExportRun::defaultParamHandlers(QStringLiteral("a/b:c"));
        run.paramHandlers.insert(QStringLiteral("DateTimeStamp"), [&stamps] {
            return QStringLiteral("T%1").arg(++stamps);
        });
        QStringList asked;
        run.customValues = [&asked](const QStringList& names) {
            asked = names;
            QMap<QString, QString> values;
            if (!names.contains(QStringLiteral("None"))) {
                values.insert(QStringLiteral("Batch"), QStringLiteral("B7"));
                values.insert(QStringLiteral("Lot"), QStringLiteral("L1"));
            }
            return values;
        };
        QStringList lines;
        run.progress = [&lines](const QString& text, bool isError) { lines.append(isError ? "!" + text : text); };
        CustomExport e;
        e.fileNameFormat = format;
        e.fileExt = QStringLiteral("csv");
        e.outputDir = outputDir;
        QString path;
        QCOMPARE(int(run.buildFilePath(e, QStringLiteral("/home/u/KELM-Reports/"), path)), outcome);
        if (outcome == CustomExportRun::Written)
            QCOMPARE(path, expected);
        if (outcome == CustomExportRun::Failed)
            QCOMPARE(lines.last(), QStringLiteral("!------<br/>Failed to generate Custom Export filename!"));
        // Labels arrive without the Custom prefix, in format order and with the repeat kept, so
        // whoever answers has to cope with a name given twice.
        if (format.contains(QLatin1String("Custom:Lot")))
            QCOMPARE(asked, (QStringList{QStringLiteral("Batch"), QStringLiteral("Lot"), QStringLiteral("Batch")}));
    }

    // The time part uses dots because a colon is not allowed in a file name. Two GUID calls have
    // to differ, which shows that the handler makes a new value per call.
    void defaultHandlers()
    {
        const auto handlers = CustomExportRun::defaultParamHandlers(QStringLiteral("me"));
        QCOMPARE(handlers.value(QStringLiteral("Username"))(), QStringLiteral("me"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}_\\d\\d\\.\\d\\d\\.\\d\\d$"))
                    .match(handlers.value(QStringLiteral("DateTimeStamp"))())
                    .hasMatch());
        QVERIFY(handlers.value(QStringLiteral("GUID"))() != handlers.value(QStringLiteral("GUID"))());
        QCOMPARE(CustomExportRun::dateTimeStamp(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9))),
                 QStringLiteral("20240131_14.05.09"));
    }

    void failedWriteKeepsOldFile()
    {
        const QString path = dir.filePath(QStringLiteral("kept.txt"));
        writeAll(path, "old content");
        CustomExportRun run(0, {}, dbPath);
        QStringList lines;
        run.progress = [&lines](const QString& text, bool) { lines.append(text); };
        // Writes two bytes, then reports failure, so a run that wrote straight into the target
        // would leave it holding ne.
        run.writer = [](QIODevice& file, const QByteArray& data) {
            file.write(data.left(2));
            return false;
        };
        QVERIFY(!run.writeFile(path, QStringLiteral("new content")));
        QCOMPARE(readAll(path), QByteArray("old content"));
        QVERIFY(lines.last().startsWith(QStringLiteral("------<br/>Export Failed: Error writing to export file: ")));
        // The wildcard also catches a partly written file left under a longer name beside the
        // target.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("kept.txt*")}, QDir::Files),
                 QStringList{QStringLiteral("kept.txt")});

        // An empty Writer brings back the built-in writing, and the text shows that it goes out as
        // UTF-8.
        run.writer = CustomExportRun::Writer();
        QVERIFY(run.writeFile(path, QStringLiteral("né € ok")));
        QCOMPARE(readAll(path), QStringLiteral("né € ok").toUtf8());
    }

    // The whole run on the fixture: query, rules, custom name, overwrite.
    void run()
    {
        // Clears the folder so that the first run has to create it and finds no file to ask about.
        QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
        const QVector<CustomExport> exports{meterExport()};
        // progress keeps a reference to the caller's lines, so that list has to outlive the run.
        // The serials are chosen in the order C3, B'2 to show that the output order comes from the
        // query's ORDER BY.
        auto makeRun = [&](QStringList& lines) {
            CustomExportRun run(0, meterRows({QStringLiteral("C3"), QStringLiteral("B'2")}), dbPath);
            run.progress = [&lines](const QString& text, bool isError) {
                lines.append(isError ? "!" + text : text);
            };
            run.customValues = [](const QStringList&) {
                return QMap<QString, QString>{{QStringLiteral("Batch"), QStringLiteral("é1")}};
            };
            return run;
        };
        const QString path = dir.filePath(QStringLiteral("out/out_é1.txt"));
        QStringList lines;
        CustomExportRun first = makeRun(lines);
        QCOMPARE(int(first.run(exports, QStringLiteral("Meters"), QString())), int(CustomExportRun::Written));
        QCOMPARE(first.outputFilePath, path);
        // Traced for one row: B'2,B'2-form passes through the rule and becomes B'2-form;B'2. No
        // newline follows the last line.
        QCOMPARE(readAll(path), QStringLiteral("B'2-form;B'2\nC3-form;C3").toUtf8());
        QVERIFY(lines.last().contains(QLatin1String("Export successful!")));

        // Existing file: refused overwrite leaves it, a ticked box replaces it.
        writeAll(path, "old");
        lines.clear();
        CustomExportRun second = makeRun(lines);
        int asked = 0;
        // Counts the question and returns false, since the count is at least 1.
        second.confirmOverwrite = [&asked] { return ++asked < 0; };
        QCOMPARE(int(second.run(exports, QStringLiteral("Meters"), QString())), int(CustomExportRun::Cancelled));
        QCOMPARE(asked, 1);
        QCOMPARE(readAll(path), QByteArray("old"));
        QVERIFY(second.outputFilePath.isEmpty());

        CustomExportRun third = makeRun(lines);
        third.confirmOverwrite = [&asked] { return ++asked < 0; };
        // With overwrite set the question is skipped: the handler would still refuse, and asked
        // stays at 1.
        third.overwrite = true;
        QCOMPARE(int(third.run(exports, QStringLiteral("Meters"), QString())), int(CustomExportRun::Written));
        QCOMPARE(asked, 1);
        QCOMPARE(readAll(path), QStringLiteral("B'2-form;B'2\nC3-form;C3").toUtf8());
    }

    void runFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("outputDir");
        QTest::addColumn<QString>("lastLine");
        const QString good = QStringLiteral("SELECT meterSerial FROM Fixture WHERE meterSerial IN ${serials}");
        QTest::newRow("no such export") << "Other" << good << "" << "!Custom Export data cannot be checked!";
        QTest::newRow("invalid definition") << "Meters" << "SELECT 1" << ""
                                            << "!Internal: Custom Export failed in validation!";
        QTest::newRow("query error") << "Meters" << "SELECT nope FROM Fixture WHERE meterSerial IN ${serials}" << ""
                                     << "!Query execution error: no such column: nope";
        // AND 0 is false for each row, so the query works but returns nothing. The outcome is
        // Failed, though the line is not flagged as an error.
        QTest::newRow("no rows") << "Meters" << "SELECT * FROM Fixture WHERE meterSerial IN ${serials} AND 0" << ""
                                 << "Custom Export query yielded no results to export!";
        // kelm.db is the database file itself, so no folder can be created beneath it.
        QTest::newRow("folder is a file") << "Meters" << good << "kelm.db/sub"
                                          << "------<br/>Export Failed: Output directory cannot be created!";
    }
    void runFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(QString, outputDir);
        QFETCH(QString, lastLine);
        CustomExport e = meterExport();
        e.query = query;
        // A fixed name keeps the run from needing a customValues callback, which is not set here.
        e.fileNameFormat = QStringLiteral("fail");
        if (!outputDir.isEmpty())
            e.outputDir = dir.filePath(outputDir);
        CustomExportRun run(0, meterRows({QStringLiteral("A1")}), dbPath);
        QStringList lines;
        run.progress = [&lines](const QString& text, bool isError) { lines.append(isError ? "!" + text : text); };
        QCOMPARE(int(run.run({e}, name, QString())), int(CustomExportRun::Failed));
        QCOMPARE(lines.last(), lastLine);
        QVERIFY(run.outputFilePath.isEmpty());
    }

    // The row has Serial where the binding needs Meter Serial, so the run cannot build its query
    // and reports the failed selection.
    void runNeedsKeyColumn()
    {
        CustomExportRun run(0, {row(QStringLiteral("Serial"), QStringLiteral("A1"))}, dbPath);
        QStringList lines;
        run.progress = [&lines](const QString& text, bool isError) { lines.append(isError ? "!" + text : text); };
        QCOMPARE(int(run.run({meterExport()}, QStringLiteral("Meters"), QString())), int(CustomExportRun::Failed));
        QCOMPARE(lines.last(), QStringLiteral("!Failed to extract data from table selection!"));
    }
};

KELM_TEST_GUILESS_MAIN(TestCustomExportRun)
#include "tst_customexportrun.moc"
