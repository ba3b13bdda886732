/*
 * Lays out the results table from a status and words its cells. build creates the rows and fills
 * rowMap, which rowStatus then needs to find the running row; the code from rowStatus goes into
 * cellTexts, which uses it to decide which values may show. resultInStatus serves both build and
 * rowStatus, so they agree on which result belongs to a row. No state is kept here: rowMap belongs
 * to the caller and must come from the same sequence as the rows.
 */
#include "ui/testing/Ombrel3ResultRows.h"

#include "ui/testing/Ombrel3ValueFormat.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

QString tr(const char* text)
{
    // The context is the key for the translation lookup; under another name Qt finds no entry and
    // returns the source text.
    return QCoreApplication::translate("u_Ombrel3Testing", text);
}

constexpr int demagnetization = 23;

} // namespace

QString Ombrel3ResultRows::rowKey(int tut, int testIndex, int iteration)
{
    return QStringLiteral("%1-%2-%3").arg(tut).arg(testIndex).arg(iteration);
}

bool Ombrel3ResultRows::isActiveTut(const Ct& ct)
{
    return !ct.ctRatios.isEmpty() && ct.ctRatios.first().priNoml != 0.0;
}

bool Ombrel3ResultRows::isRunning(const Ombrel3Status& status)
{
    return status.operatingMode == Ombrel3Status::sequence;
}

CtTestResult Ombrel3ResultRows::resultInStatus(const Ombrel3Status& status, int32_t tut, int32_t testIndex,
                                                int32_t iteration)
{
    if (tut < 0 || tut > 4) {
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Invalid tutIndex: %1").arg(tut);
        return CtTestResult();
    }
    // A TUT's results form one flat list, test after test, so the position is the sum of the
    // iterations of earlier tests plus this iteration. With tests of 3 and 2 iterations, test
    // index 1, iteration 1 is at 3 + 1 = 4. This relies on the set-ups being sorted by testIndex.
    int position = 0;
    bool reached = false;
    for (const TestSetup& setup : status.activeSequence.setups) {
        if (setup.testIndex >= testIndex) {
            reached = true;
            break;
        }
        position += setup.testIterations;
    }
    if (reached)
        position += iteration;
    const QVector<CtTestResult>& results = status.sequenceResults[tut].results;
    // A test that has not reported yet lies past the end of the list, which is normal during a run
    // and gives the empty result without a warning.
    if (position < 0 || position >= results.size())
        return CtTestResult();
    return results.at(position);
}

QVector<Ombrel3ResultRows::Row> Ombrel3ResultRows::build(const Ombrel3Status& status, QMap<QString, int>& rowMap)
{
    QVector<int32_t> activeTuts;
    for (int32_t tut = 0; tut < 5; ++tut) {
        if (isActiveTut(status.ctInfo[tut]))
            activeTuts.append(tut);
    }
    rowMap.clear();
    QVector<Row> rows;
    // The nesting fixes the table order: by test, then by TUT, then by iteration.
    for (const TestSetup& setup : status.activeSequence.setups) {
        for (int32_t tut : activeTuts) {
            for (int iteration = 0; iteration < setup.testIterations; ++iteration) {
                CtTestResult result = resultInStatus(status, tut, setup.testIndex, iteration);
                // Tests without a result still get a row, made from the set-up so that burden and
                // current can show. The set-up knows no iteration, so it is set by hand; rowStatus
                // needs it to look the result up again.
                if (result.testType == TestSetup::TestType(-1)) {
                    result = CtTestResult(setup);
                    result.testIteration = iteration;
                }
                // Must run before the append, while the size is still the index of the row about
                // to be added.
                rowMap.insert(rowKey(tut, setup.testIndex, iteration), rows.size());
                rows.append(Row(tut, result));
            }
        }
    }
    return rows;
}

int Ombrel3ResultRows::rowStatus(const Ombrel3Status& status, const QMap<QString, int>& rowMap, int rowCount,
                                 int row, int32_t tut, const CtTestResult& result)
{
    // When nothing runs, the active row lies past the last one, so no row counts as ongoing or
    // pending.
    int activeRow = rowCount;
    if (isRunning(status)) {
        // The -1 default tells a missing key from row 0. NotInTable then comes back whichever row
        // was asked for, ahead of that row's own error or verdict.
        activeRow = rowMap.value(rowKey(status.tutIndex, status.activeTestResult.testIndex,
                                        status.activeTestResult.testIteration),
                                 -1);
        if (activeRow < 0)
            return NotInTable;
    }
    // An error outranks the row's position, so a skipped or failed test shows as such even while
    // the run goes on. The match on "Skipped" is case-sensitive.
    if (!result.testError.isEmpty())
        return result.testError.contains(QLatin1String("Skipped")) ? Skipped : Error;
    // Once the active row has a measurement it is no longer ongoing and falls through to the
    // checks for a verdict below.
    if (row == activeRow && result.burdenAndRatioMeasurements.isEmpty())
        return Ongoing;
    if (row > activeRow)
        return Pending;
    // A row the test set never reported on has no verdict of its own.
    if (resultInStatus(status, tut, result.testIndex, result.testIteration).testType == TestSetup::TestType(-1))
        return NotReported;
    return result.passed ? Passed : Failed;
}

