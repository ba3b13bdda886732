/*
 * Checks the plain rules behind the Ombrel3 testing page without a window, a device or a database.
 * Fixed rows, CTs and test sets go into Ombrel3TutRules, Ombrel3ManualTest and RunStartGuard, and
 * the returned values are compared. Collecting CTs needs a table, so the in-memory Table hands its
 * lookup, key and save functions to the rules. The data-driven tests pair a _data slot with the
 * slot of the same name, which runs once for each data row. The tests share no state, so their
 * order does not matter.
 */
#include "support/TestMain.h"
#include "ui/testing/Ombrel3ManualTest.h"
#include "ui/testing/Ombrel3TutRules.h"
#include "ui/testing/RunStartGuard.h"

#include <QMap>
#include <QtTest>

namespace {

using Row = Ombrel3TutRules::Row;

// Builds a CT from primary and secondary pairs, so {{400.0, 5.0}} gives one 400:5 tap. Only the
// nominal values of a tap are set; its other fields keep their defaults.
Ct ctWith(const QString& serial, qint64 key, QVector<QPair<double, double>> ratios)
{
    Ct ct;
    ct.ctSerial = serial;
    ct.recordKey = key;
    // Clearing first makes the list hold exactly the given pairs, whatever a default Ct starts
    // with.
    ct.ctRatios.clear();
    for (const auto& r : ratios) {
        CtRatio ratio;
        ratio.priNoml = r.first;
        ratio.secNoml = r.second;
        ct.ctRatios.append(ratio);
    }
    return ct;
}

// The burden, accuracy class and rating factor are fixed here because collectBuildsAndSavesNewCts
// expects to find the same three values in the ratio of a newly made CT.
Row row(const QString& serial, bool checked = true)
{
    Row r;
    r.checked = checked;
    r.serial = serial;
    r.maxBurden = QStringLiteral("B-0.5");
    r.accClass = QStringLiteral("0.3");
    r.ratingFactor = 2.0;
    return r;
}

// An in-memory CT table for collecting.
struct Table
{
    QMap<QString, Ct> saved;
    QStringList saveOrder;
    QString refuse; // serial whose save fails
    // Handed out with a post-increment, so the first new CT gets 900 and the next one 901.
    qint64 nextKey = 900;

    // The three functions are lookup, next key and save, in that order. Each captures this, so the
    // Table must outlive the Store made from it.
    Ombrel3TutRules::Store store()
    {
        // QMap::value returns a default Ct for an unknown serial, which is how the rules learn
        // that a CT is new.
        return {[this](const QString& s) { return saved.value(s); }, [this]() { return nextKey++; },
                [this](const Ct& ct) {
                    // The refusal comes before both writes, so a failed save shows up neither in
                    // saveOrder nor in saved.
                    if (ct.ctSerial == refuse)
                        return ErrorCodeString(12, QStringLiteral("disk full"));
                    // The map sorts by serial, so the order in which saves happened has to be kept
                    // apart.
                    saveOrder.append(ct.ctSerial);
                    saved.insert(ct.ctSerial, ct);
                    return ErrorCodeString(0, QString());
                }};
    }
};

// The real part is the primary and the imaginary part the secondary: 400:5.
const Complex ratio400(400.0, 5.0);

} // namespace

// The Ombrel3 page's TUT rows, its manual test and its one start per test set.
class TestOmbrel3RunRules : public QObject
{
    Q_OBJECT

private slots:
    void validateTexts_data()
    {
        QTest::addColumn<QStringList>("serials"); // "" = inactive row, "~x" = active without a saved key
        QTest::addColumn<QVector<bool>>("noTap");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");

        // One flag per TUT, true where the CT has no tap for the target ratio. This is the case
        // with a tap everywhere.
        const QVector<bool> none(5, false);
        QTest::newRow("none active") << QStringList{"", "", "", "", ""} << none << 4
                                     << "Please select at least one TUT to test";
        QTest::newRow("one active") << QStringList{"A1", "", "", "", ""} << none << 0 << "";
        QTest::newRow("same serial") << QStringList{"A1", "", "A1", "", ""} << none << 4
                                     << "One or more active TUT uses the same serial!";
        // The second serial differs only by its spaces, so duplicates are looked for on trimmed
        // text.
        QTest::newRow("same after trim") << QStringList{"A1", " A1 ", "", "", ""} << none << 4
                                         << "One or more active TUT uses the same serial!";
        // Serials are compared with their case: a1 and A1 are two CTs.
        QTest::newRow("case differs") << QStringList{"a1", "A1", "", "", ""} << none << 0 << "";
        // Both rows are active with an empty serial. Missing names must not count as a duplicate
        // of each other.
        QTest::newRow("two unnamed rows") << QStringList{"~", "~", "", "", ""} << none << 0 << "";
        QTest::newRow("no tap") << QStringList{"A1", "B2", "", "", ""} << QVector<bool>{false, true, false, false, false}
                                << 4 << "One or more TUTs have incompatible ratio with the target!";
        // The flag at index 1 belongs to an inactive row, so it must not block the one active TUT.
        QTest::newRow("no tap on inactive row") << QStringList{"A1", "", "", "", ""}
                                                << QVector<bool>{false, true, false, false, false} << 0 << "";
        // The first failing CT decides.
        QTest::newRow("no tap before duplicate") << QStringList{"A1", "B2", "A1", "", ""}
                                                 << QVector<bool>{false, true, false, false, false} << 4
                                                 << "One or more TUTs have incompatible ratio with the target!";
    }

