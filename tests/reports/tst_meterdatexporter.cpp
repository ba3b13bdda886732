/*
 * Checks the fixed-width records that are exported for meter results and site visits. The static
 * builders are tried first on objects in memory, with field() cutting out columns for comparison.
 * Later tests go through createDatFile: they save rows in the per-user database, close it, build
 * an exporter with record keys and read the file it writes. The flag at the end of the builder and
 * constructor calls chooses between a site visit (true) and a single meter result (false), which
 * changes the source of several fields.
 */
#include "reports/dat/MeterDatExporter.h"
#include "support/OtherWriter.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

// Lets the notes table carry these vectors in a QVariant. The macro specializes a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<CtTestResult>)

namespace {

// Field text by its 1-based start column, as the record layout counts.
QByteArray field(const QByteArray& record, int start, int width)
{
    // mid() returns fewer bytes when the record ends early, so a short record shows up as a
    // mismatch and not as a crash.
    return record.mid(start - 1, width);
}

// A text in error takes the test out of consideration; the exporter then uses another test of the
// same load point.
MeterTestResult meterTest(const QString& loadPoint, double percentError, const QString& error = QString())
{
    MeterTestResult t;
    t.testType = TestSetup::MeterAccuracy;
    t.wfgTargetName = loadPoint;
    t.percentError = percentError;
    t.testError = error;
    return t;
}

CtTestResult ctTest(TestSetup::TestType type, const QString& error = QString())
{
    CtTestResult t;
    t.testType = type;
    t.testError = error;
    return t;
}

// A site with CTs on all phases, scanned at the example's values.
void exampleSite(MeterStationSequenceResult& result, MeterStation& station)
{
    // A record key other than 0 marks a phase as having a CT. Without it the phase is printed as
    // zeros even when the scan has values for it.
    for (int p = 0; p < 3; ++p)
        station.ct[p].recordKey = 10 + p;
    // This scan comes first, and its 999 V would appear as 00999v if anything but the last scan
    // were used.
    SiteScanTestResult older;
    older.metrologyResult.rmsVa = 999;
    SiteScanTestResult scan;
    MetrologyResult& m = scan.metrologyResult;
    m.rmsVa = 120.4;
    m.rmsVb = 119.8;
    m.rmsVc = 120.2;
    // The voltage angle of phase A stays at its default and prints as 000. The others are rounded
    // to whole degrees, 240.1 to 240 and 119.9 to 120.
    m.phaseVb = 240.1;
    m.phaseVc = 119.9;
    m.rmsIa = 2.53;
    m.rmsIb = 2.47;
    m.rmsIc = 2.51;
    m.phaseIa = 11.6;
    m.phaseIb = 251.3;
    m.phaseIc = 131;
    result.ssResults << older << scan;
    // The 0400:5 in the block comes from this verification test, which has no error text.
    CtTestResult verified = ctTest(TestSetup::CtVerification);
    verified.nameplateRatioPrimary = 400;
    verified.nameplateRatioSecondary = 5;
    result.ctSequenceResult[0].results << verified;
}

QString deg()
{
    return QString(QChar(0x00B0));
}

// A fixed time in UTC keeps the day and hour offsets below free of clock changes.
const QDateTime kStart(QDate(2026, 3, 14), QTime(15, 9, 26), Qt::UTC);

// A template because meter results and site visits have these members in common without being
// passed as one type. Each call makes a new record key, so rows that refer to the result must copy
// the key afterwards.
template <typename Result>
void stamp(Result& r, const QString& id)
{
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.sequenceResultId = id;
    r.sequenceName = QStringLiteral("Standard");
    r.deviceModel = QStringLiteral("Quibex Q5");
    r.deviceSerial = QStringLiteral("Q-1");
    r.userName = QStringLiteral("tech");
    r.startTime = kStart;
    r.endTime = kStart.addSecs(3600);
}

// The per-user kelm.db the exporter reads, not there yet.
QString freshDatabasePath()
{
    const QString path =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
    // Rows left by an earlier test must not be found again. No handle may still be open on the
    // file at this point, since some platforms refuse to delete an open file.
    QFile::remove(path);
    // SQLite creates a missing database file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// Builds one revision of the same meter: the serial stays M-1, while previous names the key of the
// revision it replaces, or 0 for the first. Revision 0 is dated 4 March and revision 1 is dated 5
// March, both before the run at kStart.
Meter meterRecord(const QString& utilitySerial, int revision, qint64 previous)
{
    Meter m;
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.meterSerial = QStringLiteral("M-1");
    m.meterUtilitySerial = utilitySerial;
    m.modificationNum = revision;
    m.previousKey = previous;
    // Revisions saved within one millisecond would tie on the latest.
    m.insertedDateTime = kStart.addDays(revision - 10);
    return m;
}

MeterSequenceResult meterRun(const QString& id, const Meter& meter)
{
    MeterSequenceResult r;
    stamp(r, id);
    // The run is tied to one revision of the meter by its key, not to the meter in general. This
    // is what lets loadsFromDatabase tell the revision used from the latest one.
    r.meterKey = meter.recordKey;
    r.meterSerial = meter.meterSerial;
    r.service = QStringLiteral("4-Wire, Wye");
    r.socketSerial = QStringLiteral("SK-1");
    r.testLocation = QStringLiteral("Bay 3");
    MeterTestResult t = meterTest(QStringLiteral("FL"), -0.25);
    t.recordKey = DatabaseHandle::generateRecordKey();
    // Links the test to its run. The key exists only once stamp() has run, so the order of these
    // steps matters.
    t.meterSequenceResultKey = r.recordKey;
    t.tag = QStringLiteral("FL");
    r.results << t;
    return r;
}

} // namespace

class TestMeterDatExporter : public QObject
{
    Q_OBJECT

private slots:
    void phaseBlockExample()
    {
        MeterStationSequenceResult result;
        MeterStation station;
        exampleSite(result, station);
        // Each phase holds voltage angle, voltage, current angle and current: 120.4 V gives
        // 00120v, 11.6 degrees give 012 and 2.53 A gives 0002.5a. Phase A has two blanks after a
        // degree sign where B and C have three. That makes 33 + 35 + 35 characters, and the ratios
        // add 26 for a total of 129.
        const QString expected = QStringLiteral("A=000") + deg() + QStringLiteral("  00120v   012") + deg()
            + QStringLiteral("  0002.5a   ") + QStringLiteral("B=240") + deg() + QStringLiteral("   00120v   251")
            + deg() + QStringLiteral("   0002.5a   ") + QStringLiteral("C=120") + deg()
            + QStringLiteral("   00120v   131") + deg() + QStringLiteral("   0002.5a   ")
            + QStringLiteral("0400:5 CT   0000:120 VT   ");
        // Guards the literal itself, so that a lost blank is noticed here and not blamed on the
        // exporter.
        QCOMPARE(expected.size(), 129);
        QCOMPARE(MeterDatExporter::buildPhaseBlock(result, station), expected);

        // In the record: 250 bytes, the degree sign one byte 0xB0, then blanks.
        const QByteArray record = MeterDatExporter::buildRecord(result, station, true);
        QCOMPARE(record.size(), MeterDatExporter::RecordWidth + 2);
        QVERIFY(record.endsWith("\r\n"));
        const QByteArray block = field(record, 221, 250);
        // UTF-8 would need two bytes for each degree sign and push all later columns to the right.
        QCOMPARE(block.mid(5, 1), QByteArray("\xB0"));
        QCOMPARE(block.left(129), expected.toLatin1());
        QCOMPARE(block.mid(129), QByteArray(121, ' '));
    }