QString Ombrel3ResultRows::statusText(int code)
{
    switch (code) {
    case Passed:
        return tr("PASSED");
    case Failed:
        return tr("FAILED");
    case Ongoing:
        return tr("ONGOING");
    case Pending:
        return tr("PENDING");
    case Skipped:
        return tr("SKIPPED");
    case Error:
        return tr("ERROR");
    default:
        return QString();
    }
}

// Reads the signed current codes back into text. The exact codes have to be tested before the
// general negative case, which would otherwise show -1 as 100%FS.
QString Ombrel3ResultRows::testCurrentText(const CtTestResult& result)
{
    if (result.testType == TestSetup::TestType(demagnetization))
        return QString();
    const double value = result.testSecondary;
    if (value == -99.0)
        return tr("RF");
    if (value >= 0.0)
        return QStringLiteral("%1A").arg(Ombrel3ValueFormat::general(value));
    if (value == -1.0)
        return tr("FL");
    if (value == -0.1)
        return tr("LL");
    // For example, -0.5 gives 50%FS.
    if (value < 0.0)
        return QStringLiteral("%1%FS").arg(Ombrel3ValueFormat::general(-100.0 * value));
    // Only a NaN gets here, as it fails every comparison above.
    qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Unsupported testSecondary value: %1").arg(value);
    return QString();
}

QString Ombrel3ResultRows::testBurdenText(const CtTestResult& result, const Ct& ct, const Complex& testRatio)
{
    // Only the two SPEC keywords need the transformer's data; any other burden is shown as it
    // stands.
    const bool min = result.testBurden == QLatin1String("SPECMIN");
    if (!min && result.testBurden != QLatin1String("SPECMAX"))
        return result.testBurden;
    const CtRatio ratio = ct.getRatioByNominals(testRatio.real, testRatio.imag);
    // A nominal primary of 0 marks a ratio that was not found, matching the test in isActiveTut.
    if (ratio.priNoml == 0.0) {
        qWarning().noquote() << Q_FUNC_INFO
                             << QStringLiteral("Failed to get CtRatio with serial %1 and test ratio %2:%3")
                                    .arg(ct.ctSerial)
                                    .arg(testRatio.real)
                                    .arg(testRatio.imag);
        return QString();
    }
    return min ? QStringLiteral("SPECMIN:") + ratio.minBurdenClass : QStringLiteral("SPECMAX:") + ratio.maxBurdenClass;
}

QStringList Ombrel3ResultRows::headers()
{
    return {QStringLiteral("TUT"),         QStringLiteral("INDEX-ITER"),          QStringLiteral("TAG"),
            QStringLiteral("TEST\nBURDEN"), QStringLiteral("TEST\nCURRENT"),        QStringLiteral("PRI. CURR."),
            QStringLiteral("SEC. CURR."),  QStringLiteral("RCF"),                 QStringLiteral("Δ PHASE"),
            QStringLiteral("COMP. ACC.\nCLASS"), QStringLiteral("STATUS")};
}

// Appends five cells, then four, then one, then one, to match the eleven headers. Each branch must
// add the same number of cells, or later texts move under the wrong header.
QStringList Ombrel3ResultRows::cellTexts(const Ombrel3Status& status, const Row& row, int code,
                                         const Ombrel3ValueFormat& format)
{
    const int32_t tut = row.first;
    const CtTestResult& result = row.second;
    const bool demag = result.testType == TestSetup::TestType(demagnetization);
    const QVector<CtBurdenAndRatioMeasurement>& measurements = result.burdenAndRatioMeasurements;

    QStringList cells;
    cells << QString::number(tut + 1)
          << QStringLiteral("%1-%2").arg(result.testIndex + 1).arg(result.testIteration + 1)
          << (demag ? QStringLiteral("Demag") : QStringLiteral("RwB"))
          << testBurdenText(result, tut >= 0 && tut < 5 ? status.ctInfo[tut] : Ct(), status.testRatio)
          << testCurrentText(result);

    // Values only for a finished test with a measurement.
    const bool verdict = code == Passed || code == Failed;
    if (verdict && !demag && result.testError.isEmpty() && !measurements.isEmpty()) {
        const CtBurdenAndRatioMeasurement& last = measurements.last();
        cells << QStringLiteral("%1A").arg(Ombrel3ValueFormat::general(last.priCurrent))
              << QStringLiteral("%1A").arg(Ombrel3ValueFormat::general(last.secCurrent))
              << Ombrel3ValueFormat::fixed(last.rcf, 6) << format.phase(last.deltaPhase);
    } else {
        // Four blanks stand in for the currents, RCF and phase, keeping class and status in their
        // columns.
        cells << QString() << QString() << QString() << QString();
    }

    // Unlike the four cells before it, the class shows 0.000 rather than a blank when a verdict
    // has no measurement.
    if (verdict && !demag)
        cells << (measurements.isEmpty() ? QStringLiteral("0.000")
                                          : Ombrel3ValueFormat::fixed(measurements.first().computedAccClass, 3));
    else
        cells << QString();

    cells << statusText(code);
    return cells;
}
