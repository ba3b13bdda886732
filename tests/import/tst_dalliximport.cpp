/*
 * Runs charger CSV files through DallixDataImporter, first the parsing alone and then the full way
 * into a database. An importer is given a file with getSiteMapsFromCsv, which collects the
 * chargers that need saving, and save then writes them. The later tests read the result back
 * through a DatabaseHandle and look at revisions, ports and sites. A new importer is used for each
 * file, while the database carries the state from one import to the next within a test.
 */
#include "ImportTestDb.h"

#include "import/DallixDataImporter.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Eight columns, so each row below it needs seven commas even where the values are empty; a
// shorter row is refused.
const QByteArray fullHeader = "chargerSerial,portName,portConnectorType,siteName,siteState,siteCountry,"
                              "chargerDescription,siteLocationCode\n";

} // namespace

class TestDallixImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(db.makeTemplate()); }
    // Runs before every test function and every row of parse_data, so the serials C1 and C2 and
    // the file names can be used again without meeting chargers from an earlier test.
    void init() { QVERIFY(db.reset()); }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("chargers");
        QTest::addColumn<QString>("ports"); // "name:type:index ..." of the first charger
        QTest::addColumn<QString>("site");  // "name/country/state" of the first charger

        QTest::newRow("header only") << QByteArray("chargerSerial,portName,portConnectorType\n") << QString() << 0
                                     << QString() << QString();
        QTest::newRow("missing header") << QByteArray("chargerSerial,portName\nC1,A\n")
                                        << QStringLiteral("CSV file does not include required header of : portConnectorType")
                                        << 0 << QString() << QString();
        // Rows are grouped by serial even with another charger between them, and the port index
        // counts within the charger in file order. The 0 and 1 in the middle are the numeric port
        // types of CCS1_AC and CCS1_DC.
        QTest::newRow("interleaved rows")
            << QByteArray("chargerSerial,portName,portConnectorType\nC1,A,CCS1_AC\nC2,X,CHAdeMO\nC1,B,CCS1_DC\n")
            << QString() << 2 << QStringLiteral("A:0:0 B:1:1") << QStringLiteral("//");
        // Type names are matched by exact case, and one bad port fails the whole file.
        QTest::newRow("lower-case type")
            << QByteArray("chargerSerial,portName,portConnectorType\nC1,A,ccs1_ac\n")
            << QStringLiteral("Invalid port type \"ccs1_ac\" for port A") << 0 << QString() << QString();
        // A row without a serial is left out with a warning and is not an error. It takes no port
        // index either: the Tesla port of the next row still gets 0.
        QTest::newRow("empty serial skipped")
            << QByteArray("chargerSerial,portName,portConnectorType\n,A,CCS1_AC\nC1,A,Tesla_DC\n") << QString() << 1
            << QStringLiteral("A:5:0") << QStringLiteral("//");
        // Here quotes do not protect a comma, unlike in CsvImportFile. The row becomes C1, "a, b",
        // A and CCS1_AC, five fields under a header of four, and the fifth holds a value.
        QTest::newRow("quotes split")
            << QByteArray("chargerSerial,chargerDescription,portName,portConnectorType\nC1,\"a,b\",A,CCS1_AC\n")
            << QStringLiteral("CSV file does not match expected format.  Line 2 has more columns than the header: "
                              "column 5 holds a value, and the header has 4. Please check your csv file's "
                              "formatting.")
            << 0 << QString() << QString();
        QTest::newRow("short row") << QByteArray("chargerSerial,portName,portConnectorType\nC1,A\n")
                                   << QStringLiteral("CSV file does not match expected format.  A row column size is "
                                                     "less than the header column size. (line 2)")
                                   << 0 << QString() << QString();
        QTest::newRow("empty last line") << QByteArray("chargerSerial,portName,portConnectorType\r\nC1,A,CCS1_AC\r\n\r\n")
                                         << QString() << 1 << QStringLiteral("A:0:0") << QStringLiteral("//");
        const QByteArray header("chargerSerial,portName,portConnectorType\n");
        // The added fields are all empty, so it is their number that fails the row and not a value
        // past the header.
        QTest::newRow("a row of many commas")
            << header + "C1,A,CCS1_AC\nC2,A,CCS1_AC" + QByteArray(100000, ',') + "\n"
            << QStringLiteral("CSV file does not match expected format.  Line 3 has more than 19 columns; the header "
                              "has 3. Please check your csv file's formatting.")
            << 0 << QString() << QString();
        // The 2000 extra names make 2003 columns. The header is refused before its rows matter,
        // although the three required names are there.
        QTest::newRow("a header of very many columns")
            << "chargerSerial,portName,portConnectorType" + QByteArray(",x").repeated(2000) + "\nC1,A,CCS1_AC\n"
            << QStringLiteral("CSV file does not match expected format.  The header (line 1) has more than 1024 "
                              "columns. Please check your csv file's formatting.")
            << 0 << QString() << QString();
        // The NUL is added as a counted byte, because inside the literal it would cut the text
        // short.
        QTest::newRow("a NUL in a row") << header + "C1,A," + QByteArray(1, '\0') + "CCS1_AC\n"
                                        << QStringLiteral("CSV file does not match expected format.  Line 2 holds a "
                                                          "NUL character. Please check your csv file's formatting.")
                                        << 0 << QString() << QString();
        // The shared reader's line ends and text checks; quotes still split.
        QTest::newRow("lone CR, quoted header")
            << QByteArray("\"chargerSerial\",portName,portConnectorType\rC1,A,CCS1_AC\rC1,B,CCS1_DC\r") << QString()
            << 1 << QStringLiteral("A:0:0 B:1:1") << QStringLiteral("//");
        QTest::newRow("not UTF-8") << header + "C1,A,CCS1_AC\nC\xE9,A,CCS1_AC\n"
                                   << QStringLiteral("CSV file is not UTF-8 text: line 3 holds bytes that are not "
                                                     "UTF-8. Please save it as UTF-8 CSV.")
                                   << 0 << QString() << QString();
        // The country USA is stored under its full name, and the empty state becomes AL, the
        // default for the United States.
        QTest::newRow("USA") << QByteArray(fullHeader + "C1,A,CCS1_AC,S1,,USA,,\n") << QString() << 1
                             << QStringLiteral("A:0:0") << QStringLiteral("S1/United States/AL");
        QTest::newRow("Canada ON") << QByteArray(fullHeader + "C1,A,CCS1_AC,S1,ON,Canada,,\n") << QString() << 1
                                   << QStringLiteral("A:0:0") << QStringLiteral("S1/Canada/ON");
        // XX is not accepted as a state of Canada and is replaced by AB without an error, while ON
        // in the case above is kept.
        QTest::newRow("Canada XX") << QByteArray(fullHeader + "C1,A,CCS1_AC,S1,XX,Canada,,\n") << QString() << 1
                                   << QStringLiteral("A:0:0") << QStringLiteral("S1/Canada/AB");
        // The backslash followed by r is two ordinary characters of the description and must not
        // be turned into a carriage return. The empty country and state take their defaults.
        QTest::newRow("backslash kept")
            << QByteArray(fullHeader + "C1,A,CCS1_AC,S1,,,D:\\notes\\r,\r\n") << QString() << 1
            << QStringLiteral("A:0:0") << QStringLiteral("S1/United States/AL");
    }
    void parse()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        DallixDataImporter importer;
        // The message has to be announced before the import runs, and the test fails if it does
        // not arrive. The text in brackets is the rest of the skipped row joined without a
        // separator: A and CCS1_AC give ACCS1_AC. Comparing with a QLatin1String compares the
        // characters of the tag, not two pointers.
        if (QTest::currentDataTag() == QLatin1String("empty serial skipped"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Blank chargerSerial data: \\[ACCS1_AC\\]: Skipped!$")));
        const ErrorCodeString result = importer.getSiteMapsFromCsv(db.file(QStringLiteral("c.csv"), csv));
        QCOMPARE(result.errorString, error);
        QCOMPARE(result.errorCode, error.isEmpty() ? 0 : 4);
        QTEST(importer.getChargers().size(), "chargers");
        // Failed imports and the file with only a header leave no charger, so the ports and site
        // columns of those cases are not compared.
        if (importer.getChargers().isEmpty())
            return;
        const EvseCharger& c = importer.getChargers().first();
        QStringList ports;
        for (const EvsePort& p : c.ports) {
            QCOMPARE(p.evseChargerKey, c.recordKey);
            // The port type is printed as its enum number, so the expected strings in the table
            // depend on the order of that enum.
            ports << QStringLiteral("%1:%2:%3").arg(p.portName).arg(int(p.portType)).arg(p.portIndex);
        }
        QTEST(ports.join(QLatin1Char(' ')), "ports");
        // Without a site name the expected text is "//", whatever country or state the charger
        // holds.
        const QString site = c.site.siteName.isEmpty()
                                 ? QStringLiteral("//")
                                 : QStringLiteral("%1/%2/%3").arg(c.site.siteName, c.site.siteCountry, c.site.siteState);
        QTEST(site, "site");
        // The table has no column for the description, so this one case is checked by its tag.
        if (QTest::currentDataTag() == QLatin1String("backslash kept"))
            QCOMPARE(c.chargerDescription, QStringLiteral("D:\\notes\\r"));
    }

    // The defaults are available after a successful read even when the file has no rows. Both the
    // number of pairs and the places of siteCountry and siteState are fixed here, so adding or
    // moving a default means changing this test.
    void defaultsInTheirOrder()
    {
        DallixDataImporter importer;
        QCOMPARE(importer.getSiteMapsFromCsv(db.file(QStringLiteral("c.csv"), "chargerSerial,portName,portConnectorType\n"))
                     .errorCode,
                 0);
        const auto defaults = importer.getAssignedDefaults();
        QCOMPARE(defaults.size(), 15);
        QCOMPARE(defaults.at(4), qMakePair(QStringLiteral("siteCountry"), QStringLiteral("United States")));
        QCOMPARE(defaults.at(5), qMakePair(QStringLiteral("siteState"), QStringLiteral("AL")));
    }

    void newChargerWithoutSiteImports()
    {
        DallixDataImporter importer;
        QCOMPARE(importer
                     .getSiteMapsFromCsv(db.file(QStringLiteral("c.csv"),
                                                 "chargerSerial,portName,portConnectorType\nC1,A,CCS1_AC\nC1,B,CHAdeMO\n"))
                     .errorCode,
                 0);
        const ErrorCodeString saved = importer.save();
        QCOMPARE(saved.errorCode, 0);
        QVERIFY(importer.getErrorList().isEmpty());
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        const EvseCharger stored = handle.getEvseCharger(QStringLiteral("C1"));
        // A key other than 0 shows that the charger was stored; a site key of 0 means that it has
        // no site.
        QVERIFY(stored.recordKey != 0);
        QCOMPARE(stored.site.recordKey, qint64(0));
        QCOMPARE(stored.ports.size(), 2);
        // The import must not create a nameless site for the charger.
        QVERIFY(handle.getAllSiteNames().isEmpty());

        // Reading the same file again finds nothing that differs from the stored charger, so the
        // list stays empty although the file has two valid rows.
        DallixDataImporter again;
        QCOMPARE(again
                     .getSiteMapsFromCsv(db.file(QStringLiteral("c.csv"),
                                                 "chargerSerial,portName,portConnectorType\nC1,A,CCS1_AC\nC1,B,CHAdeMO\n"))
                     .errorCode,
                 0);
        QVERIFY(again.getChargers().isEmpty());
    }

    // An import that names one port of a stored charger changes that port and leaves the others
    // alone.
    void portRetypeReplacedInPlace()
    {
        DallixDataImporter first;
        QCOMPARE(first
                     .getSiteMapsFromCsv(db.file(QStringLiteral("a.csv"),
                                                 fullHeader + "C1,A,CCS1_AC,S1,,,,\nC1,B,CCS1_DC,S1,,,,\n"))
                     .errorCode,
                 0);
        QCOMPARE(first.save().errorCode, 0);
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        const EvseCharger before = handle.getEvseCharger(QStringLiteral("C1"));

        // This file says nothing about port B or about the site. Both must survive: missing rows
        // and columns do not mean that something is to be removed.
        DallixDataImporter retype;
        QCOMPARE(retype
                     .getSiteMapsFromCsv(db.file(QStringLiteral("b.csv"),
                                                 "chargerSerial,portName,portConnectorType\nC1,A,Tesla_AC\n"))
                     .errorCode,
                 0);
        QCOMPARE(retype.getChargers().size(), 1);
        const ErrorCodeString saved = retype.save();
        QCOMPARE(saved.errorCode, 0);
        QVERIFY(retype.getErrorList().isEmpty());
        const EvseCharger after = handle.getEvseCharger(QStringLiteral("C1"));
        // Saving adds a new revision that points back to the old one through previousKey. The
        // charger is not overwritten under its old key.
        QCOMPARE(after.previousKey, before.recordKey);
        QCOMPARE(after.ports.size(), 2);
        // The retyped port keeps its place in front of B and is not added at the end.
        QCOMPARE(after.ports.at(0).portName, QStringLiteral("A"));
        QCOMPARE(after.ports.at(0).portType, EvsePortTeslaAc);
        QCOMPARE(after.ports.at(1).portName, QStringLiteral("B"));
        QCOMPARE(after.site.recordKey, before.site.recordKey);
    }

    void sharedSiteAndMoveToStoredSite()
    {
        DallixDataImporter first;
        QCOMPARE(first
                     .getSiteMapsFromCsv(db.file(QStringLiteral("a.csv"),
                                                 fullHeader + "C1,A,CCS1_AC,S1,,,,L1\nC2,A,CCS1_AC,S1,,,,L1\n"
                                                              "C3,A,CCS1_AC,S2,,,,\n"))
                     .errorCode,
                 0);
        QCOMPARE(first.save().errorCode, 0);
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        const EvseCharger c1 = handle.getEvseCharger(QStringLiteral("C1"));
        QVERIFY(c1.site.recordKey != 0);
        // Both chargers name S1 in the same file, and they must share one site record, not get one
        // each.
        QCOMPARE(handle.getEvseCharger(QStringLiteral("C2")).site.recordKey, c1.site.recordKey);

        // Only the site changes: C1 moves to the stored site S2.
        DallixDataImporter move;
        // The port row equals what is stored, so the site name alone has to mark the charger as
        // changed.
        QCOMPARE(move
                     .getSiteMapsFromCsv(db.file(QStringLiteral("b.csv"),
                                                 "chargerSerial,portName,portConnectorType,siteName\nC1,A,CCS1_AC,S2\n"))
                     .errorCode,
                 0);
        QCOMPARE(move.getChargers().size(), 1);
        QCOMPARE(move.save().errorCode, 0);
        QCOMPARE(handle.getEvseCharger(QStringLiteral("C1")).site.siteName, QStringLiteral("S2"));
        // Equal keys prove that C1 was linked to the S2 record C3 already uses. A second site with
        // the same name would pass the name check above but fail here.
        QCOMPARE(handle.getEvseCharger(QStringLiteral("C1")).site.recordKey,
                 handle.getEvseCharger(QStringLiteral("C3")).site.recordKey);
    }

    // Starts from a charger saved directly through the handle, with a modification number and a
    // reason that the CSV file cannot supply, to see what an import carries over.
    void storedRevisionChainContinues()
    {
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        EvseCharger stored;
        // The key is generated before the port is built, because the port has to refer to its
        // charger by that key.
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.chargerSerial = QStringLiteral("C9");
        stored.insertedBy = QStringLiteral("alice");
        stored.insertedDateTime = QDateTime::currentDateTime().addDays(-2);
        stored.modificationNum = 4;
        stored.revReason = QStringLiteral("moved");
        EvsePort port(0, QStringLiteral("A"), EvsePortCcs1Ac);
        port.evseChargerKey = stored.recordKey;
        stored.ports = {port};
        QCOMPARE(handle.saveEvseCharger(QVector<EvseCharger>{stored}).errorCode, 0);

        // Serial, port name and type match the stored charger, so the differing user, time and
        // reason do not count as a change.
        DallixDataImporter same;
        QCOMPARE(same.getSiteMapsFromCsv(db.file(QStringLiteral("s.csv"),
                                                 "chargerSerial,portName,portConnectorType\nC9,A,CCS1_AC\n"))
                     .errorCode,
                 0);
        QVERIFY(same.getChargers().isEmpty());

        // The rating is the one new value, and it is enough to produce a new revision.
        DallixDataImporter changed;
        QCOMPARE(changed
                     .getSiteMapsFromCsv(db.file(QStringLiteral("c.csv"),
                                                 "chargerSerial,portName,portConnectorType,chargerGfciRating\n"
                                                 "C9,A,CCS1_AC,0.03\n"))
                     .errorCode,
                 0);
        QCOMPARE(changed.save().errorCode, 0);
        const EvseCharger latest = handle.getEvseCharger(QStringLiteral("C9"));
        QCOMPARE(latest.chargerGfciRating, 0.03);
        QCOMPARE(latest.previousKey, stored.recordKey);
        // The modification number is carried over as it stands and not raised, while the reason
        // for the earlier revision is not copied to the new one.
        QCOMPARE(latest.modificationNum, 4);
        QVERIFY(latest.revReason.isEmpty());
    }

    // Saving is all or nothing: one charger that fails validation keeps the valid ones in the same
    // file from being written.
    void invalidChargerWritesNothing()
    {
        DallixDataImporter importer;
        QCOMPARE(importer
                     .getSiteMapsFromCsv(db.file(QStringLiteral("c.csv"),
                                                 "chargerSerial,portName,portConnectorType,chargerGfciRating\n"
                                                 "C1,A,CCS1_AC,0.5\nC2,A,CCS1_AC,\n"))
                     .errorCode,
                 0);
        // A rating of 0.5 passes the parser and is refused only by save, so a return code of 0
        // from the read does not promise that the data can be stored.
        const ErrorCodeString saved = importer.save();
        QCOMPARE(saved.errorCode, 4);
        // There is one entry, for C1; the empty rating of C2 is valid. The number in the message
        // counts from 1.
        QCOMPARE(importer.getErrorList().size(), 1);
        QVERIFY(importer.getErrorList().first().startsWith(QStringLiteral("Error on charger #1 with serial \"C1\" : ")));
        // C2 had no error of its own, yet it must not be in the database either.
        QVERIFY(DatabaseHandle(ImportTestDb::kelmDbPath()).getAllEvseChargerSerials().isEmpty());
    }

private:
    // Shared by all the tests: it supplies the CSV files as well as the database, and init resets
    // it between them.
    ImportTestDb db;
};

KELM_TEST_GUILESS_MAIN(TestDallixImport)
#include "tst_dalliximport.moc"