    void meterResultRecord()
    {
        MeterStationSequenceResult result;
        MeterStation station;
        // The record is built with false below, so location, user, times, reason and notes come
        // from this meter result, and the station supplies only the meter's own numbers.
        MeterSequenceResult& m = result.meterSequenceResult;
        m.testLocation = QStringLiteral("SHOP-7");
        m.userName = QStringLiteral("JS");
        m.startTime = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
        m.endTime = QDateTime(QDate(2024, 3, 5), QTime(13, 14, 15));
        m.testReason = QStringLiteral("2 - Complaint");
        m.preTestNotes = QStringLiteral("VARs Reverse - Compensated");
        // The first valid FL, PF and LL tests give 09975, 10010 and 00000. The second group takes
        // the last valid ones: FL with 0.5 has an error text and is passed over, so 0.05 gives
        // 10005, while PF and LL repeat because each has only one test.
        m.results << meterTest(QStringLiteral("FL"), -0.25) << meterTest(QStringLiteral("PF"), 0.1)
                  << meterTest(QStringLiteral("LL"), 0) << meterTest(QStringLiteral("FL"), 0.5, QStringLiteral("x"))
                  << meterTest(QStringLiteral("FL"), 0.05);
        station.meter.meterSerial = QStringLiteral("12345678901234");
        station.meter.meterUtilitySerial = QStringLiteral("U77");
        station.meter.meterComSerial = QStringLiteral("COM-1");
        station.meter.meterFunctionalityCode = QStringLiteral("FC9");

        const QByteArray r = MeterDatExporter::buildRecord(result, station, false);
        QCOMPARE(r.size(), 651);
        // The pieces follow the layout field by field. Short values are padded on the left, with
        // blanks for SHOP-7 and with zeros for U77 and JS, and the 14-digit serial is cut after
        // ten characters. The date is month, day, year, so 5 March 2024 is 030524, followed by
        // start and end time.
        const QByteArray expectedHead = "       SHOP-7" "00000U77" "1234567890" "00JS" "030524" "070809" "131415"
                                        "         " "      " " " " " "00" "5" "        " "27" "2"
                                        "09975" "10010" "00000" "10005" "10010" "00000"
                                        "        " "00000" "00000" "1500" "    10000" "      " "001000"
                                        "       " "         ";
        QCOMPARE(field(r, 1, 173), expectedHead);
        QCOMPARE(field(r, 174, 47), QByteArray(47, ' '));
        // Without a scan and CTs the currents print as 000000a, with no decimal point. The note at
        // the end appears because no CT verification was recorded; there is none for a VT, since
        // no VT serial is set.
        const QByteArray zeroPhases = "A=000\xB0  00000v   000\xB0  000000a   "
                                      "B=000\xB0   00000v   000\xB0   000000a   "
                                      "C=000\xB0   00000v   000\xB0   000000a   "
                                      "0000:5 CT   0000:120 VT    Unable to Verify CT";
        QCOMPARE(field(r, 221, 250), zeroPhases + QByteArray(250 - zeroPhases.size(), ' '));
        // Column 471 holds the test code, here H for the notes text. Column 472 is N because FL
        // tests were found, and Y when CL was looked up instead. The serial is aligned to the
        // right in the 23 columns that follow.
        QCOMPARE(field(r, 471, 25), QByteArray("HN") + QByteArray(18, ' ') + "COM-1");
        QCOMPARE(field(r, 496, 75), QByteArray(75, ' '));
        QCOMPARE(field(r, 571, 16), QByteArray(13, ' ') + "FC9");
        QCOMPARE(field(r, 587, 63), QByteArray(63, ' '));
    }

