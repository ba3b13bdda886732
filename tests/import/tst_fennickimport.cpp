/*
 * Checks the import of CTs and VTs from CSV: reading the file, merging its rows with each other
 * and with stored records, and saving. The usual path writes a CSV with ImportTestDb, reads it
 * with getTransformersFromCsv, calls save and then looks at the database through a DatabaseHandle.
 * The flag given to the importer selects CTs (true) or VTs (false). Reading reports a fault
 * through its result alone, whereas saving also fills an error list and counts, which matter
 * because its result can be 0 although some records failed. The database is reset before each test
 * function and data row.
 */
#include "ImportTestDb.h"

#include "import/CsvTemplate.h"
#include "import/FennickDataImporter.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// There is no line end here, so that tests can append further columns or a line end of their own.
const QByteArray ctRequired = "ctSerial,ctPriNoml,ctSecNoml,ctAccClass,ctBurdenClass,ctRatingFactor,ctMaxTestBurden";
// Ends with a line end, so rows follow directly. It is built from ctRequired and must stay below
// it, as these objects are initialized from top to bottom.
const QByteArray ctFull = ctRequired + ",ctModel,ctManufacturer,ctNotes,ctRetired\n";

// Writes each ratio as primary:secondary@index in list order, for example "100:5@0 200:5@1". One
// comparison thus covers the nominals, the order and the stored indexes.
QString ratios(const Ct& ct)
{
    QStringList out;
    for (const CtRatio& r : ct.ctRatios)
        out << QStringLiteral("%1:%2@%3").arg(r.priNoml).arg(r.secNoml).arg(r.ctRatioIndex);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestFennickImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(db.makeTemplate()); }
    // Runs before each data row too: both rows of mergeRows use serial X1, and the second must not
    // find the record of the first.
    void init() { QVERIFY(db.reset()); }

    // A row expects either an error or a first CT, and the other column stays empty. parseCts
    // takes its branch by the error column.
    void parseCts_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        // "serial|model|manufacturer|notes|retired|pri:sec|acc|burden|rf|maxBurden" of the first CT
        QTest::addColumn<QString>("first");

        QTest::newRow("missing last required")
            << QByteArray("ctSerial,ctPriNoml,ctSecNoml,ctAccClass,ctBurdenClass,ctRatingFactor\nX,1,5,0.3,0.2,4\n")
            << QStringLiteral("CSV file does not include required header of : ctMaxTestBurden") << QString();
        // Header names are compared exactly: neither this leading blank nor the capitals of the
        // next row are forgiven.
        QTest::newRow("serial with a blank")
            << QByteArray(" " + ctRequired + "\n") << QStringLiteral("CSV file does not include required header of : ctSerial")
            << QString();
        QTest::newRow("serial in capitals")
            << QByteArray(ctRequired).replace("ctSerial", "CTSERIAL") + "\n"
            << QStringLiteral("CSV file does not include required header of : ctSerial") << QString();
        // The comma inside the quotes belongs to the notes, so the line still has eleven fields.
        QTest::newRow("full row, quoted notes")
            << QByteArray(ctFull + "X1,600,5,0.3,0.2,4,1,Model A,Acme,\"left, right\",1\n") << QString()
            << QStringLiteral("X1|Model A|Acme|left, right|1|600:5|0.3|0.2|4|1");
        // Only the primary keeps its 0. The secondary becomes 5, the accuracy class 0.3, the
        // burden class 0.2, the rating factor 4 and the maximum burden 1.
        QTest::newRow("zero and empty replaced")
            << QByteArray(ctFull + "X2,0,0,,,0,,,,,0\n") << QString() << QStringLiteral("X2||||0|0:5|0.3|0.2|4|1");
        // "five" is no number and is replaced by 5 like a zero. "true" is no number either, so the
        // CT counts as not retired; the next row shows that a 2 does retire it.
        QTest::newRow("non-numeric secondary")
            << QByteArray(ctFull + "X3,100,five,0.6,B-0.1,2,0.5,,,,true\n") << QString()
            << QStringLiteral("X3||||0|100:5|0.6|B-0.1|2|0.5");
        QTest::newRow("retired 2") << QByteArray(ctFull + "X4,100,5,0.3,0.2,4,1,,,,2\n") << QString()
                                   << QStringLiteral("X4||||1|100:5|0.3|0.2|4|1");
        // Two trailing commas make nine fields under seven headers. That is accepted because the
        // surplus fields are empty; the next row fails because they hold text.
        QTest::newRow("empty extra fields kept out")
            << QByteArray(ctRequired + "\nX5,100,5,0.3,0.2,4,1,,\n") << QString()
            << QStringLiteral("X5||||0|100:5|0.3|0.2|4|1");
        QTest::newRow("a value past the header")
            << QByteArray(ctRequired + "\nX5,100,5,0.3,0.2,4,1,extra,more\n")
            << QStringLiteral("CSV file does not match expected format.  Line 2 has more columns than the header: "
                              "column 8 holds a value, and the header has 7. Please check your csv file's "
                              "formatting.")
            << QString();
        // Ten fields under eleven headers: even the optional last column may not be left out of a
        // row once the header names it.
        QTest::newRow("short row")
            << QByteArray(ctFull + "X1,600,5,0.3,0.2,4,1,A,B,C\n") << QStringLiteral(
                   "CSV file does not match expected format.  A row's column size is less than the header column "
                   "size. Please check your csv file's formatting. (line 2)")
            << QString();
        QTest::newRow("empty line") << QByteArray(ctRequired + "\nX1,600,5,0.3,0.2,4,1\n\nX2,600,5,0.3,0.2,4,1\n")
                                    << QStringLiteral("CSV file does not match expected format.  A row's column size "
                                                      "is less than the header column size. Please check your csv "
                                                      "file's formatting. (line 3)")
                                    << QString();
    }
    void parseCts()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        FennickDataImporter importer(true);
        const ErrorCodeString result = importer.getTransformersFromCsv(db.file(QStringLiteral("ct.csv"), csv));
        QCOMPARE(result.errorString, error);
        QCOMPARE(result.errorCode, error.isEmpty() ? 0 : 4);
        if (!error.isEmpty()) {
            QVERIFY(importer.getCts().isEmpty());
            return;
        }
        QCOMPARE(importer.getCts().size(), 1);
        const Ct& ct = importer.getCts().first();
        QCOMPARE(ct.ctRatios.size(), 1);
        const CtRatio& r = ct.ctRatios.first();
        // Joins the fields in the layout given at the "first" column, so one comparison covers all
        // ten values.
        const QString first = QStringList{ct.ctSerial, ct.ctModel, ct.ctManufacturer, ct.ctNotes,
                                          QString::number(ct.ctRetired),
                                          QStringLiteral("%1:%2").arg(r.priNoml).arg(r.secNoml), r.accClass,
                                          r.burdenClass, QString::number(r.ratingFactor),
                                          QString::number(r.maxTestBurden)}
                                  .join(QLatin1Char('|'));
        QTEST(first, "first");
        QVERIFY(!ct.isRef);
        // Reading assigns no key yet; a saved CT has one, as mergeRows shows.
        QCOMPARE(ct.recordKey, qint64(0));
    }

    void defaultedColumns()
    {
        FennickDataImporter cts(true);
        QCOMPARE(cts.getTransformersFromCsv(db.file(QStringLiteral("c.csv"), ctRequired + "\nX,1,5,0.3,0.2,4,1\n")).errorCode, 0);
        // Optional columns the header lacks are listed in header order with a text for the value
        // assumed. "[Blank]" is display text only: the model itself stays empty, as
        // mergeOverStoredReference shows.
        const QVector<QPair<QString, QString>> expected{{QStringLiteral("ctModel"), QStringLiteral("[Blank]")},
                                                        {QStringLiteral("ctManufacturer"), QStringLiteral("[Blank]")},
                                                        {QStringLiteral("ctNotes"), QStringLiteral("[Blank]")},
                                                        {QStringLiteral("ctRetired"), QStringLiteral("false")}};
        QCOMPARE(cts.getAssignedDefaults(), expected);

        FennickDataImporter vts(false);
        QCOMPARE(vts.getTransformersFromCsv(
                        db.file(QStringLiteral("v.csv"), "vtSerial,vtPriNoml,vtSecNoml,vtAccClass,vtBurdenClass,vtNotes\n"
                                                         "V1,480,0,,,n\n"))
                     .errorCode,
                 0);
        // The header names vtNotes, so three of the four optional columns are left and vtRetired
        // moves up to index 2.
        QCOMPARE(vts.getAssignedDefaults().size(), 3);
        QCOMPARE(vts.getAssignedDefaults().at(2), qMakePair(QStringLiteral("vtRetired"), QStringLiteral("false")));
        const Vt& vt = vts.getVts().first();
        // The row gives a secondary of 0 and two empty classes. A VT replaces them with 120, 0.3
        // and W, where a CT takes 5, 0.3 and 0.2.
        QCOMPARE(vt.vtRatios.first().secNoml, 120.0);
        QCOMPARE(vt.vtRatios.first().accClass, QStringLiteral("0.3"));
        QCOMPARE(vt.vtRatios.first().burdenClass, QStringLiteral("W"));
        QCOMPARE(vt.vtNotes, QStringLiteral("n"));
    }

    // Rows of one serial merge by description, then by nominals.
    void mergeRows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("ratios");
        // The third row repeats the nominals 100:5 and so replaces the first ratio. It keeps index
        // 0 and takes the new accuracy class 0.6, and no third ratio appears.
        QTest::newRow("same description")
            << QByteArray("X1,100,5,0.3,0.2,4,1,A,,,\nX1,200,5,0.3,0.2,4,1,A,,,\nX1,100,5,0.6,0.2,4,1,A,,,\n")
            << QStringLiteral("A") << QStringLiteral("100:5@0 200:5@1");
        // Model B differs from A, so the later row starts the CT afresh: the 100:5 ratio is
        // dropped and 200:5 gets index 0.
        QTest::newRow("other description replaces")
            << QByteArray("X1,100,5,0.3,0.2,4,1,A,,,\nX1,200,5,0.3,0.2,4,1,B,,,\n") << QStringLiteral("B")
            << QStringLiteral("200:5@0");
    }
    void mergeRows()
    {
        QFETCH(QByteArray, rows);
        FennickDataImporter importer(true);
        QCOMPARE(importer.getTransformersFromCsv(db.file(QStringLiteral("c.csv"), ctFull + rows)).errorCode, 0);
        QCOMPARE(importer.save().errorCode, 0);
        QVERIFY(importer.getErrorList().isEmpty());
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        const Ct saved = handle.getCt(QStringLiteral("X1"));
        QVERIFY(saved.recordKey != 0);
        QTEST(saved.ctModel, "model");
        QTEST(ratios(saved), "ratios");
        // Ratios refer to their CT by key, so each one must carry the key the CT was given for
        // saving.
        for (const CtRatio& r : saved.ctRatios)
            QCOMPARE(r.ctKey, saved.recordKey);
        if (QTest::currentDataTag() == QLatin1String("same description"))
            QCOMPARE(saved.ctRatios.first().accClass, QStringLiteral("0.6"));
        // The rows are merged before anything is written, so even the replaced description leaves
        // no earlier revision to point to.
        QCOMPARE(saved.previousKey, qint64(0));
    }

    // A stored reference CT keeps its flag, default tap, revision count and
    // what its ratios hold beyond the file's columns; the new revision names
    // the stored one.
    void mergeOverStoredReference()
    {
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        Ct stored;
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.insertedBy = QStringLiteral("me");
        // Dated a day back, so that the revision written by the import is clearly the later one.
        stored.insertedDateTime = QDateTime::currentDateTime().addDays(-1);
        stored.ctSerial = QStringLiteral("REF1");
        stored.ctModel = QStringLiteral("Old model");
        stored.isRef = true;
        stored.modificationNum = 3;
        stored.ctDefaultRatioIndex = 1;
        // A new ratio starts with secondary 5 and index 0, so only the primaries and the second
        // index need setting.
        stored.ctRatios = {CtRatio(), CtRatio()};
        stored.ctRatios[0].priNoml = 100;
        stored.ctRatios[0].minBurdenClass = QStringLiteral("B-0.1");
        stored.ctRatios[1].priNoml = 200;
        stored.ctRatios[1].ctRatioIndex = 1;
        for (CtRatio& r : stored.ctRatios)
            r.ctKey = stored.recordKey;
        QCOMPARE(handle.saveCt(stored).errorCode, 0);

        // No ctModel column: the description's model becomes blank.
        const QString path = db.file(QStringLiteral("c.csv"), ctRequired + "\nREF1,300,5,0.3,0.2,4,1\nREF1,100,5,0.6,0.2,4,1\n");
        FennickDataImporter importer(true);
        QCOMPARE(importer.getTransformersFromCsv(path).errorCode, 0);
        QCOMPARE(importer.save().errorCode, 0);
        QVERIFY(importer.getErrorList().isEmpty());

        const Ct saved = handle.getCt(QStringLiteral("REF1"));
        QVERIFY(saved.recordKey != stored.recordKey);
        QCOMPARE(saved.previousKey, stored.recordKey);
        QVERIFY(saved.isRef);
        QCOMPARE(saved.ctDefaultRatioIndex, 1);
        QCOMPARE(saved.modificationNum, 3);
        QCOMPARE(saved.ctModel, QString());
        // The file's 100:5 row meets a stored ratio and updates it at index 0. 200:5 is absent
        // from the file but stays, and 300:5 is new and takes index 2, although it comes first in
        // the file.
        QCOMPARE(ratios(saved), QStringLiteral("100:5@0 200:5@1 300:5@2"));
        QCOMPARE(saved.ctRatios.at(0).accClass, QStringLiteral("0.6"));
        // The CSV has no column for the minimum burden class, so the updated ratio must carry it
        // over from the stored one.
        QCOMPARE(saved.ctRatios.at(0).minBurdenClass, QStringLiteral("B-0.1"));
        for (const CtRatio& r : saved.ctRatios)
            QCOMPARE(r.ctKey, saved.recordKey);

        // The same file again changes nothing.
        const int rows = handle.getNumTableRecords(QStringLiteral("Ct"));
        FennickDataImporter again(true);
        QCOMPARE(again.getTransformersFromCsv(path).errorCode, 0);
        QCOMPARE(again.save().errorCode, 0);
        QCOMPARE(handle.getNumTableRecords(QStringLiteral("Ct")), rows);
    }

    // A stored list may skip indexes (an instrument's, or one with a ratio
    // removed): a replaced ratio keeps its index, a new one takes the next
    // free one.
    void ratioIndexesAfterAGap()
    {
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        Ct stored;
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.insertedDateTime = QDateTime::currentDateTime().addDays(-1);
        stored.ctSerial = QStringLiteral("GAP1");
        stored.ctRatios = {CtRatio(), CtRatio()};
        stored.ctRatios[0].priNoml = 100;
        stored.ctRatios[1].priNoml = 200;
        // The stored indexes are 0 and 2. Numbering a new ratio by the list size would give 2
        // again and clash with 200:5.
        stored.ctRatios[1].ctRatioIndex = 2;
        for (CtRatio& r : stored.ctRatios)
            r.ctKey = stored.recordKey;
        QCOMPARE(handle.saveCt(stored).errorCode, 0);

        FennickDataImporter importer(true);
        QCOMPARE(importer.getTransformersFromCsv(
                         db.file(QStringLiteral("c.csv"), ctRequired + "\nGAP1,300,5,0.3,0.2,4,1\nGAP1,200,5,0.6,0.2,4,1\n"))
                     .errorCode,
                 0);
        QCOMPARE(importer.save().errorCode, 0);
        const Ct saved = handle.getCt(QStringLiteral("GAP1"));
        QCOMPARE(saved.previousKey, stored.recordKey);
        // 200:5 is updated in place and keeps index 2. 300:5 gets 3, one above the highest index
        // in use; the gap at 1 is not filled.
        QCOMPARE(ratios(saved), QStringLiteral("100:5@0 200:5@2 300:5@3"));
        QCOMPARE(saved.ctRatios.at(1).accClass, QStringLiteral("0.6"));
    }

    // Two ratios of one index pass the record check (instruments send such
    // records), but an import refuses to store them and says why.
    void sharedRatioIndexRefused_data()
    {
        QTest::addColumn<bool>("isCt");
        QTest::newRow("CT") << true;
        QTest::newRow("VT") << false;
    }
    void sharedRatioIndexRefused()
    {
        QFETCH(bool, isCt);
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        const qint64 key = DatabaseHandle::generateRecordKey();
        const QDateTime stamp = QDateTime::currentDateTime().addDays(-1);
        QByteArray file;
        if (isCt) {
            Ct stored;
            stored.recordKey = key;
            stored.insertedDateTime = stamp;
            stored.ctSerial = QStringLiteral("TWIN");
            stored.ctRatios = {CtRatio(), CtRatio()};
            // Neither ratio is given an index, so both stay at the initial 0.
            stored.ctRatios[0].priNoml = 100;
            stored.ctRatios[1].priNoml = 200;
            for (CtRatio& r : stored.ctRatios)
                r.ctKey = key;
            // The record passes validation and the direct save, so the refusal further down comes
            // from the import and not from storing such a record as such.
            QCOMPARE(stored.validate(true).errorCode, 0);
            QCOMPARE(handle.saveCt(stored).errorCode, 0);
            // The new 300:5 row is not part of the clash. The import fails over the two ratios
            // already stored, and the message has to name those.
            file = ctRequired + "\nTWIN,300,5,0.3,0.2,4,1\n";
        } else {
            Vt stored;
            stored.recordKey = key;
            stored.insertedDateTime = stamp;
            stored.vtSerial = QStringLiteral("TWIN");
            stored.vtRatios = {VtRatio(), VtRatio()};
            stored.vtRatios[0].priNoml = 100;
            stored.vtRatios[1].priNoml = 200;
            for (VtRatio& r : stored.vtRatios)
                r.vtKey = key;
            QCOMPARE(stored.validate(true).errorCode, 0);
            QCOMPARE(handle.saveVt(stored).errorCode, 0);
            file = "vtSerial,vtPriNoml,vtSecNoml,vtAccClass,vtBurdenClass\nTWIN,300,120,0.3,W\n";
        }

        FennickDataImporter importer(isCt);
        QCOMPARE(importer.getTransformersFromCsv(db.file(QStringLiteral("t.csv"), file)).errorCode, 0);
        const ErrorCodeString result = importer.save();
        QCOMPARE(result.errorCode, 4);
        QVERIFY2(result.errorString.contains(QLatin1String("share the index 0")), qPrintable(result.errorString));
        QCOMPARE(importer.getErrorList().size(), 1);
        const QString error = importer.getErrorList().first();
        // The CT or VT is numbered from 1, and the serial is quoted so that the user can find it
        // in the file.
        QVERIFY2(error.startsWith(QLatin1String(isCt ? "Error on CT #1 with serial \"TWIN\" : "
                                                     : "Error on VT #1 with serial \"TWIN\" : ")),
                 qPrintable(error));
        QVERIFY2(error.contains(QLatin1String(isCt ? "100:5 and 200:5" : "100:120 and 200:120")), qPrintable(error));
        // The record found for the serial still has its old key, so the refused import has
        // replaced nothing.
        QCOMPARE(isCt ? handle.getCt(QStringLiteral("TWIN")).recordKey : handle.getVt(QStringLiteral("TWIN")).recordKey,
                 key);
    }

    void storedVtKeepsRevisionCount()
    {
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        Vt stored;
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.insertedDateTime = QDateTime::currentDateTime().addDays(-1);
        stored.vtSerial = QStringLiteral("V1");
        stored.isRef = true;
        stored.modificationNum = 2;
        // A new Vt already holds one ratio, which is edited here in place.
        stored.vtRatios.first().priNoml = 480;
        stored.vtRatios.first().vtKey = stored.recordKey;
        QCOMPARE(handle.saveVt(stored).errorCode, 0);

        FennickDataImporter importer(false);
        QCOMPARE(importer.getTransformersFromCsv(db.file(QStringLiteral("v.csv"),
                                                         "vtSerial,vtPriNoml,vtSecNoml,vtAccClass,vtBurdenClass\n"
                                                         "V1,240,120,0.3,W\n"))
                     .errorCode,
                 0);
        QCOMPARE(importer.save().errorCode, 0);
        const Vt saved = handle.getVt(QStringLiteral("V1"));
        QCOMPARE(saved.modificationNum, 2);
        QCOMPARE(saved.previousKey, stored.recordKey);
        // The stored 480 ratio stays first and the file's 240 is added behind it with index 1. The
        // merge does not sort by primary.
        QCOMPARE(saved.vtRatios.size(), 2);
        QCOMPARE(saved.vtRatios.at(1).vtRatioIndex, 1);
    }

    void blankSerialSavesNothing()
    {
        FennickDataImporter importer(true);
        QCOMPARE(importer.getTransformersFromCsv(db.file(QStringLiteral("c.csv"),
                                                         ctRequired + "\nA1,100,5,0.3,0.2,4,1\n,100,5,0.3,0.2,4,1\n"))
                     .errorCode,
                 0);
        const ErrorCodeString result = importer.save();
        QCOMPARE(result.errorCode, 4);
        // One invalid CT stops its whole batch: A1 is valid, yet the check at the end finds no
        // serial stored.
        QVERIFY(result.errorString.contains(QLatin1String("ctSerialNum should not be empty!")));
        QCOMPARE(importer.getErrorList().size(), 1);
        // The blank serial is on the second row but is reported as #1, because the CTs are
        // numbered in serial order and an empty text sorts before "A1".
        QVERIFY(importer.getErrorList().first().startsWith(QLatin1String("Error on CT #1 with serial \"\" : ")));
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        QVERIFY(handle.getAllCtSerials().isEmpty());
    }

    // 2,500 new CTs go in batches of 1000 (serial order), each all or
    // nothing: a refused row in the second batch loses only that batch.
    void batches()
    {
        QByteArray csv = ctRequired + "\n";
        for (int i = 0; i < 2500; ++i)
            csv += QStringLiteral("S%1,100,5,0.3,0.2,4,1\n").arg(2499 - i, 4, 10, QLatin1Char('0')).toLatin1();
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        // The trigger lets the database itself refuse S1500, in the middle of the second batch,
        // when 500 of its rows are already inserted.
        QCOMPARE(handle.querySqlite3(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Ct WHEN NEW.ctSerial = "
                                                    "'S1500' BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
                                     nullptr)
                     .errorCode,
                 0);
        FennickDataImporter importer(true);
        QCOMPARE(importer.getTransformersFromCsv(db.file(QStringLiteral("c.csv"), csv)).errorCode, 0);
        QCOMPARE(importer.getCts().size(), 2500);
        // Expected warnings must be announced before the call that logs them. Each one also has to
        // appear, otherwise QtTest fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("querySqlite3.*refused$")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("saveCt.*refused$")));
        // The 0 comes from the third batch and hides the failure of the second, so a caller has to
        // look at the error list or the counts as well.
        QCOMPARE(importer.save().errorCode, 0); // the last batch's result
        QCOMPARE(importer.getErrorList().size(), 1);
        QVERIFY(importer.getErrorList().first().startsWith(QLatin1String("Error encountered while saving: ")));
        // Batches one and three give 1,000 + 500 saved. The failed 1,000 include the 999 rows that
        // were only lost along with S1500.
        QCOMPARE(importer.getCounts().text(), QStringLiteral("Saved 1,500; already stored 0; failed 1,000"));
        const QStringList serials = handle.getAllCtSerials();
        QCOMPARE(serials.size(), 1500);
        // These serials lie at the batch borders: S0999 and S2000 are stored, while S1000 and
        // S1999 are gone with their batch.
        QVERIFY(serials.contains(QStringLiteral("S0999")));
        QVERIFY(!serials.contains(QStringLiteral("S1000")));
        QVERIFY(!serials.contains(QStringLiteral("S1999")));
        QVERIFY(serials.contains(QStringLiteral("S2000")));
        QVERIFY(serials.contains(QStringLiteral("S2499")));
    }

    void templates_data()
    {
        QTest::addColumn<bool>("isCt");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("vt required") << false << false << QByteArray("vtSerial,vtPriNoml,vtSecNoml,vtAccClass,vtBurdenClass");
        QTest::newRow("vt all") << false << true
                                << QByteArray("vtSerial,vtPriNoml,vtSecNoml,vtAccClass,vtBurdenClass,vtModel,"
                                              "vtManufacturer,vtNotes,vtRetired");
        QTest::newRow("ct required") << true << false << ctRequired;
        // A template ends without a line end, so the one at the end of ctFull is cut off.
        QTest::newRow("ct all") << true << true << ctFull.left(ctFull.size() - 1);
    }
    void templates()
    {
        QFETCH(bool, isCt);
        QFETCH(bool, all);
        const QString path = db.dir.filePath(QStringLiteral("template.csv"));
        // The chooser stands in for the file dialog and returns a fixed path. The path is captured
        // by value, as the importer calls the function later.
        CsvTemplate::setChooser([path](const QString&, const QString&) { return path; });
        // Starts as true, so the check below proves that a successful run sets it to false.
        bool cancelled = true;
        QVERIFY(FennickDataImporter(isCt).generateCsvTemplate(all, cancelled));
        QVERIFY(!cancelled);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTEST(file.readAll(), "text");

        // An empty path means that the user cancelled. That is no failure: the call still returns
        // true, and only the flag tells the difference.
        CsvTemplate::setChooser([](const QString&, const QString&) { return QString(); });
        QVERIFY(FennickDataImporter(isCt).generateCsvTemplate(all, cancelled));
        QVERIFY(cancelled);
        // The chooser is set through the class and would outlive this test, so it is cleared at
        // the end.
        CsvTemplate::setChooser(nullptr);
    }

private:
    ImportTestDb db;
};

// No test here opens a window, since the template test replaces the file chooser, so a main
// without a GUI is enough.
KELM_TEST_GUILESS_MAIN(TestFennickImport)
#include "tst_fennickimport.moc"