    void validateTexts()
    {
        QFETCH(QStringList, serials);
        QFETCH(QVector<bool>, noTap);
        QFETCH(int, code);
        QFETCH(QString, text);

        JArray<Ct, 5> cts;
        for (int i = 0; i < 5; ++i) {
            // A skipped entry keeps its default Ct, which the rules treat as inactive.
            if (serials.at(i).isEmpty())
                continue;
            const QString serial = serials.at(i) == QLatin1String("~") ? QString() : serials.at(i);
            // Every active CT gets key 0, so being active cannot depend on a saved record. For "~"
            // the serial is empty too, and the 400:5 ratio is all that is left to mark the row as
            // in use.
            cts[i] = ctWith(serial, 0, {{400.0, 5.0}});
        }
        // In the last data row index 1 lacks a tap and index 2 repeats the serial of index 0. The
        // tap text is expected, which rules out a search for duplicates over all rows before the
        // taps are looked at.
        const ErrorCodeString result = Ombrel3TutRules::validate(cts, noTap);
        QCOMPARE(result.errorCode, code);
        QCOMPARE(result.errorString, text);
    }

    void tutFiveIsExclusive_data()
    {
        // The row is the zero-based index of the box just checked, and the flags already include
        // that check. TUT 5 is therefore index 4.
        QTest::addColumn<int>("row");
        QTest::addColumn<QVector<bool>>("checked");
        QTest::addColumn<QVector<int>>("unchecked");

        // Rows 0, 2 and 3 are checked beside row 4 and have to go. Row 1 is already unchecked and
        // row 4 is the one just chosen, so neither is listed.
        QTest::newRow("five unchecks the others") << 4 << QVector<bool>{true, false, true, true, true}
                                                  << QVector<int>{0, 2, 3};
        QTest::newRow("two unchecks five") << 1 << QVector<bool>{false, true, false, false, true} << QVector<int>{4};
        QTest::newRow("five alone") << 4 << QVector<bool>{false, false, false, false, true} << QVector<int>{};
        // Rows 0 and 1 may stay checked together; only TUT 5 excludes others.
        QTest::newRow("one without five") << 0 << QVector<bool>{true, true, false, false, false} << QVector<int>{};
    }

    void tutFiveIsExclusive()
    {
        QFETCH(int, row);
        QFETCH(QVector<bool>, checked);
        QFETCH(QVector<int>, unchecked);
        // The vectors are compared element by element, so the indexes must come back in ascending
        // order.
        QCOMPARE(Ombrel3TutRules::rowsToUncheck(row, checked), unchecked);
    }

    // Where the typing goes once a set is shown: a serial field, never the
    // test ratio; the serial field the user is in keeps the focus.
    void serialFocus_data()
    {
        QTest::addColumn<QStringList>("serials"); // "-" for an unchecked row
        // Index of the row whose serial field has the focus, or -1 when none has. The expected
        // column uses -1 in the same way for no field to focus.
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("expected");

        QTest::newRow("first row empty") << QStringList{"", "-", "-", "-", "-"} << -1 << 0;
        // A serial of one space counts as empty, so row 2 wins over the truly empty row 3.
        QTest::newRow("first empty checked row") << QStringList{"CT-200", "-", " ", "", "-"} << -1 << 2;
        QTest::newRow("all named: the first checked") << QStringList{"-", "CT-200", "CT-400", "-", "-"} << -1 << 1;
        // Row 0 is empty and would be chosen otherwise, but the user is already typing in row 1.
        QTest::newRow("focused row kept") << QStringList{"", "CT-200", "", "-", "-"} << 1 << 1;
        // The focus sits in row 0, which is no longer checked, so it moves on to row 1.
        QTest::newRow("focused row unchecked") << QStringList{"-", "", "-", "-", "-"} << 0 << 1;
        QTest::newRow("no checked row") << QStringList{"-", "-", "-", "-", "-"} << -1 << -1;
    }

