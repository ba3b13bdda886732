/*
 * Tests the inspection report from two sides. The small static functions for offsets, texts and
 * limits are checked from tables; the whole path is checked by clicking Generate in the picker,
 * which queries the SQLite host by signal, fills a copy of the template and saves it. A Python
 * script then dumps the saved workbook as JSON, and the tests compare its cells with expected
 * values and with the untouched template. init() gives each run its own folder, database and
 * prompt recorder, and makePicker() wires a picker to them, so it depends on init().
 */
#include "InspectionWorksheet.h"
#include "EvseResultsFixture.h"
#include "SqliteTestHost.h"
#include "u_MeasCanEvseInspectionReportPicker.h"

#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarnwick;
using namespace tarnwick_test;

namespace {

// Names and types repeat after three ports, so any count can be asked for. portIndex counts from
// 0, while the worksheet prints port numbers from 1. The quotes in the serial and in the second
// name would break a query that pasted them in as they are.
EvseCharger chargerWithPorts(int count)
{
    QJsonArray ports;
    const QStringList types{QStringLiteral("CCS1_AC"), QStringLiteral("J1772"), QStringLiteral("NACS")};
    const QStringList names{QStringLiteral("Port A"), QStringLiteral("Port'B"), QStringLiteral("Port C")};
    for (int i = 0; i < count; ++i)
        ports.append(QJsonObject{{QStringLiteral("portIndex"), i},
                                 {QStringLiteral("portName"), names.value(i % 3)},
                                 {QStringLiteral("portType"), types.value(i % 3)}});
    return EvseCharger(QJsonObject{
        {QStringLiteral("chargerSerial"), QStringLiteral("SN'42")},
        {QStringLiteral("chargerModel"), QStringLiteral("Volt 48")},
        {QStringLiteral("chargerManufacturer"), QStringLiteral("Ampere Works")},
        {QStringLiteral("ports"), ports},
        {QStringLiteral("site"), QJsonObject{{QStringLiteral("siteAddress"), QStringLiteral("12 Main St")},
                                             {QStringLiteral("siteCity"), QStringLiteral("Halifax")},
                                             {QStringLiteral("siteState"), QStringLiteral("NS")},
                                             {QStringLiteral("siteZipCode"), QStringLiteral("B3H 1A1")},
                                             {QStringLiteral("siteCountry"), QStringLiteral("Canada")}}}});
}

// A result as picked for a port. The key alone varies between callers; the date, name and counts
// are the same for each.
SeqResultStruct chosen(int64_t key)
{
    SeqResultStruct r;
    r.recordKey = key;
    r.startTime = QStringLiteral("2024-01-02");
    r.sequenceName = QStringLiteral("Seq");
    r.GFCICount = 1;
    r.NLCount = 1;
    r.FLCount = 3;
    r.SLCount = 3;
    r.LLCount = 3;
    return r;
}

// Gives an empty object when Python fails or takes longer than a minute. Callers that look for
// absent cells must first check that the dump is not empty, since every cell is absent from an
// empty one.
QJsonObject dump(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral(TARNWICK_PYTHON), {QStringLiteral(TARNWICK_TEST_SOURCES "/dump_workbook.py"), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// A cell or field that is not in the dump gives Undefined and a JSON null gives Null, so tests for
// an empty cell accept both. The other fields used are t for the type, font and fill.
QJsonValue cellOf(const QJsonObject& book, const QString& address, const char* field = "v")
{
    return book.value(QStringLiteral("cells")).toObject().value(address).toObject().value(QLatin1String(field));
}

} // namespace

class TestInspectionWorksheet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blockOffsetsFollowThePages_data();
    void blockOffsetsFollowThePages();
    void cellTextsOfOneTest_data();
    void cellTextsOfOneTest();
    void repeatabilityLimit_data();
    void repeatabilityLimit();
    void generatesTheWorksheetFromTheHostsRows();
    void skippedPortsLeaveNoGap();
    void outputTheDesktopCannotOpen();
    void refusals_data();
    void refusals();
    void failedSaveIsNotSuccess();

private:
    // The caller owns the picker, which has no parent. An empty settingsJson writes no settings
    // file, so the picker starts from its defaults.
    u_MeasCanEvseInspectionReportPicker* makePicker(int ports, const QString& settingsJson, const QString& hostPath);

    QTemporaryDir* dir = nullptr;
    SqliteTestHost* host = nullptr;
    RecordingPrompts prompts;
    QStringList logged;
};

void TestInspectionWorksheet::init()
{
    dir = new QTemporaryDir;
    host = new SqliteTestHost;
    QVERIFY(host->exec(QString::fromLatin1(kFixture)));
    // A new recorder, or the messages of the previous test would still be in shown.
    prompts = RecordingPrompts();
    logged.clear();
}

void TestInspectionWorksheet::cleanup()
{
    // Each test holds its picker in a scoped pointer, so it is already destroyed and cannot query
    // the host any more.
    delete host;
    delete dir;
}

u_MeasCanEvseInspectionReportPicker* TestInspectionWorksheet::makePicker(int ports, const QString& settingsJson,
                                                                        const QString& hostPath)
{
    const QString settingsPath = dir->filePath(QStringLiteral("settings.json"));
    if (!settingsJson.isEmpty()) {
        QFile file(settingsPath);
        file.open(QIODevice::WriteOnly);
        file.write(settingsJson.toUtf8());
    }
    auto* picker = new u_MeasCanEvseInspectionReportPicker(settingsPath, chargerWithPorts(ports), hostPath, nullptr);
    // The recorder takes the place of real message boxes, which would wait for a user. It has to
    // be set before a button is clicked.
    picker->setPrompts(&prompts);
    // The host fills rows and err while the picker's signal is being emitted, so the picker has
    // its answer as soon as the emit returns.
    connect(picker, &I_Popup::dbQuerySig, this,
            [this](QString query, QVector<QMap<QString, QString>>& rows, QString& err) { host->answer(query, rows, err); });
    connect(picker, &I_Popup::logErrorSig, this, [this](const QString& text) { logged << text; });
    return picker;
}

void TestInspectionWorksheet::blockOffsetsFollowThePages_data()
{
    QTest::addColumn<int>("q");
    QTest::addColumn<int>("offset");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("second on page") << 1 << 41;
    QTest::newRow("next page") << 2 << 85;
    // Two blocks fit on a page, pages are 85 rows apart and the second block sits 41 rows below
    // the first. For q = 9 that is page 9 / 2 = 4 with remainder 1, so 4 * 85 + 41 = 381.
    QTest::newRow("tenth") << 9 << 4 * 85 + 41;
}

void TestInspectionWorksheet::blockOffsetsFollowThePages()
{
    QFETCH(int, q);
    QFETCH(int, offset);
    QCOMPARE(InspectionWorksheet::blockOffset(q), offset);
}

void TestInspectionWorksheet::cellTextsOfOneTest_data()
{
    const double missing = EvseTestResult::missing;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Fractions of a second are cut off: 3725.9 becomes 3725 seconds, or 1 hour, 2 minutes and 5
    // seconds.
    QTest::newRow("duration") << InspectionWorksheet::durationText(3725.9) << "01:02:05";
    // Whole days drop out: 25 hours and 61 seconds leave 1 hour, 1 minute and 1 second.
    QTest::newRow("duration wraps a day") << InspectionWorksheet::durationText(25 * 3600 + 61) << "01:01:01";
    QTest::newRow("duration missing") << InspectionWorksheet::durationText(missing) << "";
    QTest::newRow("energy") << InspectionWorksheet::energyText(7007) << "7.007 kWh";
    // Input is a thousandth of the printed unit, and six significant digits are kept: 1234567.8
    // becomes 1234.5678 and prints as 1234.57.
    QTest::newRow("energy six digits") << InspectionWorksheet::energyText(1234567.8) << "1234.57 kWh";
    QTest::newRow("energy missing") << InspectionWorksheet::energyText(missing) << "";
    QTest::newRow("amount") << InspectionWorksheet::amountText(1.05) << "$1.05";
    QTest::newRow("amount missing") << InspectionWorksheet::amountText(missing) << "";
    // The first argument is the reference: (2010 - 2000) / 2000 * 100 = 0.5.
    QTest::newRow("error") << QString::number(InspectionWorksheet::percentError(2000, 2010), 'g', 6) << "0.5";
    // T = 0 gives no error at all rather than "inf%".
    QTest::newRow("error of zero energy") << QString::number(InspectionWorksheet::percentError(0, 10)) << QString::number(missing);
    QTest::newRow("error of missing reading") << QString::number(InspectionWorksheet::percentError(10, missing)) << QString::number(missing);
}

void TestInspectionWorksheet::cellTextsOfOneTest()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The functions under test ran while the table was built, so this compares finished texts.
    QCOMPARE(text, expected);
}

