/*
 * Checks the bulk tile decisions as plain functions of numbers, flags and texts, and the meter
 * preparation against a real database in a temporary folder. The preparation tests seed a meter,
 * run the preparation with scripted dialog answers, then compare the result with what the database
 * holds and how often each dialog was called. One database serves the whole class and is never
 * emptied, so every test and data row works on a serial of its own. User names and dates are fixed
 * and differ between seeding and preparation, which shows who wrote a revision.
 */
#include "database/DatabaseHandle.h"
#include "instruments/vorel/VorelStatus.h"
#include "instruments/vorel/VorelSynthType.h"
#include "support/TestMain.h"
#include "ui/testing/BulkMeterPreparation.h"
#include "ui/testing/BulkTileRules.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets the enum travel through QVariant, which the test data columns and QFETCH use; it has to
// stand outside any namespace.
Q_DECLARE_METATYPE(BulkTileRules::StartAction)

namespace {

// Only the day varies: day 1 is a seeded meter, day 2 its changed revision and day 9 the clock of
// the preparation.
QDateTime at(int day)
{
    return QDateTime(QDate(2024, 5, day), QTime(10, 0), Qt::UTC);
}

// The page's parameters: a form 2 meter of 240 V with maker data.
Meter params()
{
    Meter m(2);
    m.meterVoltage = 240.0;
    m.meterKh = 7.2;
    m.meterKt = 0.6;
    m.meterClass = 200;
    m.meterTA = 30.0;
    m.meterAccuracyClass = 0.2;
    m.meterModel = QStringLiteral("A1");
    m.meterManufacturer = QStringLiteral("Acme");
    m.meterCatalogNum = QStringLiteral("CAT-1");
    m.meterFunctionalityCode = QStringLiteral("FC1");
    m.hasDemand = true;
    m.hasKYZ = true;
    m.isBidirectional = true;
    m.vectorialArithmatic = true;
    // Not parameters: never carried into a tested meter.
    m.multiplier = 9.0;
    // Seeded meters say "bench 4", so this text turning up in a result would show that page notes
    // leaked into it.
    m.meterNotes = QStringLiteral("from the page");
    return m;
}

BulkMeterPreparation::TileSerials serials(const QString& serial)
{
    // The padding is deliberate, to prove the trimming: "BK-1" becomes " BK-1 ", " C-BK-1" and
    // "U-BK-1" with a tab after it. An empty serial becomes two spaces and must end up empty.
    return {QStringLiteral(" ") + serial + QStringLiteral(" "), QStringLiteral(" C-") + serial,
            QStringLiteral("U-") + serial + QStringLiteral("\t")};
}

} // namespace

