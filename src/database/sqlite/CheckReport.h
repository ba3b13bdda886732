#pragma once

#include <QString>
#include <QStringList>

// What SQLite's integrity or quick check found, as a message carries it:
// its first lines, then how many more there are. A damaged file gives one
// line per cell or row, hundreds of them; the log has every one.
class CheckReport
{
public:
    CheckReport() = delete;

    static constexpr int shownLines = 5;

    // The check's rows (each may hold several lines): the first shownLines
    // lines, then "… and N more; the log has them all".
    static QString shown(const QStringList& rows);
    // Logs every line of the rows under `heading`, then gives shown(rows).
    static QString logged(const char* heading, const QStringList& rows);
};