void TestInspectionWorksheet::repeatabilityLimit_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("red");
    QTest::newRow("zero") << 0.0 << false;
    // The limit itself still passes; red starts above it.
    QTest::newRow("at the limit") << 0.005 << false;
    QTest::newRow("just above") << 0.0050001 << true;
    QTest::newRow("well above") << 0.2 << true;
}

void TestInspectionWorksheet::repeatabilityLimit()
{
    QFETCH(double, value);
    QFETCH(bool, red);
    QCOMPARE(InspectionWorksheet::exceedsLimit(value), red);
}

void TestInspectionWorksheet::generatesTheWorksheetFromTheHostsRows()
{
    const QString exportDir = dir->filePath(QStringLiteral("host-exports"));
    // No settings file: the export folder is empty, so the host's is used.
    QScopedPointer<u_MeasCanEvseInspectionReportPicker> picker(makePicker(3, QString(), exportDir));
    // Ports are addressed from 0 here. The third port is left without a result on purpose.
    picker->setPortResult(0, chosen(11));
    picker->setPortResult(1, chosen(21));
    picker->show();
    QList<int> progress;
    // Connected before the click, because the whole generation runs inside it.
    connect(picker->findChild<QProgressBar*>(QStringLiteral("pgExport")), &QProgressBar::valueChanged, this,
            [&progress](int value) { progress << value; });
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnGenerate")), Qt::LeftButton);
    // 25 per port of three, then three steps of 5 (the third would pass 100).
    QCOMPARE(progress, (QList<int>{0, 10, 15, 40, 65, 90, 95, 100, 0}));

    QCOMPARE(picker->result(), int(QDialog::Accepted));
    const QString output = picker->outputFile();
    QVERIFY(output.startsWith(exportDir + QStringLiteral("/EVSE_Report_")));
    QVERIFY(output.endsWith(QStringLiteral(".xlsx")));
    // The box keeps its question and says where the file went.
    QCOMPARE(prompts.shown,
             QStringList{QStringLiteral("question:Export successful! Open the output file?\n") + output});
    // Serials and port names reach no query; the kinds' queries ran for ports 1 and 2.
    QCOMPARE(host->queries.size(), 10);

    const QJsonObject book = dump(output);
    // Without this check a failed dump would satisfy all the later tests for empty cells.
    QVERIFY(!book.isEmpty());
    const QJsonObject original = dump(QStringLiteral(TARNWICK_TEST_SOURCES "/../../../resources/reports/Measurement Canada/"
                                                     "EVSE Inspection Worksheet rev8.xlsx"));
    QVERIFY(!original.isEmpty());

    // Header page.
    QCOMPARE(cellOf(book, "C11").toString(), QStringLiteral("12 Main St , Halifax, NS B3H 1A1"));
    QCOMPARE(cellOf(book, "C22").toString(), QStringLiteral("Ampere Works"));
    QCOMPARE(cellOf(book, "C25").toString(), QStringLiteral("Volt 48"));
    QCOMPARE(cellOf(book, "C28").toString(), QStringLiteral("SN'42"));
    // One header page plus one page for every two ports: three ports need 1 + 2 = 3 pages. The
    // page marks on J70 and J155 are one page of 85 rows apart.
    QCOMPARE(cellOf(book, "J1").toString(), QStringLiteral("Pg 1 of 3"));
    QCOMPARE(cellOf(book, "J70").toString(), QStringLiteral("Pg 2 of 3"));
    QCOMPARE(cellOf(book, "J155").toString(), QStringLiteral("Pg 3 of 3"));

    // Port 1 at offset 0: dirty and NULL-error tests left out, oldest first.
    QCOMPARE(cellOf(book, "A75").toString(), QStringLiteral("Port Number 1"));
    QCOMPARE(cellOf(book, "H75").toString(), QStringLiteral("CCS1_AC"));
    QCOMPARE(cellOf(book, "A80").toString(), QStringLiteral("Passed"));
    QCOMPARE(cellOf(book, "D80").toString(), QStringLiteral("Failed"));
    QCOMPARE(cellOf(book, "C90").toString(), QStringLiteral("01:01:01"));
    QCOMPARE(cellOf(book, "D90").toString(), QStringLiteral("7 kWh"));
    QCOMPARE(cellOf(book, "E90").toString(), QStringLiteral("7.007 kWh"));
    // The error is stored as a fraction in a numeric cell: 7.007 against 7 is 0.1 per cent, so
    // 0.001. The tolerance allows for floating-point rounding.
    QVERIFY(qAbs(cellOf(book, "F90").toDouble() - 0.001) < 1e-9);
    QCOMPARE(cellOf(book, "F90", "t").toString(), QStringLiteral("n"));
    // With 0.001 in F90 and -0.001 here, the spread that ends up in G90 is 0.002.
    QVERIFY(qAbs(cellOf(book, "F94").toDouble() + 0.001) < 1e-9);
    QCOMPARE(cellOf(book, "H90").toDouble(), 1.05);
    QCOMPARE(cellOf(book, "I90").toDouble(), 1.06);
    // The difference of the two amounts, 1.06 - 1.05. Amounts are stored as numbers too, not as
    // text with a dollar sign.
    QVERIFY(qAbs(cellOf(book, "J90").toDouble() - 0.01) < 1e-9);
    QCOMPARE(cellOf(book, "H90", "t").toString(), QStringLiteral("n"));
    // SL: the test without a reading has no E, F, I and J, and is left out of the spread.
    QCOMPARE(cellOf(book, "D98").toString(), QStringLiteral("5 kWh"));
    QVERIFY(cellOf(book, "E98").isUndefined() || cellOf(book, "E98").isNull());
    QVERIFY(cellOf(book, "F98").isNull() || cellOf(book, "F98").isUndefined());
    QVERIFY(cellOf(book, "J98").isNull() || cellOf(book, "J98").isUndefined());
    QCOMPARE(cellOf(book, "H98").toDouble(), 0.75);
    // LL: an empty text in a number column is missing too.
    QVERIFY(cellOf(book, "E106").isNull() || cellOf(book, "E106").isUndefined());
    // Repeatability: FL spread 0.2 is red, SL and LL 0 green, the maximum red.
    QVERIFY(qAbs(cellOf(book, "G90").toDouble() - 0.002) < 1e-9);
    // Colours read back as ARGB: 9C0006 is red 156, green 0, blue 6, and the fill FFC7CE is 255,
    // 199, 206. Green cells use 0, 97, 0 on 198, 239, 206.
    QCOMPARE(cellOf(book, "G90", "font").toString(), QStringLiteral("FF9C0006"));
    QCOMPARE(cellOf(book, "G90", "fill").toString(), QStringLiteral("FFFFC7CE"));
    QCOMPARE(cellOf(book, "G96").toDouble(), 0.0);
    QCOMPARE(cellOf(book, "G96", "font").toString(), QStringLiteral("FF006100"));
    QCOMPARE(cellOf(book, "G96", "fill").toString(), QStringLiteral("FFC6EFCE"));
    QCOMPARE(cellOf(book, "G102", "fill").toString(), QStringLiteral("FFC6EFCE"));
    // G80 repeats the largest of the three spreads, here the 0.002 of G90.
    QVERIFY(qAbs(cellOf(book, "G80").toDouble() - 0.002) < 1e-9);
    QCOMPARE(cellOf(book, "G80", "fill").toString(), QStringLiteral("FFFFC7CE"));

    // Port 2 at offset 41: its result was deleted, so only number and type.
    QCOMPARE(cellOf(book, "A116").toString(), QStringLiteral("Port Number 2"));
    QCOMPARE(cellOf(book, "H116").toString(), QStringLiteral("J1772"));
    for (const char* address : {"A121", "D121", "G121", "C131", "D131", "H131"})
        QVERIFY2(cellOf(book, address).isNull() || cellOf(book, address).isUndefined(), address);
    // G90 moved down by 41 rows. With nothing to judge, the cell must keep the template's fill and
    // turn neither red nor green.
    QCOMPARE(cellOf(book, "G131", "fill"), cellOf(original, "G131", "fill"));
    // Port 3 without a result at offset 85.
    QCOMPARE(cellOf(book, "A160").toString(), QStringLiteral("Port Number 3"));
    QCOMPARE(cellOf(book, "H160").toString(), QStringLiteral("NACS"));
    // The second block of the last used page keeps the template's texts.
    QCOMPARE(cellOf(book, "A201").toString(), QStringLiteral("Port Number 1 "));

    // Pages 4 to 6 cleared, their banners gone by name.
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        int row = 0, column = 0;
        const QString address = it.key();
        // The row is what follows the letters, so C11 gives 11. Page 4 starts at 155 + 85 = 240,
        // and no cell may be left from there on.
        row = address.mid(address.indexOf(QRegularExpression(QStringLiteral("\\d")))).toInt();
        Q_UNUSED(column)
        QVERIFY2(row < 240, qPrintable(address));
    }
    // Each used page keeps one banner, so three pages leave three images.
    QCOMPARE(book.value(QStringLiteral("images")).toArray(),
             (QJsonArray{QStringLiteral("image0.jpeg"), QStringLiteral("image1.jpeg"), QStringLiteral("image2.jpeg")}));

    // Everything else of the template is as it was.
    QCOMPARE(book.value(QStringLiteral("printArea")), original.value(QStringLiteral("printArea")));
    QCOMPARE(book.value(QStringLiteral("sheets")), original.value(QStringLiteral("sheets")));
    // Collects each cell the report may change; all other template cells above row 240 must come
    // back unaltered. A newly written cell has to be added here too.
    QStringList written{QStringLiteral("C11"), QStringLiteral("C22"), QStringLiteral("C25"), QStringLiteral("C28"),
                        QStringLiteral("J1"), QStringLiteral("J70"), QStringLiteral("J155")};
    for (int d : {0, 41, 85}) {
        for (const char* c : {"A75", "H75", "A80", "D80", "G80", "G90", "G96", "G102"})
            written << InspectionWorksheet::offsetCell(QLatin1String(c), d);
        // Nine result rows from 90 to 106, in groups of three that begin at 90, 96 and 102, where
        // the G cells of the spreads sit.
        for (int row = 90; row <= 106; row += 2)
            for (const char* column : {"C", "D", "E", "F", "H", "I", "J"})
                written << QLatin1String(column) + QString::number(row + d);
    }
    const QJsonObject before = original.value(QStringLiteral("cells")).toObject();
    for (auto it = before.begin(); it != before.end(); ++it) {
        const QString address = it.key();
        const int row = address.mid(address.indexOf(QRegularExpression(QStringLiteral("\\d")))).toInt();
        if (row >= 240 || written.contains(address))
            continue;
        // Compares the whole entry, so a lost cell or a changed font or fill fails as well as a
        // changed value.
        QVERIFY2(cells.value(address) == it.value(), qPrintable(address));
    }
    const QJsonArray mergesAfter = book.value(QStringLiteral("merges")).toArray();
    for (const QJsonValue& merge : original.value(QStringLiteral("merges")).toArray()) {
        const QString range = merge.toString();
        // The first row decides to which page a merge belongs: a range A240:C241 is cut to
        // 240:C241 and then to 240. Merges on the cleared pages must be gone, or they would remain
        // over empty cells.
        const int row = range.mid(range.indexOf(QRegularExpression(QStringLiteral("\\d")))).split(QLatin1Char(':')).first().toInt();
        if (row < 240)
            QVERIFY2(mergesAfter.contains(merge), qPrintable(range));
        else
            QVERIFY2(!mergesAfter.contains(merge), qPrintable(range));
    }
}

