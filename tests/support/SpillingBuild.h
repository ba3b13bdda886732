#pragma once

#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/StepBuild.h"

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <sqlite3.h>

#include <atomic>

// A structure for a BackgroundBuilder on a user's file whose pieces leave
// the file half written while they run: each rewrites the padding tags
// (keys from kFirstKey; doubled, or cut back to their first 600
// characters, so that pages split and merge) with a page cache of a few
// pages, so that SQLite writes part of the transaction into the file before
// its COMMIT. Then it holds until a connection of this process waits for
// the piece, or `holdMs` has passed, and commits.
class SpillingBuild
{
public:
    static constexpr qint64 kFirstKey = 7000000;

    struct State
    {
        int holdMs = 100;
        // The next piece to end makes the structure whole.
        std::atomic<bool> stop{false};
        std::atomic<bool> holding{false};
        std::atomic<int> pieces{0};
        // Pieces that some connection waited for.
        std::atomic<int> waitedFor{0};
    };

    // Adds `rows` padding tags of 600 characters each.
    static QString addTags(int rows)
    {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                              "INSERT INTO \"Tag\" (\"recordKey\", \"tagName\", \"insertedBy\", \"insertedDateTime\", "
                              "\"dirty\") SELECT %2 + i, printf('p%07d', i) || hex(randomblob(296)), 'tech', "
                              "'2024-01-01 00:00:00.000', 0 FROM n")
            .arg(rows)
            .arg(kFirstKey);
    }

    // Padding tags whose name is `length` characters long.
    static QString countTags(int length)
    {
        return QStringLiteral("SELECT COUNT(*) AS n FROM \"Tag\" WHERE \"recordKey\" >= %1 AND length(\"tagName\") = %2")
            .arg(kFirstKey)
            .arg(length);
    }

    static StepBuild build(State* state)
    {
        StepBuild build;
        build.name = QStringLiteral("spilling pieces");
        build.step = [state](sqlite3* db, int, bool, StepBuild::Progress* progress) {
            const QByteArray sql = QStringLiteral("PRAGMA main.cache_size = 4; UPDATE \"Tag\" SET \"tagName\" = "
                                                  "CASE WHEN length(\"tagName\") > 600 THEN substr(\"tagName\", 1, "
                                                  "600) ELSE \"tagName\" || \"tagName\" END WHERE \"recordKey\" >= %1")
                                       .arg(kFirstKey)
                                       .toUtf8();
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return ErrorCodeString(1000 + (sqlite3_errcode(db) & 0xFF), QString::fromUtf8(sqlite3_errmsg(db)));
            const qint64 from = ConnectionLocks::waitsForPiecesMade();
            const QDeadlineTimer bound(state->holdMs);
            state->holding = true;
            while (ConnectionLocks::waitsForPiecesMade() == from && !bound.hasExpired())
                QThread::msleep(1);
            if (ConnectionLocks::waitsForPiecesMade() != from)
                ++state->waitedFor;
            state->holding = false;
            ++state->pieces;
            progress->done = state->pieces;
            progress->total = state->pieces + 1;
            progress->whole = state->stop;
            return ErrorCodeString();
        };
        return build;
    }
};
