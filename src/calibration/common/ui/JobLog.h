#pragma once

#include <QString>
#include <QTime>

// The log pane's lines of a job dialog: one line per new status text, the
// time of day as "HH:mm:ss", a blank and the text.
class JobLog
{
public:
    // The line for a status's text: empty when the text is empty or the
    // same as the status before.
    QString lineFor(const QString& statusText, const QTime& now);

    static QString line(const QString& text, const QTime& now);

private:
    QString last;
};
