/*
 * Turns status texts into timed log lines, dropping direct repeats.
 */
#include "calibration/common/ui/JobLog.h"

QString JobLog::lineFor(const QString& statusText, const QTime& now)
{
    const bool changed = statusText != last;
    // Empty texts are remembered too: "A", "", "A" logs "A" twice.
    last = statusText;
    if (statusText.isEmpty() || !changed)
        return QString();
    return line(statusText, now);
}

QString JobLog::line(const QString& text, const QTime& now)
{
    return now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text;
}