    void serialFocus()
    {
        QFETCH(QStringList, serials);
        QFETCH(int, focused);
        QFETCH(int, expected);
        QVector<Row> rows;
        for (const QString& serial : serials)
            rows.append(serial == QLatin1String("-") ? row(QString(), false) : row(serial));
        QCOMPARE(Ombrel3TutRules::serialFocusRow(rows, focused), expected);
    }

    // Saved CTs come from the table, new ones are stamped and saved, an
    // unnamed checked row goes unsaved, unchecked rows send default CTs.
    void collectBuildsAndSavesNewCts()
    {
        Table table;
        // Saved without spaces while the row below says " OLD-1 ", so the lookup only succeeds if
        // the serial is trimmed first.
        table.saved.insert("OLD-1", ctWith("OLD-1", 77, {{400.0, 5.0}}));
        const QVector<Row> rows{row(" OLD-1 "), row("NEW-2"), row(""), row("UNCHECKED", false), row("", false)};
        // A fixed time passed in from outside lets the stamp on the new CT be compared exactly.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000000);

        const Ombrel3TutRules::Collected got =
            Ombrel3TutRules::collect(rows, ratio400, QStringLiteral("Ann Lee"), now, table.store());
        // Zero means that no save failed; a failing TUT is reported by its one-based number.
        QCOMPARE(got.failedTut, 0);
        QCOMPARE(got.cts[0].recordKey, qint64(77));
        // OLD-1 came from the table and is not written again, and the unnamed row is not written
        // at all.
        QCOMPARE(table.saveOrder, QStringList{"NEW-2"});

        const Ct& made = got.cts[1];
        QCOMPARE(made.recordKey, qint64(900));
        QCOMPARE(made.insertedBy, QStringLiteral("Ann Lee"));
        QCOMPARE(made.insertedDateTime, now);
        QCOMPARE(made.ctRatios.size(), 1);
        const CtRatio& r = made.ctRatios.first();
        // The ratio carries the key of its CT, which must therefore be drawn before the ratio is
        // filled in.
        QCOMPARE(r.ctKey, qint64(900));
        QCOMPARE(r.ctRatioIndex, 0);
        QCOMPARE(r.priNoml, 400.0);
        QCOMPARE(r.secNoml, 5.0);
        QCOMPARE(r.accClass, QStringLiteral("0.3"));
        QCOMPARE(r.maxBurdenClass, QStringLiteral("B-0.5"));
        // A row has a single burden, and it fills the maximum, minimum and plain burden class
        // alike.
        QCOMPARE(r.minBurdenClass, QStringLiteral("B-0.5"));
        QCOMPARE(r.burdenClass, QStringLiteral("B-0.5"));
        QCOMPARE(r.ratingFactor, 2.0);

        // The unnamed TUT takes no key but stays active, so it can be tested without being stored.
        QCOMPARE(got.cts[2].recordKey, qint64(0));
        QVERIFY(Ombrel3TutRules::isActive(got.cts[2]));
        // This row has a serial, yet being unchecked is enough to send a default CT.
        QVERIFY(!Ombrel3TutRules::isActive(got.cts[3]));
        QVERIFY(!Ombrel3TutRules::isActive(got.cts[4]));
    }

    // A failed save ends the collection: five default CTs and the TUT named;
    // CTs saved before it stay saved.
    void collectStopsAtFailedSave()
    {
        Table table;
        table.refuse = QStringLiteral("BAD-3");
        const QVector<Row> rows{row("GOOD-1"), row(""), row("BAD-3"), row("LATER-4"), row("", false)};
        const Ombrel3TutRules::Collected got =
            Ombrel3TutRules::collect(rows, ratio400, QStringLiteral("Ann"), QDateTime::currentDateTime(), table.store());
        // BAD-3 sits at index 2, so the reported TUT is 3.
        QCOMPARE(got.failedTut, 3);
        QCOMPARE(got.saveError.toString(), QStringLiteral("12: disk full"));
        // LATER-4 is missing because nothing after the failure is saved, and GOOD-1 is not taken
        // back.
        QCOMPARE(table.saveOrder, QStringList{"GOOD-1"});
        for (int i = 0; i < 5; ++i)
            QVERIFY(!Ombrel3TutRules::isActive(got.cts[i]));
    }