void TestInspectionWorksheet::skippedPortsLeaveNoGap()
{
    const QString exportDir = dir->filePath(QStringLiteral("mine"));
    QScopedPointer<u_MeasCanEvseInspectionReportPicker> picker(makePicker(
        3,
        QStringLiteral("{\"exportPath\": \"%1\", \"exclEmptyRes\": true}").arg(exportDir),
        dir->filePath(QStringLiteral("host-unused"))));
    // With exclEmptyRes set, the second port is dropped for having no result. The third port moves
    // up into the block at offset 41, hence A116, but keeps its own number 3.
    picker->setPortResult(0, chosen(11));
    picker->setPortResult(2, chosen(11));
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnGenerate")), Qt::LeftButton);
    // An export folder in the settings wins over the host's, which is not even created.
    QVERIFY(picker->outputFile().startsWith(exportDir + QLatin1Char('/')));
    QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("host-unused"))));

    const QJsonObject book = dump(picker->outputFile());
    QCOMPARE(cellOf(book, "A75").toString(), QStringLiteral("Port Number 1"));
    QCOMPARE(cellOf(book, "A116").toString(), QStringLiteral("Port Number 3"));
    QCOMPARE(cellOf(book, "H116").toString(), QStringLiteral("NACS"));
    QCOMPARE(cellOf(book, "J1").toString(), QStringLiteral("Pg 1 of 2"));
    QCOMPARE(cellOf(book, "J70").toString(), QStringLiteral("Pg 2 of 2"));
    // Two ports fit on page 2, so page 3 is cleared along with the rest and its page mark is gone.
    QVERIFY(cellOf(book, "J155").isUndefined());
    QCOMPARE(book.value(QStringLiteral("images")).toArray(),
             (QJsonArray{QStringLiteral("image0.jpeg"), QStringLiteral("image1.jpeg")}));
}