    void stationFields()
    {
        MeterStationSequenceResult result;
        MeterStation station;
        station.site.siteLocationCode = QStringLiteral("LOC-123456789012345");
        // With true the user comes from the visit itself, so the name in the meter result must not
        // appear. Text that is too long loses its right end, as ABCDE does here and the location
        // code does above.
        result.userName = QStringLiteral("ABCDE");
        result.meterSequenceResult.userName = QStringLiteral("meter user");
        const QByteArray r = MeterDatExporter::buildRecord(result, station, true);
        QCOMPARE(field(r, 1, 13), QByteArray("LOC-123456789"));
        QCOMPARE(field(r, 32, 4), QByteArray("ABCD"));
        // Null times: zeros.
        QCOMPARE(field(r, 36, 18), QByteArray(18, '0'));
        QCOMPARE(field(r, 82, 2), QByteArray("00"));
        // An empty test reason gives 4, the same fallback that codes_data lists.
        QCOMPARE(field(r, 84, 1), QByteArray("4"));
        QCOMPARE(field(r, 472, 1), QByteArray("Y")); // CL looked up, itself empty
    }

    void clOnly()
    {
        MeterStationSequenceResult result;
        // With no FL test, CL takes over both the FL and the LL place. The first CL gives 10020
        // and the last gives 09850, each on both sides of the PF value, which is 00000 for an
        // error of 0.
        result.meterSequenceResult.results << meterTest(QStringLiteral("CL"), 0.2) << meterTest(QStringLiteral("PF"), 0)
                                           << meterTest(QStringLiteral("CL"), -1.5);
        const QByteArray r = MeterDatExporter::buildRecord(result, MeterStation(), false);
        QCOMPARE(field(r, 85, 30), QByteArray("10020" "00000" "10020" "09850" "00000" "09850"));
        QCOMPARE(field(r, 472, 1), QByteArray("Y"));
    }

