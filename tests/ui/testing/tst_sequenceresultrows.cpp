/*
 * Checks how the sequence result table is built and then filled from a device status. Constructing
 * the rows from a sequence lays out the pending table, and writeResults then fills it from the
 * status's results and active test. The helpers build that input: a sequence, single results, and
 * a status that joins them with an optional active test. The checks then read back cell texts, row
 * and cell styles, and the hidden flag. Which runs have results and which test is active decide
 * between the running, redo and complete states.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/testing/SequenceResultRows.h"

#include <QtTest>

using Style = SequenceResultRows::Style;

namespace {

// A sequence of tests with these iterations, indexes 0, 1, ...
Sequence sequenceOf(const QVector<int>& iterations, TestSetup::TestType type = TestSetup::MeterAccuracy)
{
    Sequence sequence;
    sequence.sequenceName = QStringLiteral("Seq");
    for (int i = 0; i < iterations.size(); ++i) {
        TestSetup setup;
        setup.testIndex = i;
        setup.testIterations = iterations.at(i);
        setup.testType = type;
        setup.wfgSetupName = QStringLiteral("Load %1").arg(i + 1);
        sequence.setups << setup;
    }
    return sequence;
}

// Derives the pass flag from the error with a limit of 0.5, so 0.61 fails and 0.2 passes. A
// non-empty testError makes the row show that text in place of PASS or FAIL, whatever the flag
// says.
MeterTestResult result(int index, int iteration, double error, const QString& tag = QString(),
                       const QString& testError = QString())
{
    MeterTestResult r;
    r.testIndex = index;
    r.testIteration = iteration;
    r.testType = TestSetup::MeterAccuracy;
    r.percentError = error;
    r.passed = qAbs(error) < 0.5;
    r.pulses = 5;
    r.tag = tag;
    // The load point that tags the result.
    r.wfgTargetName = tag;
    r.testError = testError;
    return r;
}

// Builds a status with exactly one sequence result, even when the list of results is empty. A null
// active pointer means that no test is in progress. The average and its pass flag are passed in
// and not computed from the results, so a check can tell where the table takes them from.
VorelStatus statusOf(const Sequence& sequence, const QVector<MeterTestResult>& results,
                     const MeterTestResult* active = nullptr, double averageError = 0.0, bool passed = true)
{
    VorelStatus status;
    status.activeSequence = sequence;
    MeterSequenceResult run;
    run.results = results;
    run.averageError = averageError;
    run.passed = passed;
    status.sequenceResults << run;
    if (active)
        status.activeTestResults << *active;
    return status;
}

QStringList firstCells(const SequenceResultRows& rows)
{
    // value(0) gives an empty string for a row without cells, where at(0) would assert.
    QStringList cells;
    for (const SequenceResultRows::Row& row : rows.rows())
        cells << row.cells.value(0);
    return cells;
}

QVector<Style> rowStyles(const SequenceResultRows& rows)
{
    QVector<Style> styles;
    for (const SequenceResultRows::Row& row : rows.rows())
        styles << row.style;
    return styles;
}

} // namespace

// The rows of the manual testing page's sequence result table.
class TestSequenceResultRows : public QObject
{
    Q_OBJECT

private slots:
    void freshRows()
    {
        // One test with three iterations gets no "Weighted AVG" row, while two tests do. Before
        // any results arrive, the first run is already marked as current.
        const SequenceResultRows single(sequenceOf({3}));
        QCOMPARE(firstCells(single), (QStringList{"1-1", "1-2", "1-3"}));
        QCOMPARE(rowStyles(single), (QVector<Style>{Style::Current, Style::Pending, Style::Pending}));
        QCOMPARE(single.rows().at(0).cells,
                 (QStringList{"1-1", "Load 1", "MeterAccuracy", QString(), QString(), QString()}));
        // The map is keyed by zero-based test index and iteration. The fallback of -1 makes a
        // missing key fail, where the default of 0 could pass for the first row.
        QCOMPARE(single.rowOfRun().value(qMakePair(0, 2), -1), 2);

        const SequenceResultRows several(sequenceOf({1, 2}));
        QCOMPARE(firstCells(several), (QStringList{"1-1", "2-1", "2-2", "Weighted AVG"}));
        QVERIFY(several.rows().last().bold);
        QVERIFY(!several.rows().first().bold);
        QCOMPARE(several.rows().last().style, Style::Pending);
        // Test 0 has one run in row 0, so iteration 1 of test 1 is in row 2.
        QCOMPARE(several.rowOfRun().value(qMakePair(1, 1), -1), 2);
    }

    // The seconds column is copied into three fields of the result, and the test type decides
    // which of them, if any, reaches the text.
    void paramText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("pulses");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("measureType");
        QTest::addColumn<QString>("text");
        QTest::newRow("one pulse") << 0 << 1 << 0.0 << 0 << "1 pulse";
        QTest::newRow("pulses") << 0 << 12 << 0.0 << 0 << "12 pulses";
        // Pulses and seconds are both set here, yet this type shows no parameter.
        QTest::newRow("drive") << 1 << 12 << 50.0 << 0 << "";
        // 3725.9 seconds are 1 hour, 2 minutes and 5.9 seconds, and the fraction is cut, not
        // rounded up to 6.
        QTest::newRow("time run cut") << 2 << 0 << 3725.9 << 0 << "01:02:05";
        // 90061 seconds are one day plus 01:01:01, and the full day is dropped.
        QTest::newRow("timed register wraps") << 3 << 0 << 90061.0 << 0 << "01:01:01";
        QTest::newRow("energy Wh") << 4 << 0 << 12.34567 << 0 << "12.346Wh";
        QTest::newRow("energy VARh") << 4 << 0 << 1.0 << 1 << "1.000VARh";
        QTest::newRow("energy VAh") << 4 << 0 << 1.0 << 2 << "1.000VAh";
        // Only measure types 0 to 2 have a unit here; for 3 the whole text stays empty, number
        // included.
        QTest::newRow("energy other") << 4 << 0 << 1.0 << 3 << "";
        QTest::newRow("demand") << 5 << 0 << 185.0 << 0 << "00:03:05";
        QTest::newRow("readings") << 6 << 3 << 5.0 << 0 << "";
    }
    void paramText()
    {
        QFETCH(int, type);
        QFETCH(int, pulses);
        QFETCH(double, seconds);
        QFETCH(int, measureType);
        MeterTestResult r;
        r.testType = TestSetup::TestType(type);
        r.pulses = pulses;
        r.seconds = seconds;
        // The same number goes into the energy and the sub-interval, so one table column serves
        // the time, energy and demand rows.
        r.energyDelivered = seconds;
        r.subIntervalSeconds = seconds;
        r.measureType = TestSetup::MeasureType(measureType);
        QTEST(SequenceResultRows::paramText(r), "text");
    }

    void errorValueRoundedFirst_data()
    {
        QTest::addColumn<double>("error");
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("text");
        QTest::newRow("percent") << 0.2346 << false << "0.235%";
        // Registration is shown as 100 plus the error and without a percent sign: 0.2346 becomes
        // 0.235 and then 100.235.
        QTest::newRow("registration") << 0.2346 << true << "100.235";
        QTest::newRow("negative") << -1.2344 << false << "-1.234%";
    }
    void errorValueRoundedFirst()
    {
        QFETCH(double, error);
        QFETCH(bool, registration);
        SequenceResultRows rows(sequenceOf({1}));
        rows.writeResults(statusOf(sequenceOf({1}), {result(0, 0, error)}), registration);
        QTEST(rows.rows().at(0).cells.at(SequenceResultRows::ErrorColumn), "text");
    }

    // While the sequence runs: finished runs with results, the running run
    // current, the rest pending, no summary.
    void running()
    {
        const Sequence sequence = sequenceOf({1, 1, 1});
        // The active test has no result yet, which makes its row current. A run that already has
        // one is treated as a redo instead.
        const MeterTestResult active = result(1, 0, 0.0);
        SequenceResultRows rows(sequence);
        rows.writeResults(statusOf(sequence, {result(0, 0, 0.61)}, &active), false);
        QCOMPARE(rowStyles(rows),
                 (QVector<Style>{Style::Finished, Style::Current, Style::Pending, Style::Pending}));
        const SequenceResultRows::Row& done = rows.rows().at(0);
        // Columns 3 to 5 hold pass or fail, error and parameter. The error of 0.61 is over the
        // helper's limit of 0.5, hence FAIL.
        QCOMPARE(done.cells.mid(3), (QStringList{"FAIL", "0.610%", "5 pulses"}));
        QCOMPARE(done.cellStyles.value(SequenceResultRows::PassFailColumn), Style::Failed);
        QCOMPARE(rows.rows().size(), 4);
        QVERIFY(!rows.rows().at(3).hidden);
        QCOMPARE(rows.rows().at(3).cells.at(SequenceResultRows::PassFailColumn), QString());
    }

    // Once no test is active: the summary on "Weighted AVG" and one AF/AL
    // block, the first and last error-free value per tag.
    void completeWithAsFoundAsLeft()
    {
        const Sequence sequence = sequenceOf({2, 1, 1});
        SequenceResultRows rows(sequence);
        rows.writeResults(statusOf(sequence,
                                   {result(0, 0, 0.1, "FL"), result(0, 1, 0.2, "FL"), result(1, 0, 0.3, "PF"),
                                    result(2, 0, 0.9, "LL", "Meter error")},
                                   nullptr, 0.25, true),
                          false);
        // Four runs and the average row make five rows. The block adds a spacer, a heading and one
        // row per tag. Tags come out sorted, as LL stands before PF although its result arrived
        // later.
        QCOMPARE(firstCells(rows),
                 (QStringList{"1-1", "1-2", "2-1", "3-1", "Weighted AVG", "", "", "FL", "LL", "PF"}));
        const SequenceResultRows::Row& average = rows.rows().at(4);
        QCOMPARE(average.style, Style::Average);
        QVERIFY(!average.hidden);
        // The average comes from the status: the three error-free results would give a mean of
        // 0.2, not 0.25.
        QCOMPARE(average.cells.mid(3, 2), (QStringList{"PASS", "0.250%"}));
        QCOMPARE(average.cellStyles.value(SequenceResultRows::PassFailColumn), Style::Passed);
        // The test error replaces the FAIL that 0.9 would otherwise give.
        QCOMPARE(rows.rows().at(3).cells.at(SequenceResultRows::PassFailColumn), QStringLiteral("Meter error"));
        QCOMPARE(rows.rows().at(3).cellStyles.value(SequenceResultRows::PassFailColumn), Style::TestError);

        const SequenceResultRows::Row& spacer = rows.rows().at(5);
        QCOMPARE(spacer.cells.size(), 1);
        QCOMPARE(spacer.height, 10);
        const SequenceResultRows::Row& heading = rows.rows().at(6);
        QCOMPARE(heading.cells, (QStringList{"", "AF", "AL"}));
        QCOMPARE(heading.cellStyles.value(1), Style::Label);
        QCOMPARE(heading.cellStyles.value(2), Style::Label);
        QCOMPARE(rows.rows().at(7).cells, (QStringList{"FL", "0.100%", "0.200%"}));
        // The LL result has an error: its values are empty.
        QCOMPARE(rows.rows().at(8).cells, (QStringList{"LL", "", ""}));
        // With a single result for the tag, the first and the last value are the same.
        QCOMPARE(rows.rows().at(9).cells, (QStringList{"PF", "0.300%", "0.300%"}));
        QCOMPARE(rows.rows().at(9).cellStyles.value(0), Style::Label);
    }

    void noBlockWithoutTaggedResults()
    {
        const Sequence sequence = sequenceOf({1, 1});
        SequenceResultRows rows(sequence);
        // The first result has no tag and the second has an error, so no tag has a value to show
        // and the block is left out. A tag with errors only gets its row when another tag has a
        // value, as LL does above.
        rows.writeResults(statusOf(sequence, {result(0, 0, 0.1), result(1, 0, 0.2, "FL", "Skipped")}), false);
        QCOMPARE(firstCells(rows), (QStringList{"1-1", "2-1", "Weighted AVG"}));
    }

    void skipped()
    {
        const Sequence sequence = sequenceOf({1, 1});
        SequenceResultRows rows(sequence);
        rows.writeResults(
            statusOf(sequence, {result(0, 0, 0.1, "FL", "Skipped by user"), result(1, 0, 0.2, "FL", "Skipped")}),
            false);
        const SequenceResultRows::Row& row = rows.rows().at(0);
        QCOMPARE(row.style, Style::Finished);
        // An error text starting with "Skipped" also blanks the error and parameter cells.
        QCOMPARE(row.cells.mid(3), (QStringList{"Skipped by user", "", ""}));
        QCOMPARE(row.cellStyles.value(SequenceResultRows::PassFailColumn), Style::TestError);
        // Every shown result has an error: the average row is hidden.
        QCOMPARE(rows.rows().at(2).cells.at(0), QStringLiteral("Weighted AVG"));
        QVERIFY(rows.rows().at(2).hidden);
        // "Skipped" is matched case-sensitively.
        SequenceResultRows lower(sequence);
        lower.writeResults(statusOf(sequence, {result(0, 0, 0.1, QString(), "skipped")}), false);
        QCOMPARE(lower.rows().at(0).cells.mid(4), (QStringList{"0.100%", "5 pulses"}));
    }

    void redo()
    {
        // One run only: the run again in progress takes the redo style and
        // keeps empty result cells.
        const Sequence one = sequenceOf({1});
        // The active test names a run that already has a result, which is what marks it as a redo.
        const MeterTestResult again = result(0, 0, 0.0);
        SequenceResultRows single(one);
        single.writeResults(statusOf(one, {result(0, 0, 0.1)}, &again), false);
        QCOMPARE(single.rows().size(), 1);
        QCOMPARE(single.rows().at(0).style, Style::Redo);
        QCOMPARE(single.rows().at(0).cells.mid(3), (QStringList{"", "", ""}));

        // Several runs: every run shows its last result, no summary.
        const Sequence several = sequenceOf({1, 1});
        SequenceResultRows rows(several);
        rows.writeResults(statusOf(several, {result(0, 0, 0.1, "FL"), result(1, 0, 0.2, "FL")}, &again), false);
        QCOMPARE(rowStyles(rows), (QVector<Style>{Style::Finished, Style::Finished, Style::Pending}));
        QCOMPARE(rows.rows().at(0).cells.at(SequenceResultRows::ErrorColumn), QStringLiteral("0.100%"));
        QCOMPARE(rows.rows().at(2).cells.at(SequenceResultRows::PassFailColumn), QString());
        // Two runs and the average row: although both results are tagged and free of errors, no
        // AF/AL block is added while a test is active.
        QCOMPARE(rows.rows().size(), 3);
    }

    void noResultsYet()
    {
        const Sequence sequence = sequenceOf({1, 1});
        SequenceResultRows rows(sequence);
        // No test is active here either, but without results the sequence does not count as
        // complete, so the table stays as it was built.
        rows.writeResults(statusOf(sequence, {}), false);
        QCOMPARE(rowStyles(rows), (QVector<Style>{Style::Current, Style::Pending, Style::Pending}));
        QCOMPARE(rows.rows().at(0).cells.at(SequenceResultRows::PassFailColumn), QString());
    }

    void inconsistenciesLogged()
    {
        const Sequence sequence = sequenceOf({1, 1});
        // Must exist before the calls below, since it can only hold messages logged during its
        // lifetime.
        LogCapture log;
        // The sequence has tests 0 and 1 only, so there is no row for index 5.
        const MeterTestResult stray = result(5, 0, 0.0);
        SequenceResultRows missing(sequence);
        missing.writeResults(statusOf(sequence, {result(0, 0, 0.1)}, &stray), false);
        // The message uses the zero-based index and iteration, unlike the row labels. The double
        // space is part of the text to match.
        QVERIFY(log.contains(QStringLiteral("(1) Failed to find  row index [5-0]")));
        // Nothing written after the miss.
        QCOMPARE(missing.rows().at(0).style, Style::Current);

        // A result past the sequence's tests.
        SequenceResultRows beyond(sequence);
        beyond.writeResults(statusOf(sequence, {result(0, 0, 0.1), result(1, 0, 0.2), result(4, 0, 0.3)}), false);
        QVERIFY(log.contains(QStringLiteral("Failed to determine testNumIter of test with index")));
        // The results ahead of the unknown one are still written, so the second run keeps its
        // value.
        QCOMPARE(beyond.rows().at(1).cells.at(SequenceResultRows::ErrorColumn), QStringLiteral("0.200%"));

        // A negative index on the last result stops before any is written.
        SequenceResultRows negative(sequence);
        negative.writeResults(statusOf(sequence, {result(0, 0, 0.1), result(-1, 0, 0.2)}), false);
        // The first result is valid, yet its row stays as it was built: current and without an
        // error value.
        QCOMPARE(negative.rows().at(0).style, Style::Current);
        QCOMPARE(negative.rows().at(0).cells.at(SequenceResultRows::ErrorColumn), QString());
    }
};

KELM_TEST_GUILESS_MAIN(TestSequenceResultRows)
#include "tst_sequenceresultrows.moc"
