#pragma once

#include "core/ErrorCodeString.h"

#include <QString>
#include <QtGlobal>

#include <functional>

struct sqlite3;

// A structure of a database file that is made a piece at a time, each piece
// inside a short write transaction, so that other connections write between
// the pieces. What they write meanwhile reaches the structure through its
// own upkeep; the structure tells when it is whole.
struct StepBuild
{
    struct Progress
    {
        bool whole = false;
        // Whole, with pieces of upkeep to make once the file's writers have
        // paused (a resumed run only tells of them; the next pieces make them).
        bool tidy = false;
        qint64 done = 0;
        qint64 total = 0;
        // 0 to 99 while making; 100 once whole.
        int percent() const
        {
            if (whole)
                return 100;
            if (total <= 0)
                return 0;
            return int(qBound(qint64(0), done * 100 / total, qint64(99)));
        }
    };

    // Shown to users and used to tell structures apart.
    QString name;
    // Makes one piece of at most `amount` units inside the open write
    // transaction of `db`. `resume`: the first piece of this run, which
    // first checks what an earlier run (or another program) left.
    std::function<ErrorCodeString(sqlite3* db, int amount, bool resume, Progress* progress)> step;
    // Set for a structure that keeps room on its disk (BuildRoom): what the
    // making made is given back when it stops for room (a piece that found
    // too little room, or the disk full), outside a transaction of `db`;
    // `given` gets the bytes given back.
    std::function<ErrorCodeString(sqlite3* db, qint64* given)> giveBack;
};