    void registration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("registration");
        // The registration is 100 plus the error, times 100: 100 - 0.25 = 99.75 gives 9975. An
        // error of exactly 0 is an exception and gives 0, not 10000, the same as text that can't
        // be read.
        QTest::newRow("negative") << "-0.25" << "9975";
        QTest::newRow("positive") << "0.1" << "10010";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("not a number") << "abc" << "0";
        QTest::newRow("not finite") << "inf" << "0";
        // 100 - 105 = -5 gives -500; the result isn't limited to zero.
        QTest::newRow("below -100") << "-105" << "-500";
        QTest::newRow("rounded") << "0.12345" << "10012";
    }
    void registration()
    {
        QFETCH(QString, text);
        QFETCH(QString, registration);
        QCOMPARE(MeterDatExporter::registrationText(text), registration);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("reasonCode");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("testCode");
        // A leading digit such as 2, 7 or 9 becomes the reason code, and whatever follows it is
        // ignored. An empty text, a leading 0 or a letter gives 4. For the notes the fallback code
        // is A.
        QTest::newRow("empty") << "" << "4" << "" << "A";
        QTest::newRow("digit and full name") << "2 - Complaint" << "2" << "VARs Reverse - Compensated" << "H";
        QTest::newRow("zero and code letter") << "0" << "4" << "C" << "C";
        // "Bad socket" is no known name, but its first letter is a code and is used.
        QTest::newRow("letter and leading code") << "Routine" << "4" << "Bad socket" << "B";
        QTest::newRow("nine and no match") << "9" << "9" << "Watts" << "A";
        // A full name goes by its own code: "Time" gives I, although neither its first letter nor
        // its position suggests it.
        QTest::newRow("time") << "1x" << "1" << "Time" << "I";
        QTest::newRow("case matters") << "3" << "3" << "time" << "A";
        QTest::newRow("dummy") << "7" << "7" << "Dummy Test" << "0";
    }
    void codes()
    {
        QFETCH(QString, reason);
        QFETCH(QString, reasonCode);
        QFETCH(QString, notes);
        QFETCH(QString, testCode);
        QCOMPARE(MeterDatExporter::testReasonCode(reason), reasonCode);
        QCOMPARE(MeterDatExporter::testCode(notes), testCode);
    }

    void phaseValues()
    {
        MeterStationSequenceResult result;
        MeterStation station;
        exampleSite(result, station);
        // The scan still holds 119.8 V and 240.1 degrees for this phase, yet all four of its
        // values must print as zeros.
        station.ct[1].recordKey = 0; // no CT on phase B
        MetrologyResult& m = result.ssResults.last().metrologyResult;
        m.phaseIa = -5;
        m.rmsIa = 123.4;
        m.rmsIc = 0.00005;
        const QString block = MeterDatExporter::buildPhaseBlock(result, station);
        // The phases begin at 0, 33 and 68, because A takes 33 characters and B and C take 35
        // each. A change of width in one phase moves the ones after it.
        QCOMPARE(block.mid(0, 33), QStringLiteral("A=000%1  00120v   0-5%1  1.2e+0a   ").arg(deg()));
        QCOMPARE(block.mid(33, 35), QStringLiteral("B=000%1   00000v   000%1   000000a   ").arg(deg()));
        QCOMPARE(block.mid(68, 35), QStringLiteral("C=120%1   00120v   131%1   05e-05a   ").arg(deg()));
    }

