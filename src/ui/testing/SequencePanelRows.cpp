/*
 * Converts row labels such as "3-2" to 0-based tests and back, here index 2 and iteration 1.
 */
#include "ui/testing/SequencePanelRows.h"

#include <QRegularExpression>

bool SequencePanelRows::testOfLabel(const QString& label, TestRef& test)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)-(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(label);
    if (!match.hasMatch())
        return false;
    bool okIndex = false;
    bool okIteration = false;
    const int index = match.captured(1).toInt(&okIndex);
    const int iteration = match.captured(2).toInt(&okIteration);
    // Digits too large for an int fail here and leave test unchanged.
    if (!okIndex || !okIteration)
        return false;
    // Labels "0-1" and "1-1" both give index 0.
    test.index = qMax(0, index - 1);
    test.iteration = qMax(0, iteration - 1);
    return true;
}

QString SequencePanelRows::labelOfTest(int index, int iteration)
{
    return QStringLiteral("%1-%2").arg(index + 1).arg(iteration + 1);
}
