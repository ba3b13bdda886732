/*
 * Writes timed lines at the end of a text pane and scrolls down to them.
 */
#include "calibration/common/ui/CalibrationLogPane.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTime>

QString CalibrationLogPane::line(const QTime& time, const QString& text)
{
    return time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text;
}

void CalibrationLogPane::append(QTextBrowser* pane, const QString& text)
{
    QTextCursor cursor(pane->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one blank block; a second would leave an empty first line.
    if (!pane->document()->isEmpty())
        cursor.insertBlock();
    // insertText never reads markup, so instrument texts stay as they are.
    cursor.insertText(line(QTime::currentTime(), text));
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    // Other event handlers can run inside this call, so the caller's state may have changed on
    // return.
    QCoreApplication::processEvents();
}
