/*
 * Checks how an edited meter becomes a new revision and how the list of meters for a board is put
 * together, both against a real database file. init() and cleanup() run around each data row, so a
 * row may write freely and the next one starts from the seeded meters again. The tests call
 * MeterInfoSave::save or TestingMeterList::build and compare the error code and the returned
 * meters with what the DatabaseHandle reads back. Both classes meet in the single socket test,
 * where the build reaches the save through a hook.
 */
#include "support/TestMain.h"
#include "records/MeterStation.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/MeterInfoSave.h"
#include "ui/testing/TestingMeterList.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The meter revision saved from the complete view and the meter list sent to
// the board, on a freshly seeded kelm.db each test.
class TestTestingMeterList : public QObject
{
    Q_OBJECT

    // The stored "MT-100" as the complete view shows it.
    Meter shownMt100() { return db->getMeter(QStringLiteral("MT-100")); }

    // Counts revisions, not meters: a serial that is not stored gives 0, and each saved change
    // adds 1.
    int revisions(const QString& serial) { return db->getAllRevisionsOfMeter(serial).size(); }

    // A meter site whose meter is "MT-SITE".
    void seedSiteMeter()
    {
        Meter m = ManualTestingSeed::meter(QStringLiteral("MT-SITE"), ManualTestingSeed::at(2));
        QCOMPARE(db->saveMeter(m).errorCode, 0);
        MeterStation s;
        s.recordKey = DatabaseHandle::generateRecordKey();
        s.meterStationId = QStringLiteral("ST-1");
        s.insertedBy = QStringLiteral("Ann");
        s.insertedDateTime = ManualTestingSeed::at(3);
        s.site.recordKey = DatabaseHandle::generateRecordKey();
        s.site.siteName = QStringLiteral("North yard");
        s.site.insertedBy = QStringLiteral("Ann");
        s.site.insertedDateTime = ManualTestingSeed::at(3);
        s.meter = m;
        // One CT per phase, with the serials CT-0 to CT-2, each under a new record key.
        for (int phase = 0; phase < 3; ++phase) {
            Ct& ct = s.ct[phase];
            ct.recordKey = DatabaseHandle::generateRecordKey();
            ct.ctSerial = QStringLiteral("CT-%1").arg(phase);
            ct.insertedBy = QStringLiteral("Ann");
            ct.insertedDateTime = ManualTestingSeed::at(1);
            // Taken by reference, because the key must be set in the station's own ratios and not
            // in copies. It ties each ratio to the CT that holds it.
            for (CtRatio& ratio : ct.ctRatios)
                ratio.ctKey = ct.recordKey;
        }
        const ErrorCodeString saved = db->saveMeterStation(s);
        QVERIFY2(saved.errorCode == 0, qPrintable(saved.toString()));
        // Confirms the state the refusal test depends on; without it that test could not tell a
        // refusal from a failed setup.
        QVERIFY(db->isMeterUsedAtAnyMeterStation(QStringLiteral("MT-SITE")));
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        // The file is filled before the handle used by the tests is created on its path.
        ManualTestingSeed seed;
        QVERIFY(seed.fill(dir->filePath(QStringLiteral("kelm.db"))));
        db.reset(new DatabaseHandle(seed.path));
    }

    void cleanup()
    {
        // The handle goes before the directory that holds its file, since Windows does not delete
        // a file that is still open.
        db.reset();
        dir.reset();
    }

    // A row gives the edit, the answers to both dialogs and what must follow. Code 3 stands for a
    // cancelled dialog, and then newRows is 0. A voltage or notes change asks for the comparison
    // only, while a form change asks for a reason as well.
    void savesRevisions_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("compareAnswer");
        QTest::addColumn<bool>("reasonAnswer");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("compareAsked");
        QTest::addColumn<int>("reasonAsked");
        QTest::addColumn<int>("newRows");

