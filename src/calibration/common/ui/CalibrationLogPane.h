#pragma once

#include <QString>

class QTextBrowser;
class QTime;

// The log panes of the calibration and validation dialogs: one line per
// event, the time of day, a blank and the text, always as plain text.
class CalibrationLogPane
{
public:
    CalibrationLogPane() = delete;

    static QString line(const QTime& time, const QString& text);
    // Appends the line at the end and lets it show at once (pending events
    // are processed).
    static void append(QTextBrowser* pane, const QString& text);
};
