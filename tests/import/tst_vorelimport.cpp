/*
 * Feeds small CSV texts to VorelDataImporter and checks first what it reads, then what it stores
 * in a SQLite database. getMetersFromCsv() fills the importer's meters and its lists of assigned
 * defaults; save() then compares those meters with the stored ones, writes what is new or changed,
 * and fills the counts and the error list. A DatabaseHandle on the same database file checks the
 * stored rows independently. The database is reset before each test, because many checks expect
 * exact row counts. The template chooser and the writer wait are set through static functions, so
 * the tests that change them also put them back.
 */
#include "ImportTestDb.h"

#include "import/CsvTemplate.h"
#include "import/ImportControl.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "import/VorelDataImporter.h"
#include "support/TestMain.h"

#include <QScopeGuard>
#include <sqlite3.h>
#include <QtTest>

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it supplies the rows for the slot that shares its name.
class TestVorelImport : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. If it fails, Qt Test runs none of them, so no test works without
    // the template.
    void initTestCase() { QVERIFY(db.makeTemplate()); }
    // Qt Test calls this before each test function and again before each data row. Without it,
    // serials such as S0 from one test would count as already stored in the next.
    void init() { QVERIFY(db.reset()); }

    // Rows of input and expected result. An empty error means the file must be accepted and yield
    // exactly one meter, M1, with the given form, base and notes. When an error is given, the last
    // three columns are only fillers that parse() does not read.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("notes");

        // Columns are found by header name, not by position: the form comes first here and is
        // still read as 2 with base S.
        QTest::newRow("header order") << QByteArray("meterForm,meterSerialNumber\n2S,M1\n") << QString() << 2
                                      << QStringLiteral("S") << QString();
        // The blank stays part of the header name, so " meterForm" does not match the required
        // "meterForm".
        QTest::newRow("blank after comma")
            << QByteArray("meterSerialNumber, meterForm\nM1,2S\n")
            << QStringLiteral("CSV file does not include required header of : meterForm") << 0 << QString() << QString();
        // With both required headers absent, the serial number is the one reported.
        QTest::newRow("empty file") << QByteArray()
                                    << QStringLiteral("CSV file does not include required header of : meterSerialNumber")
                                    << 0 << QString() << QString();
        QTest::newRow("empty line")
            << QByteArray("meterSerialNumber,meterForm\nM1,2S\n\nM2,2S\n")
            << QStringLiteral("CSV file does not match expected format.  A row's column size is less than the header "
                              "column size. Please check your csv file's formatting. (line 3)")
            << 0 << QString() << QString();
        // At the end of the file a blank line is accepted, here with CRLF line ends.
        QTest::newRow("empty last line") << QByteArray("meterSerialNumber,meterForm\r\nM1,2S\r\n\r\n") << QString()
                                         << 2 << QStringLiteral("S") << QString();
        // The two rows are not neighbours, so comparing each row only with the one before it would
        // miss the pair. The whole file is refused, M2 included.
        QTest::newRow("one serial on two rows")
            << QByteArray("meterSerialNumber,meterForm\nDUP2-1,2S\nM2,2S\nDUP2-1,2S\n")
            << QStringLiteral("CSV file names the meter serial \"DUP2-1\" on two rows (lines 2 and 4). Please keep "
                              "one row per meter.")
            << 0 << QString() << QString();
        QTest::newRow("12 with base K") << QByteArray("meterSerialNumber,meterForm,meterBase\nM1,12,K\n") << QString()
                                        << 12 << QStringLiteral("K") << QString();
        // The digits before the letters give form 9, and the S written in the form wins over the A
        // in the meterBase column.
        QTest::newRow("9SE") << QByteArray("meterSerialNumber,meterForm,meterBase\nM1,9SE,A\n") << QString() << 9
                             << QStringLiteral("S") << QString();
        // The text does not start with a digit, so the form becomes 0. The file is still accepted.
        QTest::newRow("S9") << QByteArray("meterSerialNumber,meterForm\nM1,S9\n") << QString() << 0
                            << QStringLiteral("S") << QString();
        // The form must become 0 here. Kept in 8 bits, 265 would turn into 9 (265 - 256) and pass
        // for a real form.
        QTest::newRow("265S") << QByteArray("meterSerialNumber,meterForm\nM1,265S\n") << QString() << 0
                              << QStringLiteral("S") << QString();
        QTest::newRow("quoted comma") << QByteArray("meterSerialNumber,meterForm,meterNotes\nM1,2S,\"a, b\"\n")
                                      << QString() << 2 << QStringLiteral("S") << QStringLiteral("a, b");
        // Inside a quoted field two quote marks stand for one, and the comma after them still
        // belongs to the field.
        QTest::newRow("doubled quote")
            << QByteArray("meterSerialNumber,meterNotes,meterForm\nM1,\"say \"\"hi\"\", ok\",2S\n") << QString() << 2
            << QStringLiteral("S") << QStringLiteral("say \"hi\", ok");
        // In the file this is a single backslash followed by the letter n. The two characters must
        // stay as they are and not turn into a line break.
        QTest::newRow("backslash n kept") << QByteArray("meterSerialNumber,meterForm,meterNotes\r\nM1,2S,D:\\notes\r\n")
                                          << QString() << 2 << QStringLiteral("S") << QStringLiteral("D:\\notes");
        // Surplus fields are refused as soon as one holds a value. The message names the first
        // such column, 3, although column 4 is filled too.
        QTest::newRow("a value past the header")
            << QByteArray("meterSerialNumber,meterForm\nM1,2S,x,y\n")
            << QStringLiteral("CSV file does not match expected format.  Line 2 has more columns than the header: "
                              "column 3 holds a value, and the header has 2. Please check your csv file's "
                              "formatting.")
            << 0 << QString() << QString();
        // Unlike a blank in a header name, a blank before an opening quote is dropped, so the
        // quotes still protect the comma.
        QTest::newRow("blank before a quoted comma")
            << QByteArray("meterSerialNumber,meterNotes,meterForm\nM1, \"Acme, Inc.\",2S\n") << QString() << 2
            << QStringLiteral("S") << QStringLiteral("Acme, Inc.");
        // Small forms of files that once filled memory: a row of many commas,
        // a header of very many columns; and a NUL, named as such.
        const QByteArray header("meterSerialNumber,meterForm\n");
        // Two fields and 16 commas make 18 fields, the most that a header of 2 columns allows. The
        // surplus fields are empty, so they are ignored.
        QTest::newRow("16 fields more than the header") << header + "M1,2S" + QByteArray(16, ',') + "\n" << QString()
                                                       << 2 << QStringLiteral("S") << QString();
        // All surplus fields are empty, but there are far more than 16 of them. The message gives
        // the limit, 2 + 16 = 18, and not the real number of fields.
        QTest::newRow("a row of many commas")
            << header + "M1,2S\nM2,2S" + QByteArray(100000, ',') + "\nM3,2S\n"
            << QStringLiteral("CSV file does not match expected format.  Line 3 has more than 18 columns; the header "
                              "has 2. Please check your csv file's formatting.")
            << 0 << QString() << QString();
        // Taking off the header's line end lets a third column be added. The 100 commas are in
        // quotes, so the row has three fields and stays below the limit of 3 + 16.
        QTest::newRow("quoted commas are one field")
            << header.left(header.size() - 1) + ",meterNotes\nM1,2S,\"" + QByteArray(100, ',') + "\"\n" << QString() << 2
            << QStringLiteral("S") << QString(100, QLatin1Char(','));
        // Two named columns and 1022 columns called x make 1024, the widest header that is
        // accepted. The repeated name x is no error.
        const QByteArray wide = "meterSerialNumber,meterForm" + QByteArray(",x").repeated(1022);
        QTest::newRow("a header of 1024 columns") << wide + "\nM1,2S" + QByteArray(1022, ',') + "\n" << QString() << 2
                                                 << QStringLiteral("S") << QString();
        // The header is refused for its width before its short data row matters; that row alone
        // would give a different message.
        QTest::newRow("a header of very many columns")
            << wide + QByteArray(",x").repeated(100000) + "\nM1,2S\n"
            << QStringLiteral("CSV file does not match expected format.  The header (line 1) has more than 1024 "
                              "columns. Please check your csv file's formatting.")
            << 0 << QString() << QString();
        // The NUL is added as a one-byte QByteArray, because appending a plain C string would stop
        // at the NUL and leave it out.
        QTest::newRow("a NUL in a row")
            << header + "M1,2S\nM2," + QByteArray(1, '\0') + "2S\n"
            << QStringLiteral("CSV file does not match expected format.  Line 3 holds a NUL character. Please check "
                              "your csv file's formatting.")
            << 0 << QString() << QString();
        // Code that treats the field as a C string would see a valid "2S" here and miss the NUL,
        // so the end of the last field needs its own row.
        QTest::newRow("a NUL in the last field")
            << header + "M1,2S" + QByteArray(1, '\0') + "\n"
            << QStringLiteral("CSV file does not match expected format.  Line 2 holds a NUL character. Please check "
                              "your csv file's formatting.")
            << 0 << QString() << QString();
    }
    // Writes the row's bytes to a file, imports it and compares the outcome. A refused file must
    // leave no trace in the importer: both the meters and the assigned defaults have to be empty,
    // even if good rows came before the bad one.
    void parse()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        VorelDataImporter importer;
        const ErrorCodeString result = importer.getMetersFromCsv(db.file(QStringLiteral("m.csv"), csv));
        QCOMPARE(result.errorString, error);
        if (!error.isEmpty()) {
            QCOMPARE(result.errorCode, 4);
            QVERIFY(importer.getMeters().isEmpty());
            QVERIFY(importer.getAssignedDefaults().isEmpty());
            return;
        }
        QCOMPARE(importer.getMeters().size(), 1);
        const Meter& m = importer.getMeters().first();
        QCOMPARE(m.meterSerial, QStringLiteral("M1"));
        // QTEST compares the value with the data column of that name in the current row, so these
        // columns need no QFETCH.
        QTEST(m.meterForm, "form");
        QTEST(m.meterBase, "base");
        QTEST(m.meterNotes, "notes");
    }

    // Columns that the file lacks are filled from the preset of the meter's form, and each one is
    // listed as a pair of header name and text.
    void presetAndDefaults()
    {
        VorelDataImporter importer;
        QCOMPARE(importer.getMetersFromCsv(db.file(QStringLiteral("m.csv"), "meterSerialNumber,meterForm\nM1,2S\n"))
                     .errorCode,
                 0);
        const Meter m = importer.getMeters().first();
        QCOMPARE(m.meterVoltage, Meter(2).meterVoltage);
        // The full template in templates() has 23 columns. This file gives two of them, which
        // leaves 21 assigned. meterBase is among them, although "2S" already names the base.
        QCOMPARE(importer.getAssignedDefaults().size(), 21);
        QCOMPARE(importer.getAssignedDefaults().first(), qMakePair(QStringLiteral("meterBase"), QStringLiteral("S")));
        QVERIFY(importer.getAssignedDefaults().contains(
            qMakePair(QStringLiteral("meterVoltage"), QStringLiteral("120"))));
    }

    // What the meters of a file get for its absent columns, as their forms
    // give it: forms with equal values share a row; the rest is one list.
    void defaultsByForm_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("formKeys");
        QTest::addColumn<QStringList>("rows"); // forms, then values, joined by "|"
        QTest::addColumn<int>("common");
        QTest::addColumn<bool>("baseListed");
        // Of 23 columns the file gives 3, which leaves 20: four that depend on the form and 16
        // common ones. The rows are ordered by form number, not as in the file, and form 2 appears
        // once although two meters have it. Forms 12 and 13 share a row because all four values
        // agree. A3 gives its form as a bare 9, so the base default S is listed.
        QTest::newRow("three groups")
            << QByteArray("meterSerialNumber,meterForm,meterKh\nA1,2S,7.2\nA2,13S,1\nA3,9,1\nA4,12S,1\nA5,2S,1\n")
            << QStringList{"meterVoltage", "meterKt", "meterClass", "meterTA"}
            << QStringList{"2|240|7.2|200|30", "9|120|1.8|20|2.5", "12,13|120|14.4|200|30"} << 16 << true;
        // Seven columns are given, which leaves 16. The base comes from "2S" and is not listed
        // here, so 15 are common; getAssignedDefaults() does list it for such a file.
        QTest::newRow("every base given, form columns present")
            << QByteArray("meterSerialNumber,meterForm,meterVoltage,meterKh,meterKt,meterClass,meterTA\n"
                          "A1,2S,1,1,1,1,1\n")
            << QStringList() << QStringList() << 15 << false;
    }

    void defaultsByForm()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, formKeys);
        QFETCH(QStringList, rows);
        QFETCH(int, common);
        QFETCH(bool, baseListed);
        VorelDataImporter importer;
        QCOMPARE(importer.getMetersFromCsv(db.file(QStringLiteral("m.csv"), csv)).errorCode, 0);
        const MeterFormDefaults& d = importer.getFormDefaults();
        QCOMPARE(d.formKeys, formKeys);
        QStringList shown;
        // Flattens each row into one text, such as "12,13|120|14.4|200|30", so that one comparison
        // covers the order of the rows, their forms and their values.
        for (const MeterFormDefaults::FormRow& row : d.rows) {
            QStringList forms;
            for (int f : row.forms)
                forms << QString::number(f);
            shown << (QStringList{forms.join(',')} + row.values).join('|');
        }
        QCOMPARE(shown, rows);
        QCOMPARE(d.common.size(), common);
        QCOMPARE(d.common.contains(qMakePair(QStringLiteral("meterBase"), QStringLiteral("S"))), baseListed);
        QVERIFY(d.common.contains(qMakePair(QStringLiteral("meterAccuracyClass"), QStringLiteral("1"))));
        // What the notice states is what the meters got.
        for (const Meter& m : importer.getMeters()) {
            // Only a class that the file left out comes from the form. In the second data row the
            // file sets the class to 1, which need not agree with the preset.
            if (formKeys.contains(QStringLiteral("meterClass")))
                QCOMPARE(m.meterClass, Meter(m.meterForm).meterClass);
        }
    }

    void flags_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("value");
        // A flag is true for a number other than zero, negative numbers included.
        for (const char* t : {"1", "2", "-1"})
            QTest::newRow(t) << QString::fromLatin1(t) << true;
        // Words are not numbers, so even "true" and "yes" give false. The empty field gets a row
        // name of its own, since its text cannot serve as one.
        for (const char* f : {"0", "", "true", "yes"})
            QTest::newRow(*f ? f : "empty") << QString::fromLatin1(f) << false;
    }
    void flags()
    {
        QFETCH(QString, field);
        VorelDataImporter importer;
        // The comma at the end leaves meterVoltage present but empty. Such a field is read as 0
        // and does not get the form's default, which would be 240 for form 2.
        const QByteArray csv = "meterSerialNumber,meterForm,meterHasKYZ,meterVoltage\nM1,2S," + field.toUtf8() + ",\n";
        QCOMPARE(importer.getMetersFromCsv(db.file(QStringLiteral("m.csv"), csv)).errorCode, 0);
        QTEST(importer.getMeters().first().hasKYZ, "value");
        QCOMPARE(importer.getMeters().first().meterVoltage, 0.0);
    }

    // The second line is 17 MiB long and has no line end, so a reader that waits for one would
    // have to hold all of it. The import must stop with an error that names the 16 MiB limit.
    void oversizedLineRefused()
    {
        QByteArray csv("meterSerialNumber,meterForm\nM1,");
        csv += QByteArray(int(17 * 1024 * 1024), 'x');
        VorelDataImporter importer;
        const ErrorCodeString result = importer.getMetersFromCsv(db.file(QStringLiteral("big.csv"), csv));
        QCOMPARE(result.errorCode, 4);
        QVERIFY(result.errorString.contains(QLatin1String("16 MiB")));
        QVERIFY(importer.getMeters().isEmpty());
    }

    void oversizedFileRefused()
    {
        const QString path = db.file(QStringLiteral("huge.csv"), "meterSerialNumber,meterForm\n");
        QFile f(path);
        // The file grows by zero bytes without any line break, so it also breaks the rules on NULs
        // and line length. The expected message is the one about the file's size, which must
        // therefore come first.
        QVERIFY(f.resize(qint64(257) * 1024 * 1024)); // sparse
        VorelDataImporter importer;
        const ErrorCodeString result = importer.getMetersFromCsv(path);
        QCOMPARE(result.errorCode, 4);
        QVERIFY(result.errorString.contains(QLatin1String("256 MiB")));
        QFile::remove(path);
    }

    // A second import of the same file finds every meter stored: no error,
    // and the counts say so.
    void reimportCountsStored()
    {
        QByteArray csv("meterSerialNumber,meterForm\n");
        // 2500 meters take more than one batch of 1000, so the counts must add up across batches.
        for (int i = 0; i < 2500; ++i)
            csv += "S" + QByteArray::number(i) + ",2S\n";
        const QString path = db.file(QStringLiteral("many.csv"), csv);
        {
            VorelDataImporter importer;
            QCOMPARE(importer.getMetersFromCsv(path).errorCode, 0);
            const ErrorCodeString saved = importer.save();
            QCOMPARE(saved.errorCode, 0);
            QVERIFY(importer.getErrorList().isEmpty());
            QCOMPARE(importer.getCounts().text(), QStringLiteral("Saved 2,500; already stored 0; failed 0"));
        }
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        QCOMPARE(handle.getAllMeterSerials().size(), 2500);

        VorelDataImporter again;
        QCOMPARE(again.getMetersFromCsv(path).errorCode, 0);
        const ErrorCodeString saved = again.save();
        QCOMPARE(saved.errorCode, 0);
        QVERIFY(again.getErrorList().isEmpty());
        QCOMPARE(again.getCounts().text(), QStringLiteral("Saved 0; already stored 2,500; failed 0"));
        // This counts stored revisions, not just serials. A second revision of an unchanged meter
        // would raise it above 2500.
        QCOMPARE(handle.getNumTableRecords(QStringLiteral("Meter")), 2500);
    }

    // After a cut-off: the stored part of the file counts as stored, the
    // rest is saved, the changed row becomes a new revision. The progress
    // counts the stored meters as they are compared, before any batch is
    // saved, and the new ones as their batches are saved.
    void partlyStoredFile()
    {
        QByteArray csv("meterSerialNumber,meterForm\n");
        for (int i = 0; i < 1200; ++i)
            csv += "S" + QByteArray::number(i) + ",2S\n";
        {
            VorelDataImporter first;
            QCOMPARE(first.getMetersFromCsv(db.file(QStringLiteral("part.csv"), csv)).errorCode, 0);
            QCOMPARE(first.save().errorCode, 0);
        }
        // The match starts at the S, so S17 or S107 is not touched and exactly one stored meter
        // changes.
        csv.replace("S7,2S\n", "S7,12S\n");
        for (int i = 1200; i < 1500; ++i)
            csv += "S" + QByteArray::number(i) + ",2S\n";
        VorelDataImporter whole;
        QCOMPARE(whole.getMetersFromCsv(db.file(QStringLiteral("whole.csv"), csv)).errorCode, 0);
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        ImportControl control;
        QVector<QPair<int, int>> reports;
        QVector<int> storedAt;
        // Besides the progress, this records how many rows a second connection can see at that
        // moment, which shows whether a report came before or after a batch was written.
        control.onProgress = [&](int done, int total) {
            reports.append({done, total});
            storedAt.append(handle.getNumTableRecords(QStringLiteral("Meter")));
        };
        QCOMPARE(whole.save(&control).errorCode, 0);
        QCOMPARE(reports, (QVector<QPair<int, int>>{{1000, 1500}, {1200, 1500}, {1500, 1500}}));
        // The first two reports find the 1200 rows of the first import. The last one finds 301
        // more: 300 new meters and a second revision of S7, whose old row stays.
        QCOMPARE(storedAt, (QVector<int>{1200, 1200, 1501}));
        QVERIFY(whole.getErrorList().isEmpty());
        QCOMPARE(whole.getCounts().saved, 301);
        // All 1200 stored meters except S7 are unchanged.
        QCOMPARE(whole.getCounts().alreadyStored, 1199);
        QCOMPARE(whole.getCounts().failed, 0);
        // Both revisions of S7 are in the table, and getMeter() must return the newer one.
        QCOMPARE(handle.getMeter(QStringLiteral("S7")).meterForm, 12);
        QCOMPARE(handle.getNumTableRecords(QStringLiteral("Meter")), 1501);
    }

    // A cancel seen after the first batch keeps that batch whole and writes
    // nothing more; progress goes in meters of the file.
    void cancelAfterFirstBatch()
    {
        QByteArray csv("meterSerialNumber,meterForm\n");
        for (int i = 0; i < 2500; ++i)
            csv += "S" + QByteArray::number(i) + ",2S\n";
        VorelDataImporter importer;
        QCOMPARE(importer.getMetersFromCsv(db.file(QStringLiteral("c.csv"), csv)).errorCode, 0);
        ImportControl control;
        QVector<QPair<int, int>> reports;
        // Cancels from inside the first report, while save() is still running. A second entry in
        // reports would mean that another batch was written after the cancel.
        control.onProgress = [&](int done, int total) {
            reports.append({done, total});
            control.cancel();
        };
        // A cancel is not an error. It shows only in the counts, where the remaining 2500 - 1000
        // meters are "not saved" and not "failed".
        QCOMPARE(importer.save(&control).errorCode, 0);
        QCOMPARE(reports, (QVector<QPair<int, int>>{{1000, 2500}}));
        const ImportCounts& counts = importer.getCounts();
        QVERIFY(counts.cancelled);
        QCOMPARE(counts.text(), QStringLiteral("Saved 1,000; already stored 0; failed 0; not saved 1,500"));
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        QCOMPARE(handle.getNumTableRecords(QStringLiteral("Meter")), 1000);
    }

    void changedRowContinuesChain()
    {
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        // Starts from the preset of form 2, the same values that the file row "M1,2S" gets. The
        // fields set below differ from a fresh import, yet the meter must still count as already
        // stored, so they play no part in the comparison.
        Meter stored(2);
        stored.meterSerial = QStringLiteral("M1");
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.insertedBy = QStringLiteral("alice");
        // A stamp one day back makes the revision saved further down clearly the later one.
        stored.insertedDateTime = QDateTime::currentDateTime().addDays(-1);
        stored.modificationNum = 2;
        stored.revReason = QStringLiteral("fixed");
        stored.previousKey = 17;
        QCOMPARE(handle.saveMeters({stored}).errorCode, 0);

        VorelDataImporter same;
        QCOMPARE(same.getMetersFromCsv(db.file(QStringLiteral("a.csv"), "meterSerialNumber,meterForm\nM1,2S\n"))
                     .errorCode,
                 0);
        QCOMPARE(same.save().errorCode, 0);
        QVERIFY(same.getErrorList().isEmpty());
        QCOMPARE(same.getCounts().alreadyStored, 1);

        // Only the notes differ now, and that is enough for a new revision.
        VorelDataImporter changed;
        QCOMPARE(changed
                     .getMetersFromCsv(db.file(QStringLiteral("b.csv"),
                                               "meterSerialNumber,meterForm,meterNotes\nM1,2S,D:\\notes\n"))
                     .errorCode,
                 0);
        QCOMPARE(changed.save().errorCode, 0);
        const Meter latest = handle.getMeter(QStringLiteral("M1"));
        QVERIFY(latest.recordKey != stored.recordKey);
        // The new revision points to the row it replaces, not to that row's own predecessor, 17.
        // The modification number stays at 2, while the reason of the old revision is not carried
        // over.
        QCOMPARE(latest.previousKey, stored.recordKey);
        QCOMPARE(latest.modificationNum, 2);
        QVERIFY(latest.revReason.isEmpty());
        QCOMPARE(latest.meterNotes, QStringLiteral("D:\\notes"));
    }

    // A meter that a meter site's current revision names is skipped; one
    // that only an older revision named, or a deleted site names, is saved.
    void meterAtAStationSkipped()
    {
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        qint64 key = 1;
        // Inserts one revision of a meter site and returns the error code. Each call takes a new
        // recordKey, so calls with the same id add revisions, which the stamp puts in order; dirty
        // 1 marks the site as deleted.
        const auto station = [&](const char* id, const char* serial, const char* stamp, int dirty) {
            const qint64 k = key++;
            return handle
                .querySqlite3(SqlStatement(QStringLiteral("INSERT INTO MeterStation (recordKey, meterStationId, siteKey, "
                                                          "siteName, meterKey, meterSerial, ctKeyA, ctSerialA, "
                                                          "stationService, insertedBy, insertedDateTime, dirty) VALUES "
                                                          "(?, ?, 0, 'site', 0, ?, 0, '', '2-Wire', 'u', ?, ?)"),
                                           {k, QString::fromLatin1(id), QString::fromLatin1(serial),
                                            QString::fromLatin1(stamp), dirty}),
                              nullptr)
                .errorCode;
        };
        // USED is named by the only revision of A. On B, NOW replaced MOVED a day later. The
        // latest revision of C is marked deleted, which frees GONE.
        QCOMPARE(station("A", "USED", "2020-01-01 00:00:00.000", 0), 0);
        QCOMPARE(station("B", "MOVED", "2020-01-01 00:00:00.000", 0), 0);
        QCOMPARE(station("B", "NOW", "2020-01-02 00:00:00.000", 0), 0);
        QCOMPARE(station("C", "GONE", "2020-01-01 00:00:00.000", 0), 0);
        QCOMPARE(station("C", "GONE", "2020-01-02 00:00:00.000", 1), 0);

        VorelDataImporter importer;
        QCOMPARE(importer
                     .getMetersFromCsv(db.file(QStringLiteral("s.csv"), "meterSerialNumber,meterForm\nFREE,2S\nUSED,2S\n"
                                                                        "MOVED,2S\nNOW,2S\nGONE,2S\n"))
                     .errorCode,
                 0);
        QCOMPARE(importer.save().errorCode, 0);
        const QString skipped = QStringLiteral("Skipping a meter which is currently used in a station. Meter Serial: ");
        // Skipped meters are reported in file order and counted as failed, yet save() itself
        // returns no error.
        QCOMPARE(importer.getErrorList(), (QStringList{skipped + QStringLiteral("USED"), skipped + QStringLiteral("NOW")}));
        QCOMPARE(importer.getCounts().text(), QStringLiteral("Saved 3; already stored 0; failed 2"));
        // The serials come back sorted, not in file order, where MOVED stands before GONE.
        QCOMPARE(handle.getAllMeterSerials(), (QStringList{QStringLiteral("FREE"), QStringLiteral("GONE"),
                                                           QStringLiteral("MOVED")}));
    }

    // A look at what is stored that fails (another connection holds kelm.db)
    // saves nothing on the guess that the file's meters are new.
    void storedReadThatFailsSavesNothing()
    {
        VorelDataImporter importer;
        QCOMPARE(importer.getMetersFromCsv(db.file(QStringLiteral("b.csv"), "meterSerialNumber,meterForm\nB1,2S\nB2,2S\n"))
                     .errorCode,
                 0);
        // Keeps the wait for the locked database short. The guard sets it back even when a failed
        // check leaves the function early.
        SqliteTunables::setWriterWaitMs(5);
        const auto restore = qScopeGuard([] { SqliteTunables::setWriterWaitMs(0); });
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(ImportTestDb::kelmDbPath()).constData(), &other), SQLITE_OK);
        const auto closeOther = qScopeGuard([other] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const ErrorCodeString saved = importer.save();
        // The lock is released before the result is checked, because a failed check returns at
        // once and the reads below need the database free.
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(saved.errorCode, 1001);
        QCOMPARE(saved.errorString, QStringLiteral("Could not read what the database holds of the file's items, so "
                                                   "nothing was imported. Please try again."));
        // Both meters count as "not saved". Neither was tried, so neither is "failed".
        QCOMPARE(importer.getCounts().text(), QStringLiteral("Saved 0; already stored 0; failed 0; not saved 2"));
        DatabaseHandle handle(ImportTestDb::kelmDbPath());
        QVERIFY(!handle.getAllMeterSerials().contains(QStringLiteral("B1")));
        // The importer keeps its meters after the failed read, so save() can simply be called
        // again.
        QCOMPARE(importer.save().errorCode, 0);
        QVERIFY(handle.getAllMeterSerials().contains(QStringLiteral("B1")));
    }

    void templates()
    {
        bool cancelled = false;
        // Without a chooser no path can be picked. That counts as a cancel: the call returns true
        // and sets cancelled, so the return value alone does not show that a file was written.
        CsvTemplate::setChooser(nullptr);
        QVERIFY(VorelDataImporter::generateCsvTemplate(true, cancelled));
        QVERIFY(cancelled);

        const QString path = db.dir.filePath(QStringLiteral("t.csv"));
        // Gives the path only for exactly this filter text, so the filter is checked along with
        // the file.
        CsvTemplate::setChooser([path](const QString&, const QString& filter) {
            return filter == QLatin1String("CSV (Comma delimited) (*.csv)") ? path : QString();
        });
        // With false, the template holds just the two required headers, with no line end after
        // them.
        QVERIFY(VorelDataImporter::generateCsvTemplate(false, cancelled));
        QVERIFY(!cancelled);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("meterSerialNumber,meterForm"));
        // The QFile must be closed here: it is opened again below, and opening a QFile that is
        // already open fails.
        f.close();
        QVERIFY(VorelDataImporter::generateCsvTemplate(true, cancelled));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().split(',').size(), 23);

        // The folder does not exist, so opening the file fails. That is a real failure: the call
        // returns false and leaves cancelled false.
        CsvTemplate::setChooser([this](const QString&, const QString&) { return db.dir.filePath(QStringLiteral("no/such/t.csv")); });
        // The test also fails if this message is not logged, so the logging of the error is
        // checked too.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(
                                                "^bool VorelDataImporter::generateCsvTemplate\\(bool, bool&\\) Failed to open file \\[.*\\] for writing\\.$")));
        QVERIFY(!VorelDataImporter::generateCsvTemplate(true, cancelled));
        QVERIFY(!cancelled);
        // The last chooser holds a pointer to this test object and must not stay set after the
        // test.
        CsvTemplate::setChooser(nullptr);
    }

private:
    // The fixture behind all tests. Its file() gives a CSV text a path that the importer can open,
    // and dir is where the templates are written.
    ImportTestDb db;
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included after
// the class.
KELM_TEST_GUILESS_MAIN(TestVorelImport)
#include "tst_vorelimport.moc"