        QTest::newRow("unchanged writes nothing") << "none" << true << true << 0 << 0 << 0 << 0;
        QTest::newRow("voltage: revision without reason") << "voltage" << true << true << 0 << 1 << 0 << 1;
        QTest::newRow("notes: revision without reason") << "notes" << true << true << 0 << 1 << 0 << 1;
        QTest::newRow("form: revision with reason") << "form" << true << true << 0 << 1 << 1 << 1;
        QTest::newRow("comparison cancelled") << "voltage" << false << true << 3 << 1 << 0 << 0;
        QTest::newRow("reason cancelled") << "form" << true << false << 3 << 1 << 1 << 0;
    }

    void savesRevisions()
    {
        QFETCH(QString, change);
        QFETCH(bool, compareAnswer);
        QFETCH(bool, reasonAnswer);
        QFETCH(int, code);
        QFETCH(int, compareAsked);
        QFETCH(int, reasonAsked);
        QFETCH(int, newRows);

        const Meter stored = shownMt100();
        QVERIFY(stored.recordKey != 0);
        // The fields carry no revision data and no picture.
        Meter fields = stored;
        // The unchanged row expects no dialog and no new revision, so the save must not take these
        // emptied values for an edit.
        fields.recordKey = 0;
        fields.insertedBy.clear();
        fields.insertedDateTime = QDateTime();
        fields.meterImage.clear();
        if (change == QLatin1String("voltage"))
            fields.meterVoltage = 120;
        else if (change == QLatin1String("notes"))
            fields.meterNotes = QStringLiteral("bench 5");
        else if (change == QLatin1String("form"))
            fields.meterForm = 9;

        // The counters show whether a dialog was asked at all, which the error code alone would
        // not tell.
        int compared = 0;
        int reasons = 0;
        Meter comparedStored;
        MeterInfoSave::Dialogs dialogs;
        dialogs.compare = [&](const Meter& s, const Meter& edited) -> std::optional<Meter> {
            ++compared;
            // Keeps the left side of the comparison, to check below that the user is shown the
            // stored meter and not the stripped fields.
            comparedStored = s;
            if (!compareAnswer)
                return std::nullopt;
            return edited;
        };
        // nullopt means cancelled; an accepted answer is the text that must end up in revReason.
        dialogs.reason = [&]() -> std::optional<QString> {
            ++reasons;
            if (!reasonAnswer)
                return std::nullopt;
            return QStringLiteral("reflashed as 9S");
        };
        const QDateTime now = QDateTime(QDate(2024, 4, 1), QTime(8, 0), Qt::UTC);
        MeterInfoSave save(*db, QStringLiteral("Bob"));
        // A fixed clock lets insertedDateTime be compared exactly, and UTC keeps the value
        // independent of the machine's time zone.
        save.setClock([now]() { return now; });

        const int before = revisions(QStringLiteral("MT-100"));
        Meter out;
        // The basis is the utility serial here, so the save has to find the stored MT-100 by U-100
        // in that column and not by the serial in the fields.
        const ErrorCodeString result =
            save.save(fields, QStringLiteral("meterUtilitySerial"), QStringLiteral("U-100"), dialogs, out);
        QCOMPARE(result.errorCode, code);
        QCOMPARE(compared, compareAsked);
        QCOMPARE(reasons, reasonAsked);
        QCOMPARE(revisions(QStringLiteral("MT-100")), before + newRows);
        if (compared)
            QCOMPARE(comparedStored, stored);

        // After a cancel only the code, the dialog counts and the unchanged number of revisions
        // matter; nothing is expected of out.
        if (code != 0)
            return;
        const Meter latest = db->getMeter(QStringLiteral("MT-100"));
        QCOMPARE(out, latest);
        // Only the unchanged row gets here with no new revision, and it must return the stored
        // meter, complete with the key and picture that the fields lacked.
        if (newRows == 0) {
            QCOMPARE(out, stored);
            return;
        }
        QVERIFY(out.recordKey != stored.recordKey);
        // The new revision points back to the one it follows, so the history can be walked through
        // previousKey.
        QCOMPARE(out.previousKey, stored.recordKey);
        QCOMPARE(out.insertedBy, QStringLiteral("Bob"));
        QCOMPARE(out.insertedDateTime, now);
        QCOMPARE(out.meterVoltage, fields.meterVoltage);
        QCOMPARE(out.meterForm, fields.meterForm);
        // reasonAsked is 0 or 1 and doubles as the expected step: a form change raises the
        // modification number by 1, a voltage change leaves it as it was.
        QCOMPARE(out.modificationNum, stored.modificationNum + reasonAsked);
        QCOMPARE(out.revReason, reasonAsked ? QStringLiteral("reflashed as 9S") : QString());
    }

    // The picture and the default sequence are cleared in the fields and must be taken over from
    // the stored revision, both when nothing else changed and when a new revision is written.
    void keepsWhatTheFieldsDoNotShow()
    {
        Meter stored = shownMt100();
        // With a key and time of its own this is saved as a further revision, the one the save
        // below has to find.
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.insertedDateTime = ManualTestingSeed::at(4);
        // The length of 12 is the byte 0x89 and the eleven characters after it. The bytes only
        // have to come back unchanged, so they need not form a real picture.
        stored.meterImage = QByteArray("\x89PNG-picture", 12);
        stored.defaultSequence = QStringLiteral("MT 3P Mixed");
        QCOMPARE(db->saveMeter(stored).errorCode, 0);

        Meter fields = stored;
        fields.meterImage.clear();
        fields.defaultSequence.clear();
        MeterInfoSave::Dialogs dialogs;
        // No reason dialog is supplied; the change of meterKh further down must be saved without
        // one.
        dialogs.compare = [](const Meter&, const Meter& edited) -> std::optional<Meter> { return edited; };
        Meter out;
        MeterInfoSave save(*db, QStringLiteral("Bob"));
        QCOMPARE(save.save(fields, QStringLiteral("meterSerial"), QStringLiteral("MT-100"), dialogs, out).errorCode, 0);
        // Unchanged: nothing is asked and the picture stays.
        QCOMPARE(out, stored);

        fields.meterKh = 3.6;
        QCOMPARE(save.save(fields, QStringLiteral("meterSerial"), QStringLiteral("MT-100"), dialogs, out).errorCode, 0);
        // Read back from the database, so that the stored row and not just the returned meter is
        // shown to have kept both values.
        const Meter latest = db->getMeter(QStringLiteral("MT-100"));
        QCOMPARE(latest.meterKh, 3.6);
        QCOMPARE(latest.meterImage, stored.meterImage);
        QCOMPARE(latest.defaultSequence, stored.defaultSequence);
    }

    // The refusal has to come before the comparison is shown: code 4, no question and no new
    // revision.
    void refusesMeterOfASite()
    {
        seedSiteMeter();
        Meter fields = db->getMeter(QStringLiteral("MT-SITE"));
        // Gives the save something to write, since an unchanged meter adds no revision in any
        // case.
        fields.meterVoltage = 480;
        int asked = 0;
        MeterInfoSave::Dialogs dialogs;
        dialogs.compare = [&](const Meter&, const Meter& edited) -> std::optional<Meter> {
            ++asked;
            return edited;
        };
        const int before = revisions(QStringLiteral("MT-SITE"));
        Meter out;
        const ErrorCodeString result = MeterInfoSave(*db, QStringLiteral("Bob"))
                                           .save(fields, QStringLiteral("meterSerial"), QStringLiteral("MT-SITE"),
                                                 dialogs, out);
        QCOMPARE(result.errorCode, 4);
        QVERIFY(result.errorString.startsWith(QStringLiteral("Failed to save meter:\nMeter is currently used by a")));
        QCOMPARE(asked, 0);
        QCOMPARE(revisions(QStringLiteral("MT-SITE")), before);
    }

    void newOrBlankMeter_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("basisText");
        QTest::addColumn<int>("rows");

        // Nothing typed into the search field: the fields' meter, not saved.
        QTest::newRow("empty basis") << "NEW-1" << "" << 0;
        // A serial the database lacks: saved as a first revision.
        QTest::newRow("new serial") << "NEW-1" << "NEW-1" << 1;
        // No serial at all: nothing to save.
        QTest::newRow("no serial") << "" << "U-NEW" << 0;
    }

    void newOrBlankMeter()
    {
        QFETCH(QString, serial);
        QFETCH(QString, basisText);
        QFETCH(int, rows);

        // The constructor argument is the form, which must come back as 2 whether or not the meter
        // is saved.
        Meter fields(2);
        fields.meterSerial = serial;
        // The first letter picks the column: U-NEW is looked up as a utility serial, NEW-1 and the
        // empty text as a meter serial.
        const QString column = basisText.startsWith('U') ? QStringLiteral("meterUtilitySerial")
                                                         : QStringLiteral("meterSerial");
        Meter out;
        // No dialogs are supplied, so the three rows must get through with code 0 and without a
        // question.
        const ErrorCodeString result =
            MeterInfoSave(*db, QStringLiteral("Bob")).save(fields, column, basisText, {}, out);
        QCOMPARE(result.errorCode, 0);
        QCOMPARE(out.meterSerial, serial);
        QCOMPARE(out.meterForm, 2);
        // A record key other than 0 marks a stored meter, so it may be set only in the row that
        // adds a revision.
        QCOMPARE(out.recordKey != 0, rows == 1);
        if (!serial.isEmpty())
            QCOMPARE(revisions(serial), rows);
        if (rows)
            QCOMPARE(db->getMeter(serial), out);
    }

    // The entries in angle brackets are markers of this test and not serials: one stands for the
    // group's meter, the other for a plain Meter(16).
    void buildsListPerSocketCount_data()
    {
        QTest::addColumn<int>("sockets");
        QTest::addColumn<QStringList>("socketSerials");
        QTest::addColumn<QStringList>("expected");

        // The socket count decides, not the number of serials: MT-OTHER in the third place is left
        // out.
        QTest::newRow("two sockets") << 2 << QStringList{"MT-100", "MT-208", "MT-OTHER"}
                                     << QStringList{"MT-100", "MT-208"};
        // An empty socket sends the shared group's meter.
        QTest::newRow("three, empty middle") << 3 << QStringList{"MT-100", "", "MT-THIRD"}
                                             << QStringList{"MT-100", "<group>", "MT-THIRD"};
        // Five sockets still give three meters, one for each serial entry.
        QTest::newRow("more serials than three") << 5 << QStringList{"", "", ""}
                                                 << QStringList{"<group>", "<group>", "<group>"};
        // With no socket the given serial is ignored and a single default meter is sent.
        QTest::newRow("no socket") << 0 << QStringList{"MT-100"} << QStringList{"<form 16>"};
    }

    void buildsListPerSocketCount()
    {
        QFETCH(int, sockets);
        QFETCH(QStringList, socketSerials);
        QFETCH(QStringList, expected);

        TestingMeterList::Fields fields;
        fields.socketCount = sockets;
        fields.socketSerials = socketSerials;
        // These four values must turn up in the meter of each empty socket, while its serial and
        // key stay empty because it is no stored meter.
        fields.groupMeter.meterForm = 12;
        fields.groupMeter.meterVoltage = 480;
        fields.groupMeter.meterTA = 15;
        fields.groupMeter.meterClass = 200;

        QVector<Meter> meters;
        QCOMPARE(TestingMeterList::build(*db, fields, meters).errorCode, 0);
        // Compared before the loop, which runs up to meters.size() and reads expected at the same
        // index.
        QCOMPARE(meters.size(), expected.size());
        for (int i = 0; i < meters.size(); ++i) {
            const Meter& m = meters.at(i);
            if (expected.at(i) == QLatin1String("<group>")) {
                QCOMPARE(m.meterSerial, QString());
                QCOMPARE(m.meterForm, 12);
                // QCOMPARE takes both sides as one type, hence 480.0 for a double here and
                // qint64(0) for the key.
                QCOMPARE(m.meterVoltage, 480.0);
                QCOMPARE(m.meterTA, 15.0);
                QCOMPARE(m.meterClass, 200);
                QCOMPARE(m.recordKey, qint64(0));
            } else if (expected.at(i) == QLatin1String("<form 16>")) {
                QCOMPARE(m, Meter(16));
            } else {
                QCOMPARE(m, db->getMeter(expected.at(i)));
            }
        }
    }

    // MT-100 stands before the unknown serial and can be found, yet the list must come back empty
    // and not half filled.
    void missingSocketSerialIsAnError()
    {
        TestingMeterList::Fields fields;
        fields.socketCount = 3;
        fields.socketSerials = QStringList{"MT-100", "NOPE-7", "MT-208"};
        QVector<Meter> meters;
        const ErrorCodeString result = TestingMeterList::build(*db, fields, meters);
        QCOMPARE(result.errorCode, 3);
        QCOMPARE(result.errorString, QStringLiteral("Meter with serial NOPE-7 not found in DB!"));
        QVERIFY(meters.isEmpty());
    }

    // The last column is the number of revisions after the build. MT-100 is seeded with 2, so only
    // the saving complete view brings it to 3. The column before it tells whether the returned
    // meter has a record key.
    void singleSocket_data()
    {
        QTest::addColumn<bool>("completeView");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("rows");

        QTest::newRow("compact, stored meter") << false << true << "MT-100" << true << 2;
        // The blanks around the serial must be gone from the returned meter and from the database,
        // so NEW-2 is what gets saved.
        QTest::newRow("compact, new meter saved") << false << true << " NEW-2 " << true << 1;
        QTest::newRow("compact, new meter read-only") << false << false << "NEW-2" << false << 0;
        QTest::newRow("compact, blank read-only") << false << false << "" << false << 0;
        // The read-only build of the complete view neither asks nor saves.
        QTest::newRow("complete, changed read-only") << true << false << "MT-100" << false << 2;
        QTest::newRow("complete, saving") << true << true << "MT-100" << true << 3;
    }

    void singleSocket()
    {
        QFETCH(bool, completeView);
        QFETCH(bool, saving);
        QFETCH(QString, serial);
        QFETCH(bool, stored);
        QFETCH(int, rows);

        TestingMeterList::Fields fields;
        fields.socketCount = 1;
        fields.completeView = completeView;
        fields.fieldMeter = Meter(2);
        fields.fieldMeter.meterSerial = serial;
        // The complete view starts from the stored MT-100 with the voltage set to 120, so there is
        // a change to save. The compact view has just a form 2 meter with the serial.
        if (completeView) {
            // The fields carry no revision data.
            fields.fieldMeter = shownMt100();
            fields.fieldMeter.recordKey = 0;
            fields.fieldMeter.insertedBy.clear();
            fields.fieldMeter.insertedDateTime = QDateTime();
            fields.fieldMeter.meterVoltage = 120;
            fields.basisColumn = QStringLiteral("meterSerial");
            fields.basisText = serial;
        }

        int saveCalls = 0;
        QVector<Meter> meters;
        ErrorCodeString result;
        TestingMeterList::Saving hooks;
        hooks.userName = QStringLiteral("Bob");
        // Does what a saving page would do: it runs a real MeterInfoSave whose comparison is
        // accepted at once and hands the result back through m, which must then be the list's
        // meter.
        hooks.saveCompleteView = [&](Meter& m) {
            ++saveCalls;
            MeterInfoSave::Dialogs dialogs;
            dialogs.compare = [](const Meter&, const Meter& edited) -> std::optional<Meter> { return edited; };
            return MeterInfoSave(*db, QStringLiteral("Bob"))
                .save(fields.fieldMeter, fields.basisColumn, fields.basisText, dialogs, m);
        };
        // Passing the hooks is what makes a build save; the call without them must leave the
        // database as it is.
        if (saving)
            result = TestingMeterList::build(*db, fields, meters, hooks);
        else
            result = TestingMeterList::build(*db, fields, meters);
        QCOMPARE(result.errorCode, 0);
        QCOMPARE(meters.size(), 1);
        // Reads as (saving && completeView) ? 1 : 0. The compact view does not go through the
        // hook, even when it stores a new meter.
        QCOMPARE(saveCalls, saving && completeView ? 1 : 0);
        const QString trimmed = serial.trimmed();
        QCOMPARE(meters.first().meterSerial, trimmed);
        QCOMPARE(meters.first().recordKey != 0, stored);
        if (!trimmed.isEmpty())
            QCOMPARE(revisions(trimmed), rows);
        if (stored)
            QCOMPARE(meters.first(), db->getMeter(trimmed));
        // savedSerial names only a meter the compact view has newly stored. That is NEW-2 with its
        // 1 revision; MT-100 already has 2, so the string stays empty there.
        QCOMPARE(hooks.savedSerial, saving && !completeView && rows == 1 ? trimmed : QString());
        if (saving && !completeView && rows == 1)
            QCOMPARE(meters.first().insertedBy, QStringLiteral("Bob"));
    }

private:
    // Declared before the handle, because members are destroyed in reverse order: the handle goes
    // first and then the directory, as in cleanup().
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestTestingMeterList)
#include "tst_testingmeterlist.moc"