    void completerOffers()
    {
        QMap<QString, Ct> saved;
        // The matching 400:5 tap is the second one, so all taps of a CT have to be searched, not
        // just the first.
        saved.insert("CT-100", ctWith("CT-100", 1, {{200.0, 5.0}, {400.0, 5.0}}));
        saved.insert("CT-101", ctWith("CT-101", 2, {{600.0, 5.0}}));
        saved.insert("CT-102", ctWith("CT-102", 3, {{400.0, 5.0}}));
        saved.insert("ct-103", ctWith("ct-103", 4, {{400.0, 5.0}}));
        const auto lookup = [&saved](const QString& s) { return saved.value(s); };
        const QStringList all{"CT-100", "CT-101", "CT-102", "ct-103", "CT-999"};

        // CT-101 has only 600:5, ct-103 differs in case from the typed prefix, and the lookup of
        // CT-999 gives a default Ct. That leaves two offers.
        QCOMPARE(Ombrel3TutRules::completions(all, "CT-", {}, ratio400, lookup), (QStringList{"CT-100", "CT-102"}));
        // The typed text is trimmed to CT-1, and CT-102 is left out because it is in the list of
        // serials to skip.
        QCOMPARE(Ombrel3TutRules::completions(all, " CT-1 ", {"CT-102"}, ratio400, lookup), QStringList{"CT-100"});
        // Blank input offers nothing, although an empty prefix would match every serial.
        QCOMPARE(Ombrel3TutRules::completions(all, "  ", {}, ratio400, lookup), QStringList());
    }

    void secondaryCodes_data()
    {
        QTest::addColumn<QString>("loadType");
        QTest::addColumn<double>("field");
        QTest::addColumn<double>("code");

        // FL, LL and RF have fixed negative codes, so the field value of 3.0 must not show up in
        // the result.
        QTest::newRow("FL") << "FL" << 3.0 << -1.0;
        QTest::newRow("LL") << "LL" << 3.0 << -0.1;
        QTest::newRow("RF") << "RF" << 3.0 << -99.0;
        QTest::newRow("Amps") << "Amps" << 2.5 << 2.5;
        // A percentage becomes a negative fraction: 50 gives -(50 / 100) = -0.5. Positive codes
        // are amperes, and the sign tells the two apart.
        QTest::newRow("50 %FS") << "%FS" << 50.0 << -0.5;
        // 10 % gives -0.1, the same code as LL, just as 100 % gives the -1.0 of FL below.
        QTest::newRow("10 %FS is LL") << "%FS" << 10.0 << -0.1;
        QTest::newRow("100 %FS is FL") << "%FS" << 100.0 << -1.0;
        QTest::newRow("unknown") << "kA" << 5.0 << 0.0;
    }

    void secondaryCodes()
    {
        QFETCH(QString, loadType);
        QFETCH(double, field);
        QFETCH(double, code);
        QCOMPARE(Ombrel3ManualTest::secondaryCode(Ombrel3ManualTest::loadType(loadType), field), code);
    }

    void currentFieldRanges()
    {
        using M = Ombrel3ManualTest;
        QVERIFY(!M::currentField(M::LoadType::FullLoad).shown);
        QVERIFY(!M::currentField(M::LoadType::Unknown).shown);
        const M::CurrentField amps = M::currentField(M::LoadType::Amps);
        QVERIFY(amps.shown);
        QCOMPARE(amps.suffix, QStringLiteral("A"));
        QCOMPARE(amps.minimum, 0.025);
        QCOMPARE(amps.maximum, 20.0);
        // The minimum of 0.025 needs three decimals; with two the box could not show it.
        QCOMPARE(amps.decimals, 3);
        QCOMPARE(amps.value, 2.5);
        const M::CurrentField fs = M::currentField(M::LoadType::PercentFullScale);
        QCOMPARE(fs.suffix, QStringLiteral("%"));
        QCOMPARE(fs.minimum, 0.5);
        QCOMPARE(fs.maximum, 400.0);
        QCOMPARE(fs.decimals, 2);
        QCOMPARE(fs.step, 0.1);
        QCOMPARE(fs.value, 50.0);
    }