    void notes_data()
    {
        QTest::addColumn<QVector<CtTestResult>>("a");
        QTest::addColumn<QVector<CtTestResult>>("b");
        QTest::addColumn<QVector<CtTestResult>>("c");
        QTest::addColumn<QString>("vtSerial");
        QTest::addColumn<QString>("notes");
        const CtTestResult verified = ctTest(TestSetup::CtVerification);
        const CtTestResult burden = ctTest(TestSetup::CtBurden);
        const CtTestResult both = ctTest(TestSetup::CtRatioAndBurden);
        const CtTestResult failed = ctTest(TestSetup::CtBurden, QStringLiteral("open"));
        const QVector<CtTestResult> none;
        // The expected texts begin with a blank because each note brings its own separator.
        QTest::newRow("burden on all phases") << QVector<CtTestResult>{verified, burden} << QVector<CtTestResult>{verified, burden}
                                              << QVector<CtTestResult>{verified, burden} << "" << " Burden Test Performed";
        // A combined ratio and burden test counts as a burden test, and phases without any CT
        // tests don't prevent the note.
        QTest::newRow("phase A only") << QVector<CtTestResult>{both, verified} << none << none << ""
                                      << " Burden Test Performed";
        // The failed burden test follows a good one, and the later of the two counts. The
        // verification after it isn't a burden test and changes nothing.
        QTest::newRow("last burden decides") << QVector<CtTestResult>{burden, failed, verified} << none << none << ""
                                             << "";
        QTest::newRow("error on phase C") << QVector<CtTestResult>{burden, verified} << none
                                          << QVector<CtTestResult>{failed, verified} << "" << "";
        // Phase B has tests, but none of them is a burden test, so the note is left out. A phase
        // with no tests at all would not have prevented it.
        QTest::newRow("phase B shorter") << QVector<CtTestResult>{verified, burden} << QVector<CtTestResult>{verified}
                                         << none << "" << "";
        // A verification with an error text doesn't count as one, so the CT note appears. A VT
        // serial without a valid VT verification adds the VT note, and the notes come in a fixed
        // order.
        QTest::newRow("no verification, VT unverified")
            << QVector<CtTestResult>{burden, ctTest(TestSetup::CtVerification, QStringLiteral("x"))} << none << none
            << "VT-1" << " Burden Test Performed Unable to Verify CT Unable to Verify VT";
    }
    void notes()
    {
        QFETCH(QVector<CtTestResult>, a);
        QFETCH(QVector<CtTestResult>, b);
        QFETCH(QVector<CtTestResult>, c);
        QFETCH(QString, vtSerial);
        QFETCH(QString, notes);
        MeterStationSequenceResult result;
        result.ctSequenceResult[0].results = a;
        result.ctSequenceResult[1].results = b;
        result.ctSequenceResult[2].results = c;
        result.vtSequenceResult[0].vtSerial = vtSerial;
        const QString block = MeterDatExporter::buildPhaseBlock(result, MeterStation());
        // The phases take 103 characters and the two ratios 26, so only the notes remain from
        // there on.
        QCOMPARE(block.mid(103 + 26), notes);
    }

    void verifiedVtRatio()
    {
        MeterStationSequenceResult result;
        VtTestResult vt;
        vt.testType = TestSetup::VtVerification;
        vt.nameplateRatioPrimary = 14400;
        vt.nameplateRatioSecondary = 120;
        VtTestResult failed = vt;
        failed.nameplateRatioPrimary = 7200;
        // The failed test comes last with a different primary value, which tells "last valid" from
        // "last". It doesn't cancel the earlier verification either, as no VT note is expected.
        failed.testError = QStringLiteral("x");
        result.vtSequenceResult[0].vtSerial = QStringLiteral("VT-1");
        result.vtSequenceResult[0].results << vt << failed;
        const QString block = MeterDatExporter::buildPhaseBlock(result, MeterStation());
        QCOMPARE(block.mid(103), QStringLiteral("0000:5 CT   1440:120 VT    Unable to Verify CT"));
    }

