#pragma once

#include <QString>
#include <QStringList>

// A database file that leaves the machine (uploaded to an instrument, backed
// up, written to the shared folder) carries nothing of the local searches:
// no table or index named "kelm_...", no virtual table, and no "-search.db"
// file was made beside it or its working copies; and it passes the check
// for files from outside.
class LeavingCopyCheck
{
public:
    // What is wrong with `file`, one line each; empty when nothing is.
    // `folders` are where the file and its working copies were made.
    static QString problems(const QString& file, const QStringList& folders);
};