// "Yes" to opening the workbook where the desktop has no program for it:
// the user is told where the file is.
void TestInspectionWorksheet::outputTheDesktopCannotOpen()
{
    const QString exportDir = dir->filePath(QStringLiteral("out"));
    QScopedPointer<u_MeasCanEvseInspectionReportPicker> picker(makePicker(1, QString(), exportDir));
    picker->setPortResult(0, chosen(11));
    prompts.answerYes = true;
    prompts.desktopOpens = false;
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnGenerate")), Qt::LeftButton);
    QCOMPARE(prompts.opened, QStringList{picker->outputFile()});
    // Entry 0 is the question whether to open the file, and the warning follows it.
    QCOMPARE(prompts.shown.value(1),
             QStringLiteral("warning:No program on this computer opens \"%1\". It is in this folder:\n%2")
                 .arg(QFileInfo(picker->outputFile()).fileName(), exportDir));
    // The workbook was saved, so failing to open it does not undo the success.
    QCOMPARE(picker->result(), int(QDialog::Accepted));
}

void TestInspectionWorksheet::refusals_data()
{
    QTest::addColumn<int>("ports");
    QTest::addColumn<int>("chosenPorts");
    QTest::addColumn<QString>("hostPath");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no results") << 3 << 0 << "exports" << "info:There are no port results to generate";
    QTest::newRow("no export folder") << 2 << 1 << "" << "warning:No export folder is set! Choose one in Settings.";
    // One port has a result, yet all 11 count, because ports without one are written too unless
    // the settings exclude them.
    QTest::newRow("more than ten ports") << 11 << 1 << "exports"
                                         << "warning:The worksheet has room for 10 ports, but 11 would be written!";
}