    void fixedWidthWithForeignText()
    {
        MeterStationSequenceResult result;
        MeterStation station;
        // Two Chinese characters, a carriage return, a line feed and an emoji that QString stores
        // as two UTF-16 units make six units. Each becomes one question mark, and 17 blanks fill
        // up the 23 columns.
        station.meter.meterComSerial = QStringLiteral("\u4E2D\u6587\r\n") + QString::fromUtf8("\xF0\x9F\x98\x80");
        const QByteArray r = MeterDatExporter::buildRecord(result, station, true);
        QCOMPARE(r.size(), 651);
        QCOMPARE(field(r, 473, 23), QByteArray(17, ' ') + "??????");
        // A line feed taken over from the serial would split the record in two, so only the one at
        // the end may remain.
        QCOMPARE(r.count('\n'), 1);
    }

    void writesFile()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("new/sub"));
        MeterDatExporter exporter(folder, QStringLiteral("visit"), {}, KelmPreferences(), true);
        QCOMPARE(exporter.filePath(), QDir(folder).filePath(QStringLiteral("visit-Meter.dat")));
        // An empty key list isn't an error: the missing folders are made and a file of zero bytes
        // is written.
        QCOMPARE(exporter.createDatFile().errorCode, 0);
        QFile file(exporter.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), 0);
        file.close();

        // Two unreadable keys: two default records replace the old file.
        MeterDatExporter two(folder, QStringLiteral("visit"), {1, 2}, KelmPreferences(), false);
        QCOMPARE(two.createDatFile().errorCode, 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // Each record is 651 bytes with its line end, so the records follow one another with no
        // header or separator.
        QCOMPARE(data.size(), 2 * 651);
        QCOMPARE(data.left(651), MeterDatExporter::buildRecord(MeterStationSequenceResult(), MeterStation(), false));
    }

    void nameStaysInFolder()
    {
        QTemporaryDir dir;
        // The base name holds a parent step and slashes. Whatever file name is made of it, the
        // result must lie directly in the given folder, so the test asks for the path and doesn't
        // fix the name.
        MeterDatExporter exporter(dir.path(), QStringLiteral("../up/x"), {}, KelmPreferences(), true);
        QCOMPARE(QFileInfo(exporter.filePath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QCOMPARE(exporter.createDatFile().errorCode, 0);
        QVERIFY(QFile::exists(exporter.filePath()));
    }

    void loadsFromDatabase_data()
    {
        QTest::addColumn<bool>("stationResults");
        QTest::addColumn<bool>("latest");
        QTest::addColumn<QByteArray>("head");
        // The head is 31 bytes: 13 for the location, 8 for the utility serial and 10 for the meter
        // serial. U-OLD is padded to 000U-OLD and M-1 to 0000000M-1. A meter result shows its own
        // test location, a site result the location code of the site.
        QTest::newRow("meter result, its revision") << false << false << QByteArray("        Bay 3000U-OLD0000000M-1");
        QTest::newRow("meter result, latest") << false << true << QByteArray("        Bay 3000U-NEW0000000M-1");
        QTest::newRow("site result, its revision") << true << false << QByteArray("       LC-OLD000U-OLD0000000M-1");
        QTest::newRow("site result, latest") << true << true << QByteArray("       LC-NEW000U-NEW0000000M-1");
    }
    void loadsFromDatabase()
    {
        QFETCH(bool, stationResults);
        QFETCH(bool, latest);
        QFETCH(QByteArray, head);
        const QString dbPath = freshDatabasePath();
        qint64 key = 0;
        {
            // The block closes this handle before the exporter reads the same file.
            DatabaseHandle db(dbPath);
            QCOMPARE(db.initDatabase().errorCode, 0);
            const Meter oldMeter = meterRecord(QStringLiteral("U-OLD"), 0, 0);
            const Meter newMeter = meterRecord(QStringLiteral("U-NEW"), 1, oldMeter.recordKey);
            // Comparing the texts instead of the codes puts the message of a failed save into the
            // test output.
            QCOMPARE(db.saveMeter(oldMeter).toString(), ErrorCodeString().toString());
            QCOMPARE(db.saveMeter(newMeter).toString(), ErrorCodeString().toString());
            if (!stationResults) {
                // The run refers to the old revision, so U-NEW can reach the record only through
                // the preference for the latest one.
                const MeterSequenceResult run = meterRun(QStringLiteral("{m}"), oldMeter);
                QCOMPARE(db.saveMeterSequenceResult(run).toString(), ErrorCodeString().toString());
                key = run.recordKey;
            } else {
                MeterStation oldStation;
                oldStation.recordKey = DatabaseHandle::generateRecordKey();
                oldStation.meterStationId = QStringLiteral("ST-1");
                oldStation.site.recordKey = DatabaseHandle::generateRecordKey();
                oldStation.site.siteName = QStringLiteral("Yard");
                oldStation.site.siteLocationCode = QStringLiteral("LC-OLD");
                oldStation.insertedDateTime = oldMeter.insertedDateTime;
                oldStation.site.insertedDateTime = oldMeter.insertedDateTime;
                oldStation.meter = oldMeter;
                for (int p = 0; p < 3; ++p) {
                    Ct& ct = oldStation.ct[p];
                    ct.recordKey = DatabaseHandle::generateRecordKey();
                    ct.ctSerial = QStringLiteral("CT-%1").arg(p);
                    // The first ratio entry is already there in a new Ct and must carry the key of
                    // its CT, so it is set after that key is made.
                    ct.ctRatios.first().ctKey = ct.recordKey;
                    Vt& vt = oldStation.vt[p];
                    vt.recordKey = DatabaseHandle::generateRecordKey();
                    vt.vtSerial = QStringLiteral("VT-%1").arg(p);
                    vt.vtRatios.first().vtKey = vt.recordKey;
                    QCOMPARE(db.saveCt(ct).toString(), ErrorCodeString().toString());
                    QCOMPARE(db.saveVt(vt).toString(), ErrorCodeString().toString());
                }
                // The copy keeps the station id and the same CTs and VTs. Station and site each
                // get a new key, a revision number, a link to the old key and a later time, so
                // both form a chain of revisions as the meter does.
                MeterStation newStation = oldStation;
                newStation.recordKey = DatabaseHandle::generateRecordKey();
                newStation.modificationNum = 1;
                newStation.previousKey = oldStation.recordKey;
                newStation.site.recordKey = DatabaseHandle::generateRecordKey();
                newStation.site.siteLocationCode = QStringLiteral("LC-NEW");
                newStation.site.modificationNum = 1;
                newStation.site.previousKey = oldStation.site.recordKey;
                newStation.insertedDateTime = newMeter.insertedDateTime;
                newStation.site.insertedDateTime = newMeter.insertedDateTime;
                newStation.meter = newMeter;
                QCOMPARE(db.saveMeterStation(oldStation).toString(), ErrorCodeString().toString());
                QCOMPARE(db.saveMeterStation(newStation).toString(), ErrorCodeString().toString());
                MeterStationSequenceResult visit;
                stamp(visit, QStringLiteral("{s}"));
                // The visit names the old station, and its meter result names the old meter, so
                // without the preference both old revisions have to appear.
                visit.meterStationKey = oldStation.recordKey;
                visit.meterStationId = oldStation.meterStationId;
                visit.service = QStringLiteral("4-Wire, Wye");
                visit.meterSequenceResult = meterRun(QStringLiteral("{s-m}"), oldMeter);
                QCOMPARE(db.saveMeterStationSequenceResult(visit).toString(), ErrorCodeString().toString());
                key = visit.recordKey;
            }
        }
        KelmPreferences prefs;
        prefs.useLatestRevisionsForReports = latest;
        QTemporaryDir out;
        MeterDatExporter exporter(out.path(), QStringLiteral("x"), {key}, prefs, stationResults);
        QCOMPARE(exporter.createDatFile().errorCode, 0);
        QFile file(exporter.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray record = file.readAll();
        QCOMPARE(record.size(), 651);
        QCOMPARE(record.left(31), head);
        QCOMPARE(field(record, 32, 4), QByteArray("tech"));
        // The FL error of -0.25 from meterRun has been through the database and back: 99.75 gives
        // 09975.
        QCOMPARE(field(record, 85, 5), QByteArray("09975"));
        QCOMPARE(field(record, 82, 2), QByteArray("29"));
    }

    // While another program holds the file the reads answer held soon and
    // no file is written from them.
    void heldReadWritesNothing()
    {
        const QString dbPath = freshDatabasePath();
        qint64 key = 0;
        {
            DatabaseHandle db(dbPath);
            QCOMPARE(db.initDatabase().errorCode, 0);
            const Meter meter = meterRecord(QStringLiteral("U-1"), 0, 0);
            QCOMPARE(db.saveMeter(meter).toString(), ErrorCodeString().toString());
            const MeterSequenceResult run = meterRun(QStringLiteral("{h}"), meter);
            QCOMPARE(db.saveMeterSequenceResult(run).toString(), ErrorCodeString().toString());
            key = run.recordKey;
        }
        QTemporaryDir out;
        QProcess other;
        // The other process asks for an exclusive lock because reading has to be refused too; a
        // lock that stops only writers would let the exporter through.
        OtherWriter::start(other, dbPath, "EXCLUSIVE", QStringLiteral("tool"));
        // Without the lock there is nothing to test, so the case is skipped and not failed.
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // A failing check returns from the function at once, and the guard then still ends the
        // other process. On the normal path finish() runs twice, below and here, so it has to bear
        // a second call.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        {
            MeterDatExporter exporter(out.path(), QStringLiteral("x"), {key}, KelmPreferences(), false);
            QVERIFY(!exporter.readWhole());
            // A read that was held up is returned as an error, unlike the unreadable keys in
            // writesFile, which give default records.
            QVERIFY(DatabaseHandle::failedRead(exporter.createDatFile()) == DatabaseHandle::FailedRead::Held);
            QVERIFY(!QFileInfo::exists(exporter.filePath()));
        }
        OtherWriter::finish(other);
        // A new exporter is built once the lock is gone, and the same key now gives one full
        // record.
        MeterDatExporter exporter(out.path(), QStringLiteral("x"), {key}, KelmPreferences(), false);
        QVERIFY(exporter.readWhole());
        QCOMPARE(exporter.createDatFile().errorCode, 0);
        QCOMPARE(QFileInfo(exporter.filePath()).size(), qint64(651));
    }

    void writeFailures()
    {
        QTemporaryDir dir;
        // This is the path the exporter derives from the base name "old", so the failing write is
        // aimed at an existing file.
        const QString path = QDir(dir.path()).filePath(QStringLiteral("old-Meter.dat"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("previous");
        }
        MeterDatExporter exporter(dir.path(), QStringLiteral("old"), {1}, KelmPreferences(), true);
        int calls = 0;
        exporter.setFileWriter([&calls](const QString&, const QByteArray& data, QString* error) {
            ++calls;
            if (error)
                *error = QStringLiteral("No space left on device");
            // Succeeds only for empty data. The single key below yields a record, so this write is
            // bound to fail.
            return data.isEmpty();
        });
        const ErrorCodeString e = exporter.createDatFile();
        QCOMPARE(calls, 1);
        QCOMPARE(e.errorCode, 101);
        // The caller gets this fixed text, not the message that the writer put into its error
        // argument.
        QCOMPARE(e.errorString, QStringLiteral("Failed to create dat file using the specified file name and/or path"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The writer never touches the disk, so an intact file shows that the exporter neither
        // deletes nor empties it before the write.
        QCOMPARE(old.readAll(), QByteArray("previous"));

        // A folder that cannot be made: a file is in its place.
        MeterDatExporter blocked(path, QStringLiteral("x"), {}, KelmPreferences(), true);
        // The key list is empty, so the error comes from the folder and not from reading or
        // writing a record.
        QCOMPARE(blocked.createDatFile().errorCode, 101);
    }
};

KELM_TEST_GUILESS_MAIN(TestMeterDatExporter)
#include "tst_meterdatexporter.moc"
