/*
 * Builds the result table as a list of rows and fills it from a board's status. The constructor
 * lays out one row per test iteration and records its position in m_rowOfRun under the 0-based
 * test index and iteration. writeResults then walks the tests of the status's sequence, finds
 * their rows through that map and calls writeSummary once no test is active. Row styles are shared
 * state: redoMode reads them, so styles left by earlier steps affect later ones. background and
 * foreground turn styles into colours.
 */
#include "ui/testing/SequenceResultRows.h"

#include "ui/testing/ResultErrorText.h"

#include <QDebug>
#include <QTime>

#include <cmath>

namespace {

const QColor& resultColour(int index)
{
    // Fail, pass and test error, in that order; the index is not checked, so callers keep it from
    // 0 to 2.
    static const QColor colours[3] = {QColor(Qt::red), QColor(QStringLiteral("#39cb00")),
                                      QColor(QStringLiteral("#ffef00"))};
    return colours[index];
}

QString clockText(double seconds)
{
    // Fractions are dropped and the clock wraps at midnight: 90.9 gives 00:01:30 and 86400 gives
    // 00:00:00.
    return QTime(0, 0, 0).addSecs(static_cast<int>(std::trunc(seconds))).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

QColor SequenceResultRows::background(Style style)
{
    switch (style) {
    case Style::Pending:
    case Style::Finished:
        return QColor(Qt::white);
    case Style::Current:
        return QColor(Qt::black);
    case Style::Redo:
        return QColor(Qt::darkBlue);
    case Style::Average:
        return QColor(QStringLiteral("#bdd7ef"));
    case Style::Label:
        return QColor(QStringLiteral("#ffe699"));
    case Style::Failed:
        return resultColour(0);
    case Style::Passed:
        return resultColour(1);
    case Style::TestError:
        return resultColour(2);
    case Style::None:
        break;
    }
    return QColor();
}

QColor SequenceResultRows::foreground(Style style)
{
    switch (style) {
    case Style::Pending:
        return QColor(Qt::lightGray);
    case Style::Current:
        return QColor(Qt::white);
    case Style::Redo:
        return QColor(Qt::yellow);
    case Style::None:
        return QColor();
    default:
        return QColor(Qt::black);
    }
}

const QString& SequenceResultRows::averageLabel()
{
    // writeSummary finds the average row by this text, so both uses must share it.
    static const QString label = QStringLiteral("Weighted AVG");
    return label;
}

SequenceResultRows::SequenceResultRows(const Sequence& sequence)
    : m_sequence(sequence)
{
    for (const TestSetup& setup : sequence.setups) {
        for (int i = 1; i <= setup.testIterations; ++i) {
            // Test index 2 with i = 2 is labelled "3-2" and stored under (2, 1).
            appendRow({QStringLiteral("%1-%2").arg(setup.testIndex + 1).arg(i), setup.wfgSetupName,
                       testTypeToString(setup.testType), QString(), QString(), QString()},
                      false, m_rows.isEmpty() ? Style::Current : Style::Pending);
            // The row must already be appended, since its position is taken from the list's end.
            m_rowOfRun.insert(qMakePair(setup.testIndex, i - 1), m_rows.size() - 1);
        }
    }
    if (sequence.setups.size() > 1)
        appendRow({averageLabel(), QString(), QString(), QString(), QString(), QString()}, true, Style::Pending);
}

void SequenceResultRows::appendRow(const QStringList& cells, bool bold, Style style)
{
    Row row;
    row.cells = cells;
    row.bold = bold;
    row.style = style;
    m_rows.append(row);
}

bool SequenceResultRows::redoMode(bool testActive) const
{
    if (!testActive)
        return false;
    // One pending row or cell rules out a redo; the average row, which starts pending, counts too.
    for (const Row& row : m_rows) {
        if (row.style == Style::Pending)
            return false;
        for (Style cell : row.cellStyles) {
            if (cell == Style::Pending)
                return false;
        }
    }
    return true;
}

QString SequenceResultRows::paramText(const MeterTestResult& result)
{
    switch (result.testType) {
    case TestSetup::MeterAccuracy:
        return QString::number(result.pulses)
               + (result.pulses == 1 ? QStringLiteral(" pulse") : QStringLiteral(" pulses"));
    case TestSetup::MeterTimeRun:
    case TestSetup::MeterTimedRegister:
        return clockText(result.seconds);
    case TestSetup::MeterEnergyDelivery: {
        static const char* const units[3] = {"Wh", "VARh", "VAh"};
        const int type = static_cast<int>(result.measureType);
        // Guards the three-entry unit table; 1234.5 with type 0 reads "1234.500Wh".
        if (type < 0 || type > 2)
            return QString();
        return QString::number(result.energyDelivered, 'f', 3) + QLatin1String(units[type]);
    }
    case TestSetup::MeterDemand:
        return clockText(result.subIntervalSeconds);
    default:
        return QString();
    }
}

void SequenceResultRows::writeResults(const VorelStatus& status, bool useRegistration)
{
    const MeterSequenceResult first =
        status.sequenceResults.isEmpty() ? MeterSequenceResult() : status.sequenceResults.first();
    const QVector<MeterTestResult>& results = first.results;
    const MeterTestResult active =
        status.activeTestResults.isEmpty() ? MeterTestResult() : status.activeTestResults.first();
    // Test type -1 stands for no active test.
    const bool testActive = active.testType != TestSetup::TestType(-1);
    // Taken before the styles below change, because marking the active row could remove a pending
    // one.
    const bool redo = redoMode(testActive);

    // With no result yet, the first row is the current one; returning here also keeps last() from
    // an empty list.
    if (results.isEmpty()) {
        if (!m_rows.isEmpty())
            m_rows[0].style = Style::Current;
        return;
    }
    if (testActive) {
        const auto found = m_rowOfRun.constFind(qMakePair(active.testIndex, active.testIteration));
        if (found == m_rowOfRun.constEnd()) {
            qWarning().noquote() << QStringLiteral("(1) Failed to find  row index [%1-%2]")
                                        .arg(active.testIndex)
                                        .arg(active.testIteration);
            return;
        }
        m_rows[found.value()].style = redo ? Style::Redo : Style::Current;
    }
    const int lastIndex = results.last().testIndex;
    if (lastIndex < 0)
        return;

    const QVector<TestSetup>& setups = status.activeSequence.setups;
    int next = 0;
    bool shown = false;
    bool shownWithoutError = false;
    // next runs through the flat result list while p and k step through tests and iterations. With
    // 2 and 1 iterations, results 0, 1 and 2 belong to (0, 0), (0, 1) and (1, 0).
    for (int p = 0;;) {
        const int iterations = p < setups.size() ? setups.at(p).testIterations : 0;
        for (int k = 0; k < iterations && next < results.size(); ++k) {
            // The run being redone keeps its redo look, and the rows after it are left as they
            // are.
            if (redo && p == active.testIndex && k == active.testIteration)
                return;
            const auto found = m_rowOfRun.constFind(qMakePair(p, k));
            if (found == m_rowOfRun.constEnd()) {
                qWarning().noquote() << QStringLiteral("(2) Failed to find row for index [%1-%2]!").arg(p).arg(k);
                continue;
            }
            const MeterTestResult& result = results.at(next++);
            Row& row = m_rows[found.value()];
            // Replaces the current look when the active run already has a result.
            row.style = Style::Finished;
            shown = true;
            // A test error takes the place of the verdict; passed is then not read.
            if (!result.testError.isEmpty()) {
                row.cells[PassFailColumn] = result.testError;
                row.cellStyles.insert(PassFailColumn, Style::TestError);
            } else {
                shownWithoutError = true;
                row.cells[PassFailColumn] = result.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
                row.cellStyles.insert(PassFailColumn, result.passed ? Style::Passed : Style::Failed);
            }
            // A skipped test leaves its parameter cell alone; results with other test errors still
            // get both cells.
            if (result.testError.contains(QLatin1String("Skipped"))) {
                row.cells[ErrorColumn].clear();
            } else {
                const double rounded = std::round(result.percentError * 1000.0) / 1000.0;
                row.cells[ErrorColumn] = ResultErrorText::format(rounded, useRegistration);
                row.cells[ParamColumn] = paramText(result);
            }
        }
        ++p;
        // p has already advanced, so the test at lastIndex is still handled: with lastIndex 1 the
        // loop ends when p is 2.
        if (lastIndex < p)
            break;
        if (p >= setups.size()) {
            qWarning().noquote() << "Failed to determine testNumIter of test with index" << p;
            break;
        }
    }

    // A single test has no average row to fill, and a running test delays the summary.
    if (!testActive && setups.size() > 1 && shown)
        writeSummary(first, shownWithoutError, useRegistration);
}

void SequenceResultRows::writeSummary(const MeterSequenceResult& first, bool shownWithoutError,
                                      bool useRegistration)
{
    for (Row& row : m_rows) {
        if (row.cells.value(0) != averageLabel())
            continue;
        // Hidden when every result shown carried a test error.
        row.hidden = !shownWithoutError;
        row.style = Style::Average;
        row.cells[PassFailColumn] = first.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
        row.cellStyles.insert(PassFailColumn, first.passed ? Style::Passed : Style::Failed);
        row.cells[ErrorColumn] = ResultErrorText::format(first.averageError, useRegistration);
        break;
    }

    const QString loads[3] = {QStringLiteral("FL"), QStringLiteral("LL"), QStringLiteral("PF")};
    QString found[3];
    QString left[3];
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        found[i] = first.firstPercentError(loads[i]);
        left[i] = first.lastPercentError(loads[i]);
        any = any || !found[i].isEmpty() || !left[i].isEmpty();
    }
    // Without an error for FL, LL or PF the table ends at the average row.
    if (!any)
        return;
    const auto value = [useRegistration](const QString& text) {
        return text.isEmpty() ? QString() : ResultErrorText::format(text.toDouble(), useRegistration);
    };
    // Each call that gets here adds five rows. They go at the end, so the positions in m_rowOfRun
    // stay valid.
    Row spacer;
    spacer.cells = QStringList{QString()};
    spacer.height = 10;
    m_rows.append(spacer);
    Row heading;
    heading.cells = QStringList{QString(), QStringLiteral("AF"), QStringLiteral("AL")};
    heading.cellStyles.insert(1, Style::Label);
    heading.cellStyles.insert(2, Style::Label);
    m_rows.append(heading);
    for (int i = 0; i < 3; ++i) {
        Row row;
        // A load without values still gets its row, with blank cells.
        row.cells = QStringList{loads[i], value(found[i]), value(left[i])};
        row.cellStyles.insert(0, Style::Label);
        m_rows.append(row);
    }
}