void TestInspectionWorksheet::refusals()
{
    QFETCH(int, ports);
    QFETCH(int, chosenPorts);
    QFETCH(QString, hostPath);
    QFETCH(QString, shown);
    // An empty host path must stay empty; dir->filePath() would turn it into the temporary folder.
    const QString exportDir = hostPath.isEmpty() ? QString() : dir->filePath(hostPath);
    QScopedPointer<u_MeasCanEvseInspectionReportPicker> picker(makePicker(ports, QString(), exportDir));
    for (int i = 0; i < chosenPorts; ++i)
        picker->setPortResult(i, chosen(11));
    // isVisible() below is true only while the dialog itself is shown, so it has to be opened
    // here.
    picker->show();
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnGenerate")), Qt::LeftButton);
    QCOMPARE(prompts.shown, QStringList{shown});
    // A refusal comes before the first query and before the export folder is made, so it leaves
    // nothing behind.
    QVERIFY(host->queries.isEmpty());
    QVERIFY(!exportDir.isEmpty() ? !QFileInfo::exists(exportDir) : true);
    QVERIFY(picker->findChild<QPushButton*>(QStringLiteral("btnGenerate"))->isVisible());
    // Rejected is also the result of a dialog that has not been finished, which fits the Generate
    // button still being visible.
    QCOMPARE(picker->result(), int(QDialog::Rejected));
}

void TestInspectionWorksheet::failedSaveIsNotSuccess()
{
    const QString copy = dir->filePath(QStringLiteral("copy.xlsx"));
    QVERIFY(QFile::copy(u_MeasCanEvseInspectionReportPicker::templatePath, copy));
    // QFile::copy() takes over the permissions of its source, so a read-only template would give a
    // copy that cannot be written.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QStringList log;
    InspectionWorksheet worksheet([&log](const QString& text) { log << text; });
    // A block with nothing but its number is enough here, since the test is about saving.
    InspectionWorksheet::PortBlock block;
    block.portNumber = 1;
    // The folder does not exist, which is what makes the save fail.
    const QString output = dir->filePath(QStringLiteral("missing-folder/out.xlsx"));
    QVERIFY(!worksheet.write(copy, output, chargerWithPorts(1), {block}));
    QVERIFY(!QFileInfo::exists(output));
    QVERIFY(!log.isEmpty());
    // The save is the last step, so its message must be the last one logged.
    QVERIFY(log.last().contains(QStringLiteral("Failed to save workbook as ")));
}

KELM_TEST_MAIN_IMPL(QApplication, TestInspectionWorksheet)
#include "tst_inspectionworksheet.moc"