// The decisions of the bulk testing page's tiles and the meter each action
// sends, with its revisions in a temporary database.
class TestBulkMeterTestingRules : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after the folder so that it is destroyed before it, which closes the database
    // before its files are removed.
    std::unique_ptr<DatabaseHandle> db;
    // Both counters are raised by the lambdas from dialogs() and reset by init(), which Qt Test
    // runs before each test function and each data row.
    int compareCalls = 0;
    int reasonCalls = 0;

    // A stored meter equal to what the page's parameters and the tile's
    // serials make of it.
    Meter storeMatching(const QString& serial)
    {
        // Built by the same prepared() the code under test uses, so a later run with the same
        // parameters and serial finds no difference. The fields set below are ones the parameters
        // leave alone, so they do not count as a change either.
        Meter stored = BulkMeterPreparation::prepared(Meter(), params(), serials(serial));
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.insertedBy = QStringLiteral("Ann");
        stored.insertedDateTime = at(1);
        stored.multiplier = 2.0;
        stored.meterNotes = QStringLiteral("bench 4");
        stored.modificationNum = 3;
        // QVERIFY cannot be used in a function that returns a value, so a failed save only warns
        // here and shows up in the caller's checks.
        if (db->saveMeter(stored).errorCode != 0)
            qWarning() << "seed meter not saved";
        // Read back so that callers compare with the meter as the database returns it, not with
        // the copy in memory.
        return db->getMeter(stored.meterSerial);
    }

    BulkMeterPreparation preparation()
    {
        // Bob and day 9 stand against Ann and day 1 in the seeded meter, so a new revision can be
        // told from the seed.
        BulkMeterPreparation p(*db, QStringLiteral("Bob"));
        p.setClock([]() { return at(9); });
        return p;
    }

    BulkMeterPreparation::Dialogs dialogs(std::optional<int> choice, std::optional<QString> reason, bool askReason)
    {
        // choice: 0 the stored meter, 1 the prepared one, none cancels.
        BulkMeterPreparation::Dialogs d;
        // The answer is captured by value because the lambda runs after dialogs() has returned;
        // the counter is reached through this.
        d.compare = [this, choice](const Meter& stored, const Meter& prepared) -> std::optional<Meter> {
            ++compareCalls;
            if (!choice)
                return std::nullopt;
            return *choice == 0 ? stored : prepared;
        };
        // When not asked for, the reason callback stays unset, which stands for an action that has
        // no reason step.
        if (askReason) {
            d.reason = [this, reason]() {
                ++reasonCalls;
                return reason;
            };
        }
        return d;
    }

    int revisions(const QString& serial)
    {
        // Each revision is a row of its own under the same serial, so the number of rows is the
        // number of revisions.
        KeyValueArray rows;
        db->querySqlite3(SqlStatement(QStringLiteral("SELECT recordKey FROM Meter WHERE meterSerial = ?"), {serial}),
                         &rows);
        return rows.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        db = std::make_unique<DatabaseHandle>(dir.filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db->initDatabase().errorCode, 0);
    }

    void init()
    {
        compareCalls = 0;
        reasonCalls = 0;
    }

    // A running sequence is stopped whatever sequences the page holds; the
    // sequence check comes after it and only for boards of types 1 to 3.
    void startDecision_data()
    {
        QTest::addColumn<int>("synth");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("spSet");
        QTest::addColumn<bool>("tpSet");
        QTest::addColumn<BulkTileRules::StartAction>("action");
        QTest::addColumn<QString>("text");
        using A = BulkTileRules::StartAction;
        const QString sp = QStringLiteral("Please set a sequence for series parallel / single phase units");
        const QString tp = QStringLiteral("Please set a sequence for three phase units");
        // Both sequence flags are false, so if the sequence check came first, types 1 to 3 would
        // give NoSequence instead of CancelSequence.
        for (int synth : {0, 1, 2, 3}) {
            QTest::addRow("running, type %d, no sequences", synth)
                << synth << int(VorelStatus::OpSequence) << false << false << A::CancelSequence << QString();
        }
        // Types 1 and 2 depend on the first flag and type 3 on the second. The failing rows set
        // the other flag to true, so reading the wrong one would be noticed. Modes 2 and 3 in
        // these rows show that a non-zero mode alone does not count as a running sequence.
        QTest::newRow("single phase, no sp sequence") << 1 << 0 << false << true << A::NoSequence << sp;
        QTest::newRow("series parallel, no sp sequence") << 2 << 2 << false << true << A::NoSequence << sp;
        QTest::newRow("series parallel, sp set") << 2 << 0 << true << false << A::StartSequence << QString();
        QTest::newRow("three phase, no tp sequence") << 3 << 3 << true << false << A::NoSequence << tp;
        QTest::newRow("three phase, tp set") << 3 << 0 << false << true << A::StartSequence << QString();
        QTest::newRow("no synthesizer checks nothing") << 0 << 0 << false << false << A::StartSequence << QString();
    }
    void startDecision()
    {
        QFETCH(int, synth);
        QFETCH(int, mode);
        QFETCH(bool, spSet);
        QFETCH(bool, tpSet);
        QFETCH(BulkTileRules::StartAction, action);
        QFETCH(QString, text);
        const BulkTileRules::StartDecision d = BulkTileRules::start(synth, mode, spSet, tpSet);
        QCOMPARE(d.action, action);
        QCOMPARE(d.warningText, text);
        // The title goes with the text: both are set for a missing sequence and both are empty
        // otherwise.
        QCOMPARE(d.warningTitle, text.isEmpty() ? QString() : QStringLiteral("No sequence set"));
    }

    void outputsAndTexts()
    {
        // Mode 0 is the one mode that does not switch the voltage off, and mode 3 the one that
        // stops pulse alignment, so mode 3 answers true to both.
        for (int mode = 0; mode <= 8; ++mode) {
            QCOMPARE(BulkTileRules::voltageSwitchesOff(mode), mode != 0);
            QCOMPARE(BulkTileRules::pulseAlignStops(mode), mode == 3);
        }
        // Type 3 takes the second service; type 0, without a synthesizer, falls to the first.
        QCOMPARE(BulkTileRules::serviceFor(3, "SP 3-Wire, Residential", "3-Wire, 1 Ph"), QStringLiteral("3-Wire, 1 Ph"));
        QCOMPARE(BulkTileRules::serviceFor(0, "SP 3-Wire, Residential", "3-Wire, 1 Ph"),
                 QStringLiteral("SP 3-Wire, Residential"));
        // The leading "SP " is dropped for display, and a null text passes through unchanged.
        QCOMPARE(BulkTileRules::shownSpService("SP 2-Wire, 1 Ph"), QStringLiteral("2-Wire, 1 Ph"));
        QCOMPARE(BulkTileRules::shownSpService(QString()), QString());
        // The unknown devId error is replaced by advice to sync, while another error keeps its
        // code and text, as in "307: Request timed out".
        QCOMPARE(BulkTileRules::startMeterInfoFailure(ErrorCodeString(4, "Unknown devId")),
                 QStringLiteral("Failed to set meter info: The meter info in KELM may be outdated. A device sync may "
                                "fix the problem."));
        QCOMPARE(BulkTileRules::startMeterInfoFailure(ErrorCodeString(307, "Request timed out")),
                 QStringLiteral("Failed to set meter info: 307: Request timed out"));
    }

    // The stored meter keeps what the parameters do not set; the serials
    // come trimmed from the tile.
    void preparedMeter()
    {
        Meter stored(9);
        stored.recordKey = 77;
        // Must give way to the serial typed into the tile, unlike the record key and the notes
        // around it.
        stored.meterSerial = QStringLiteral("OLD");
        stored.multiplier = 2.0;
        stored.meterNotes = QStringLiteral("bench 4");
        stored.meterRetired = true;
        stored.defaultSequence = QStringLiteral("S1");
        stored.modificationNum = 4;
        const Meter m = BulkMeterPreparation::prepared(stored, params(), serials(QStringLiteral("BK-1")));
        Meter expected = params();
        expected.recordKey = 77;
        expected.meterSerial = QStringLiteral("BK-1");
        expected.meterComSerial = QStringLiteral("C-BK-1");
        expected.meterUtilitySerial = QStringLiteral("U-BK-1");
        expected.multiplier = 2.0;
        expected.meterNotes = QStringLiteral("bench 4");
        expected.meterRetired = true;
        expected.defaultSequence = QStringLiteral("S1");
        // Preparing alone does not raise the number; that belongs to saving a major change, as the
        // changedMeter rows show.
        expected.modificationNum = 4;
        // Comparing the JSON checks all the fields it carries at once, so a parameter that is not
        // taken over fails here without a line of its own.
        QCOMPARE(m.toJson(), expected.toJson());
    }

    void noStoredMeter()
    {
        // An empty serial: sent as it is, nothing saved.
        BulkMeterPreparation::Result r = preparation().run(params(), serials(QString()), dialogs(1, {}, true));
        QCOMPARE(r.outcome, BulkMeterPreparation::Outcome::Ready);
        QVERIFY(!r.saved);
        QCOMPARE(r.meter.meterSerial, QString());
        // Key 0 means the meter has not been given a record in the database.
        QCOMPARE(r.meter.recordKey, qint64(0));
        QCOMPARE(revisions(QString()), 0);

        // A new serial: saved as a new meter without asking.
        r = preparation().run(params(), serials(QStringLiteral("BK-NEW")), dialogs(1, {}, true));
        QCOMPARE(r.outcome, BulkMeterPreparation::Outcome::Ready);
        QVERIFY(r.saved);
        // The counters were not reset between the two runs, so this covers the empty serial as
        // well as the new one.
        QCOMPARE(compareCalls + reasonCalls, 0);
        const Meter saved = db->getMeter(QStringLiteral("BK-NEW"));
        QCOMPARE(saved.recordKey, r.meter.recordKey);
        QVERIFY(saved.recordKey != 0);
        QCOMPARE(saved.insertedBy, QStringLiteral("Bob"));
        QCOMPARE(saved.insertedDateTime, at(9));
        QCOMPARE(saved.meterUtilitySerial, QStringLiteral("U-BK-NEW"));
        // A new meter has the default multiplier; the 9.0 in the page's parameters must not reach
        // it.
        QCOMPARE(saved.multiplier, 1.0);
    }

    void equalMeterAsksNothing()
    {
        // The scripted answers would pick the prepared meter and give a reason, so asking by
        // mistake would leave a second revision behind.
        const Meter stored = storeMatching(QStringLiteral("BK-EQ"));
        const BulkMeterPreparation::Result r =
            preparation().run(params(), serials(QStringLiteral("BK-EQ")), dialogs(1, QStringLiteral("x"), true));
        QCOMPARE(r.outcome, BulkMeterPreparation::Outcome::Ready);
        QVERIFY(!r.saved);
        QCOMPARE(compareCalls + reasonCalls, 0);
        QVERIFY(r.meter == stored);
        QCOMPARE(revisions(QStringLiteral("BK-EQ")), 1);
    }

    // A changed meter, with the comparison's answer; the reason is asked
    // only by the pulse-align action and only for another serial or form
    // (here the form: the parameters say 2, the stored meter 9).
    void changedMeter_data()
    {
        QTest::addColumn<bool>("otherForm");
        QTest::addColumn<bool>("askReason");
        QTest::addColumn<int>("choice"); // -1 cancels
        QTest::addColumn<QString>("reason"); // "-": the prompt is cancelled
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("reasonCalls");
        // This column and the next are compared only in rows that save a revision; the others end
        // at the check that the stored meter is unchanged.
        QTest::addColumn<QString>("revReason");
        QTest::addColumn<int>("modificationNum");
        QTest::newRow("comparison cancelled") << false << false << -1 << "" << false << false << 0 << "" << 3;
        QTest::newRow("stored meter chosen") << false << false << 0 << "" << true << false << 0 << "" << 3;
        QTest::newRow("new data, minor change") << false << false << 1 << "" << true << true << 0 << "" << 3;
        QTest::newRow("minor change asks no reason") << false << true << 1 << "" << true << true << 0 << "" << 3;
        // Without the reason step even another form leaves the modification number at 3.
        QTest::newRow("other form without the reason step") << true << false << 1 << "" << true << true << 0 << ""
                                                            << 3;
        // A major change raises the number from 3 to 4, and the reason is stored as typed, with
        // its outer blanks.
        QTest::newRow("major change with a reason") << true << true << 1 << " new board " << true << true << 1
                                                    << " new board " << 4;
        // Two blanks are saved as an empty reason, but the revision still counts as major and goes
        // from 3 to 4.
        QTest::newRow("blank reason is no reason") << true << true << 1 << "  " << true << true << 1 << "" << 4;
        // Cancelling the reason cancels the whole action, even though the new data was already
        // chosen in the comparison.
        QTest::newRow("reason cancelled") << true << true << 1 << "-" << false << false << 1 << "" << 3;
        // Keeping the stored meter saves nothing, so no reason is asked despite the other form.
        QTest::newRow("stored meter chosen, no reason") << true << true << 0 << "" << true << false << 0 << "" << 3;
    }
    void changedMeter()
    {
        QFETCH(bool, otherForm);
        QFETCH(bool, askReason);
        QFETCH(int, choice);
        QFETCH(QString, reason);
        QFETCH(bool, sent);
        QFETCH(bool, saved);
        QFETCH(int, reasonCalls);
        QFETCH(QString, revReason);
        QFETCH(int, modificationNum);
        // The row name makes the serial unique in the shared database: "reason cancelled" gives
        // BK-CH-reason-cancelled.
        const QString serial = QStringLiteral("BK-CH-%1").arg(QTest::currentDataTag()).simplified().replace(' ', '-');
        Meter stored = storeMatching(serial);
        if (otherForm) {
            Meter changed = stored;
            // A revision needs its own key. With the later date of day 2 it is the one getMeter is
            // expected to return, and the form check below confirms that.
            changed.recordKey = DatabaseHandle::generateRecordKey();
            changed.insertedDateTime = at(2);
            changed.meterForm = 9;
            changed.meterVoltage = 120;
            changed.meterClass = 20;
            changed.meterTA = 2.5;
            QCOMPARE(db->saveMeter(changed).errorCode, 0);
            stored = db->getMeter(serial);
            QCOMPARE(stored.meterForm, 9);
        }
        Meter pageParams = params();
        pageParams.meterKh = 3.6; // a minor change in every row
        // The table's -1 and "-" are turned into empty optionals here, which the dialogs return as
        // a cancelled answer.
        const BulkMeterPreparation::Result r = preparation().run(
            pageParams, serials(serial),
            dialogs(choice < 0 ? std::nullopt : std::optional<int>(choice),
                    reason == QLatin1String("-") ? std::nullopt : std::optional<QString>(reason), askReason));
        // Every row reaches the comparison exactly once, because the Kh of 3.6 differs from the
        // stored 7.2.
        QCOMPARE(compareCalls, 1);
        // The fetched column hides the member of the same name, so this-> is needed to reach the
        // counter.
        QCOMPARE(this->reasonCalls, reasonCalls);
        QCOMPARE(r.outcome, sent ? BulkMeterPreparation::Outcome::Ready : BulkMeterPreparation::Outcome::Cancelled);
        QCOMPARE(r.saved, saved);
        const Meter latest = db->getMeter(serial);
        if (!saved) {
            // Covers both cancelling and choosing the stored meter; only the latter sends
            // something, and then it is the stored meter itself.
            QVERIFY(latest == stored);
            if (sent)
                QVERIFY(r.meter == stored);
            return;
        }
        QVERIFY(r.meter == latest);
        QVERIFY(latest.recordKey != stored.recordKey);
        // Revisions form a chain: the new row has a fresh key and points back to the one it
        // replaces.
        QCOMPARE(latest.previousKey, stored.recordKey);
        QCOMPARE(latest.meterKh, 3.6);
        // Form 2 comes from the parameters even where the stored revision had form 9, while the
        // multiplier and notes below come from the stored meter.
        QCOMPARE(latest.meterForm, 2);
        QCOMPARE(latest.multiplier, 2.0);
        QCOMPARE(latest.meterNotes, QStringLiteral("bench 4"));
        QCOMPARE(latest.insertedBy, QStringLiteral("Bob"));
        QCOMPARE(latest.insertedDateTime, at(9));
        QCOMPARE(latest.revReason, revReason);
        QCOMPARE(latest.modificationNum, modificationNum);
    }

    void refusedRevision()
    {
        storeMatching(QStringLiteral("BK-BAD"));
        Meter pageParams = params();
        // The blank and the exclamation mark make the code invalid, so the save is refused
        // although the comparison chose the new data.
        pageParams.meterFunctionalityCode = QStringLiteral("F C!");
        const BulkMeterPreparation::Result r =
            preparation().run(pageParams, serials(QStringLiteral("BK-BAD")), dialogs(1, {}, false));
        QCOMPARE(r.outcome, BulkMeterPreparation::Outcome::SaveFailed);
        QVERIFY(!r.saved);
        QCOMPARE(r.error.errorString,
                 QStringLiteral("Invalid Meter entry - Meter Functionality Code should only contain Alphanumeric "
                                "characters"));
        // A refused save leaves the earlier revision as the current one, still with its valid
        // code.
        QCOMPARE(db->getMeter(QStringLiteral("BK-BAD")).meterFunctionalityCode, QStringLiteral("FC1"));
    }
};

KELM_TEST_GUILESS_MAIN(TestBulkMeterTestingRules)
#include "tst_bulkmetertestingrules.moc"