    void manualSequence()
    {
        Ombrel3ManualTest::Fields fields;
        fields.testType = 22;
        fields.secondaryCode = -0.5;
        fields.burden = QStringLiteral("B-0.2");
        // The outer spaces have to be gone from the notes of the built sequence.
        fields.notes = QStringLiteral("  bench 4 ");
        Sequence seq = Ombrel3ManualTest::build(fields);
        QCOMPARE(seq.sequenceName, QStringLiteral("MANUAL TEST"));
        QCOMPARE(seq.deviceType, Sequence::Ombrel3);
        QCOMPARE(seq.preTestNotes, QStringLiteral("bench 4"));
        QCOMPARE(seq.recordKey, qint64(0));
        QCOMPARE(seq.setups.size(), 1);
        QCOMPARE(int(seq.setups.first().testType), 22);
        QCOMPARE(seq.setups.first().xfrmTargetSec, -0.5);
        QCOMPARE(seq.setups.first().xfrmTargetBurden, QStringLiteral("B-0.2"));

        // Demagnetisation carries no current or burden.
        fields.testType = 23;
        // The fields still hold -0.5 and B-0.2 from the first build, so build itself must leave
        // them out for type 23.
        seq = Ombrel3ManualTest::build(fields);
        QCOMPARE(int(seq.setups.first().testType), 23);
        // Compared with a fresh TestSetup, so the check holds whatever the default current is.
        QCOMPARE(seq.setups.first().xfrmTargetSec, TestSetup().xfrmTargetSec);
        QVERIFY(seq.setups.first().xfrmTargetBurden.isEmpty());
    }

    // One start per test set until a status shows it running.
    void oneStartPerTestSet()
    {
        DeviceId a;
        a.deviceType = OrvaneDevice::OMBREL3;
        a.deviceSerial = QStringLiteral("OM3-1");
        a.deviceIp = QStringLiteral("127.127.9.1");
        // A copy that differs in serial and address only, to show that the guard keeps test sets
        // of the same type apart.
        DeviceId b = a;
        b.deviceSerial = QStringLiteral("OM3-2");
        b.deviceIp = QStringLiteral("127.127.9.2");

        // A settle time of one minute cannot run out during these steps, so only a status can free
        // the set here.
        RunStartGuard guard(60000);
        guard.started(a);
        QVERIFY(!guard.mayStart(a));
        QVERIFY(guard.mayStart(b));
        // A running status seen before finished() does not count, because the start request has
        // not been answered yet.
        guard.statusSeen(a, true); // in flight still
        guard.finished(a, true);
        QVERIFY(!guard.mayStart(a));
        // An idle status right after an accepted start may be older than the run, so the set stays
        // blocked.
        guard.statusSeen(a, false);
        QVERIFY(!guard.mayStart(a));
        guard.statusSeen(a, true);
        QVERIFY(guard.mayStart(a));

        // A refused start frees the test set at once.
        guard.started(b);
        guard.finished(b, false);
        QVERIFY(guard.mayStart(b));

        // A run no status caught frees it after the settle time.
        qint64 now = 1000;
        RunStartGuard quick(20);
        // With its own clock the test moves time by hand and needs no real waiting.
        quick.setClock([&now] { return now; });
        quick.started(a);
        // The request takes 30 ms, longer than the settle time of 20, and the set must still be
        // blocked. The settle time thus counts from finished() at 1030, not from started() at
        // 1000.
        now += 30;
        quick.finished(a, true);
        QVERIFY(!quick.mayStart(a));
        // Now 1050, exactly 20 ms after the finish. The time must be exceeded, not just reached.
        now += 20;
        QVERIFY(!quick.mayStart(a));
        quick.statusSeen(a, false);
        QVERIFY(quick.awaitingAny());
        // At 1051 the settle time has passed, 21 > 20, and a new start is allowed.
        now += 1;
        QVERIFY(quick.mayStart(a));
        // An idle status after the settle time drops the entry, so nothing is awaited any more.
        // The same status at 1050 had left it in place.
        quick.statusSeen(a, false);
        QVERIFY(!quick.awaitingAny());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
KELM_TEST_GUILESS_MAIN(TestOmbrel3RunRules)
#include "tst_ombrel3runrules.moc"
