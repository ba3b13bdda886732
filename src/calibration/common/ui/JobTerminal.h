#pragma once

#include <QString>

class QTextBrowser;

// The log pane of a job dialog: lines appended as plain text (never read as
// markup) behind the time of day, and a context menu with "Clear" and, while
// text is selected, "Copy".
class JobTerminal
{
public:
    static void append(QTextBrowser* terminal, const QString& text);
    static void installMenu(QTextBrowser* terminal);
};
