/*
 * Tests the import of metering sites from CSV, from the parsed text to the records in a test
 * database. Parsing builds MeterStation objects in memory and fills gaps with defaults; save then
 * writes them, so the cases check the two steps apart or chain them through importAndSave. Parsing
 * stops at the first bad header or row, while save refuses the whole file when one station is
 * invalid. The database cases look at what rows share, such as a site or a CT, and at what a
 * second import leaves alone. Each case starts from a reset database.
 */
#include "ImportTestDb.h"

#include "import/CsvTemplate.h"
#include "import/TrennicDataImporter.h"
#include "import/VorelDataImporter.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Has no line end, so cases can append further columns; it is also, byte for byte, the short
// template that templates expects.
const QByteArray required = "siteId,siteService,siteName,meterSerialNumber,meterForm";

// Runs both steps with a fresh importer. When parsing fails, nothing is saved and errors keeps its
// old content; otherwise it gets the list even if the save failed.
ErrorCodeString importAndSave(ImportTestDb& db, const QByteArray& csv, QStringList* errors = nullptr)
{
    TrennicDataImporter importer;
    const ErrorCodeString parsed = importer.getSiteMapsFromCsv(db.file(QStringLiteral("s.csv"), csv));
    if (parsed.errorCode != 0)
        return parsed;
    const ErrorCodeString saved = importer.save();
    if (errors)
        *errors = importer.getErrorList();
    return saved;
}

} // namespace

class TestTrennicImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(db.makeTemplate()); }
    void init() { QVERIFY(db.reset()); }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("meter"); // "form base"
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("cts"); // "A|B|C" with TMPCT for a generated serial

        // The base column wins over the letter in the form: "9S" gives form 9, and K replaces the
        // S.
        QTest::newRow("9S") << QByteArray(required + ",meterBase\nS1,\"4-Wire, Wye\",N,M,9S,K\n") << QString()
                            << QStringLiteral("9 S") << QStringLiteral("4-Wire, Wye")
                            << QStringLiteral("TMPCT|TMPCT|TMPCT");
        QTest::newRow("12 SE") << QByteArray(required + ",meterBase\nS1,\"2-Wire, 1 Ph\",N,M,12,SE\n") << QString()
                               << QStringLiteral("12 SE") << QStringLiteral("2-Wire, 1 Ph")
                               << QStringLiteral("TMPCT||");
        // Base X is not taken over, and S is expected. The serial CB is dropped, because this
        // service has a CT on phase A only.
        QTest::newRow("12SE") << QByteArray(required + ",meterBase,ctBSerial\nS1,\"2-Wire, 1 Ph\",N,M,12SE,X,CB\n")
                              << QString() << QStringLiteral("12 S") << QStringLiteral("2-Wire, 1 Ph")
                              << QStringLiteral("TMPCT||");
        // A form that begins with a letter gives number 0 and is no error at this step. The
        // network service uses phases A and C, so B stays empty.
        QTest::newRow("S9") << QByteArray(required + "\nS1,\"3-Wire, Network\",N,M,S9\n") << QString()
                            << QStringLiteral("0 S") << QStringLiteral("3-Wire, Network")
                            << QStringLiteral("TMPCT||TMPCT");
        // Serials from the file are kept and only the missing one, phase B, is generated.
        QTest::newRow("kept serials") << QByteArray(required + ",ctASerial,ctCSerial\nS1,\"4-Wire, Wye\",N,M,9S,CA,CC\n")
                                      << QString() << QStringLiteral("9 S") << QStringLiteral("4-Wire, Wye")
                                      << QStringLiteral("CA|TMPCT|CC");
        // Universal leaves the service empty and no phase with a CT, so even the given serial CA
        // is dropped.
        QTest::newRow("Universal") << QByteArray(required + ",ctASerial\nS1,Universal,N,M,9S,CA\n") << QString()
                                   << QStringLiteral("9 S") << QString() << QStringLiteral("||");
        // Header names are not trimmed: " siteService" does not count as siteService, the first
        // name reported missing.
        QTest::newRow("blank after comma")
            << QByteArray("siteId, siteService, siteName, meterSerialNumber, meterForm\n") << QStringLiteral(
                   "CSV file does not include required header of : siteService")
            << QString() << QString() << QString();
        QTest::newRow("quoted header")
            << QByteArray("\"siteId\",\"siteService\",siteName,meterSerialNumber,meterForm\nS1,Universal,N,M,9S\n")
            << QString() << QStringLiteral("9 S") << QString() << QStringLiteral("||");
        QTest::newRow("empty last line") << QByteArray(required + "\nS1,\"4-Wire, Wye\",N,M,9S\n\n") << QString()
                                         << QStringLiteral("9 S") << QStringLiteral("4-Wire, Wye")
                                         << QStringLiteral("TMPCT|TMPCT|TMPCT");
        QTest::newRow("empty line") << QByteArray(required + "\nS1,\"4-Wire, Wye\",N,M,9S\n\nS2,Universal,N,M,9S\n")
                                    << QStringLiteral("CSV file does not match expected format.  A row's column size "
                                                      "is less than the header column size. Please check your csv "
                                                      "file's formatting. (line 3)")
                                    << QString() << QString() << QString();
    }
    void parse()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        TrennicDataImporter importer;
        const ErrorCodeString result = importer.getSiteMapsFromCsv(db.file(QStringLiteral("p.csv"), csv));
        QCOMPARE(result.errorString, error);
        if (!error.isEmpty()) {
            QVERIFY(importer.getMeterStations().isEmpty());
            return;
        }
        QCOMPARE(importer.getMeterStations().size(), 1);
        const MeterStation& s = importer.getMeterStations().first();
        QTEST(QStringLiteral("%1 %2").arg(s.meter.meterForm).arg(s.meter.meterBase), "meter");
        QTEST(s.stationService, "service");
        QStringList cts;
        for (int phase = 0; phase < 3; ++phase) {
            const QString serial = s.ct[phase].ctSerial;
            // Generated serials differ between phases, so only their prefix is compared.
            cts << (serial.startsWith(QLatin1String("TMPCT-")) ? QStringLiteral("TMPCT") : serial);
            // Phases without a CT serial are checked as well: each one carries a first ratio with
            // the default values.
            QCOMPARE(s.ct[phase].ctRatios.first().secNoml, 5.0);
            QCOMPARE(s.vt[phase].vtRatios.first().burdenClass, QStringLiteral("W"));
        }
        QTEST(cts.join(QLatin1Char('|')), "cts");
        if (QTest::currentDataTag() == QLatin1String("9S")) {
            // Three serials are generated within one row here, and they must not repeat.
            QVERIFY(s.ct[0].ctSerial != s.ct[1].ctSerial && s.ct[1].ctSerial != s.ct[2].ctSerial);
        }
    }

    void fieldsAndDefaults()
    {
        TrennicDataImporter importer;
        // Covers the awkward cells: a quoted text with a comma, a backslash and doubled quotes, a
        // period that is no number, and -1 as a yes.
        const QByteArray csv = required + ",siteNotes,siteCalFrequency,vtBSerial,meterHasDemand\n"
                                          "S1,\"4-Wire, Wye\",N,M,9S,\"D:\\notes, \"\"x\"\"\",abc,VB,-1\n";
        QCOMPARE(importer.getSiteMapsFromCsv(db.file(QStringLiteral("f.csv"), csv)).errorCode, 0);
        const MeterStation s = importer.getMeterStations().first();
        QCOMPARE(s.stationNotes, QStringLiteral("D:\\notes, \"x\""));
        // "abc" becomes 0 without failing the row.
        QCOMPARE(s.stationCalPeriod, 0);
        QCOMPARE(s.vt[1].vtSerial, QStringLiteral("VB"));
        QVERIFY(s.meter.hasDemand);
        const auto defaults = importer.getAssignedDefaults();
        int ctPairs = 0;
        int vtPairs = 0;
        for (const auto& pair : defaults) {
            ctPairs += pair.first.startsWith(QLatin1String("ct")) ? 1 : 0;
            vtPairs += pair.first.startsWith(QLatin1String("vt")) ? 1 : 0;
        }
        QCOMPARE(ctPairs, 11);
        QCOMPARE(vtPairs, 8); // phase B's serial column only
        // The list names the field without its phase and shows a pattern in place of the serial
        // really generated.
        QVERIFY(defaults.contains(qMakePair(QStringLiteral("ctSerial"), QStringLiteral("TMPCT-XXXXXX"))));
    }

    void sharedOwnersAndReimport()
    {
        // Both rows name one site and one location, the second time with blanks around L1, and C1
        // sits on phase A of S1 but on phase B of S2.
        const QByteArray csv = required + ",siteLocationCode,siteAddress,ctASerial,ctBSerial,ctCSerial\n"
                                          "S1,\"4-Wire, Wye\",SITE,M1,9S,L1,first,C1,C2,C4\n"
                                          "S2,\"4-Wire, Wye\",SITE,M2,9S, L1 ,second,C3,C1,C5\n";
        QStringList errors;
        QCOMPARE(importAndSave(db, csv, &errors).errorCode, 0);
        QVERIFY(errors.isEmpty());
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        const MeterStation s1 = handle.getMeterStation(QStringLiteral("S1"), false);
        const MeterStation s2 = handle.getMeterStation(QStringLiteral("S2"), false);
        QVERIFY(s1.recordKey != 0 && s2.recordKey != 0);
        QCOMPARE(s1.site.recordKey, s2.site.recordKey);
        // The site is one record, so the address of the later row shows through S1 too.
        QCOMPARE(s1.site.siteAddress, QStringLiteral("second"));
        QCOMPARE(s1.ct[0].ctSerial, QStringLiteral("C1"));
        // One CT record serves both stations, though on different phases.
        QCOMPARE(s1.ct[0].recordKey, s2.ct[1].recordKey);
        QCOMPARE(handle.getAllLocationCodeLibraries(), QStringList{QStringLiteral("L1")});

        // The same file again changes nothing.
        QCOMPARE(importAndSave(db, csv, &errors).errorCode, 0);
        QVERIFY(errors.isEmpty());
        QCOMPARE(handle.getNumTableRecords(QStringLiteral("MeterStation")), 2);
        // Six serial cells, but C1 is named twice: C1 to C5 make five records, and the second
        // import adds none.
        QCOMPARE(handle.getNumTableRecords(QStringLiteral("Ct")), 5);
        QCOMPARE(handle.getNumTableRecords(QStringLiteral("Site")), 1);

        // A meter of a site is skipped by the meter import.
        VorelDataImporter meters;
        // M1 belongs to station S1 by now, while M9 is new. The skip is listed as a message, yet
        // the save still returns 0.
        QCOMPARE(meters
                     .getMetersFromCsv(db.file(QStringLiteral("m.csv"), "meterSerialNumber,meterForm\nM1,2S\nM9,2S\n"))
                     .errorCode,
                 0);
        QCOMPARE(meters.save().errorCode, 0);
        QCOMPARE(meters.getErrorList(),
                 QStringList{QStringLiteral("Skipping a meter which is currently used in a station. Meter Serial: M1")});
        QVERIFY(handle.getAllMeterSerials().contains(QStringLiteral("M9")));
    }

    void storedCtKeepsTapsAndReference()
    {
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        Ct stored;
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.ctSerial = QStringLiteral("C1");
        // Dated a day back, so that the record the import adds is the newer one.
        stored.insertedDateTime = QDateTime::currentDateTime().addDays(-1);
        stored.isRef = true;
        stored.modificationNum = 1;
        // Clears the ratios a new Ct starts with, leaving just the two built below: 100 at index 0
        // and 200 at index 1.
        stored.ctRatios.clear();
        for (int i = 0; i < 2; ++i) {
            CtRatio r;
            r.ctKey = stored.recordKey;
            r.ctRatioIndex = i;
            r.priNoml = 100.0 * (i + 1);
            stored.ctRatios.append(r);
        }
        QCOMPARE(handle.saveCt(stored).errorCode, 0);

        // The primary value 200 for C1 equals the stored ratio at index 1, so the import must
        // select and update that tap instead of adding one.
        const QByteArray csv = required + ",ctASerial,ctAPriNoml,ctAAccClass,ctBSerial,ctBPriNoml,ctCSerial,ctCPriNoml\n"
                                          "S1,\"4-Wire, Wye\",N,M1,9S,C1,200,0.15,C2,400,C3,400\n";
        QCOMPARE(importAndSave(db, csv).errorCode, 0);
        const Ct latest = handle.getCt(QStringLiteral("C1"));
        // The import adds a record that points back to the stored one, but keeps its modification
        // number and reference mark.
        QCOMPARE(latest.previousKey, stored.recordKey);
        QCOMPARE(latest.modificationNum, 1);
        QVERIFY(latest.isRef);
        QCOMPARE(latest.ctRatios.size(), 2);
        QCOMPARE(latest.ctDefaultRatioIndex, 1);
        QCOMPARE(latest.getRatio(1).accClass, QStringLiteral("0.15"));
        QCOMPARE(latest.getRatio(0).priNoml, 100.0);
        // The ratios are carried over under the new record's key.
        QCOMPARE(latest.ctRatios.at(0).ctKey, latest.recordKey);
    }

    void invalidStationWritesNothing()
    {
        QStringList errors;
        // S2 with the Universal service passes the parser and is refused by save. S1 is valid, but
        // must not be stored either.
        const QByteArray csv = required + "\nS1,\"4-Wire, Wye\",N,M1,9S\nS2,Universal,N2,M2,9S\n";
        const ErrorCodeString saved = importAndSave(db, csv, &errors);
        QVERIFY(saved.errorCode != 0);
        QCOMPARE(errors.size(), 1);
        // Stations are numbered from 1 without the header, unlike the line numbers in parse
        // errors.
        QVERIFY(errors.first().startsWith(QStringLiteral("Error on station #2 with id \"S2\" : ")));
        QVERIFY(DatabaseHandle(ImportTestDb::kelmDbPath()).getAllMeterStationIds().isEmpty());
    }

    // Two rows of one station: the later row is the station saved.
    void oneSiteIdOnTwoRows()
    {
        QStringList errors;
        const QByteArray csv = required + "\nS1,\"4-Wire, Wye\",N,M1,9S\nS1,\"4-Wire, Wye\",N,M2,9S\n";
        QCOMPARE(importAndSave(db, csv, &errors).errorCode, 0);
        QVERIFY(errors.isEmpty());
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        QCOMPARE(handle.getAllMeterStationIds(), QStringList{"S1"});
        QCOMPARE(handle.getMeterStation(QStringLiteral("S1"), false).meter.meterSerial, QStringLiteral("M2"));
    }

    void templates()
    {
        const QString path = db.dir.filePath(QStringLiteral("t.csv"));
        // Takes the place of the file dialog and answers with the path. It is set for the whole
        // class, hence the reset to nullptr at the end.
        CsvTemplate::setChooser([path](const QString&, const QString&) { return path; });
        // Starts as true, so the check below proves that the call itself set it to false.
        bool cancelled = true;
        QVERIFY(TrennicDataImporter::generateCsvTemplate(false, cancelled));
        QVERIFY(!cancelled);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), required);
        // Closed first, because the next call writes the same path and an open QFile cannot be
        // opened again.
        f.close();
        QVERIFY(TrennicDataImporter::generateCsvTemplate(true, cancelled));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> keys = f.readAll().split(',');
        // The full template has every column; the positions checked below pin its order from the
        // site columns to the last VT column.
        QCOMPARE(keys.size(), 100);
        QCOMPARE(keys.at(16), QByteArray("siteLatitude"));
        QCOMPARE(keys.at(40), QByteArray("ctASerial"));
        QCOMPARE(keys.last(), QByteArray("vtCRetired"));
        CsvTemplate::setChooser(nullptr);
    }

private:
    ImportTestDb db;
};

KELM_TEST_GUILESS_MAIN(TestTrennicImport)
#include "tst_trennicimport.moc"
