#pragma once

#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/SqliteConnection.h"

#include <QDateTime>
#include <QString>

#include <functional>

// The user's search file made as the builder makes it, one piece at a
// time, on a connection of the caller's thread, so that a test writes
// between the pieces it chooses; and the writes that move a listed row.
class SearchMakingPieces
{
public:
    // Called after each piece but the last with the tag of the kind whose
    // rows are being ranked ("" while none is) and how many of them, in
    // its order, are ranked; an error stops the making.
    using Between = std::function<ErrorCodeString(const QString& ranking, qint64 ranked)>;
    // Called with the maker's connection as each piece begins (true) and
    // ends (false).
    using Piece = std::function<void(SqliteConnection& maker, bool begins)>;

    // Makes the search file of `path` whole, `amount` items a piece.
    static ErrorCodeString make(const QString& path, int amount, const Between& between, const Piece& piece = {})
    {
        LocalSearch::useSearchFile(path);
        SqliteConnection maker;
        ErrorCodeString r = maker.open(path, false, false);
        const StepBuild build = LocalSearch::build();
        StepBuild::Progress progress;
        for (bool first = true; r.errorCode == 0; first = false) {
            if (piece)
                piece(maker, true);
            r = maker.runBuildStep(build, amount, first, &progress);
            if (piece)
                piece(maker, false);
            if (r.errorCode != 0 || progress.whole)
                break;
            KeyValueArray rows;
            r = maker.runBatch(SqlBatch{SqlStatement(QStringLiteral(
                                   "SELECT \"tag\", \"last\" FROM \"kelm_search\".\"kelm_search_make\" WHERE \"done\" = 3"))},
                               &rows);
            if (r.errorCode == 0 && between)
                r = between(rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("tag")),
                            rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("last")).toLongLong());
        }
        return r;
    }

    static const LocalSearch::Kind* kindTagged(const QString& tag)
    {
        for (const LocalSearch::Kind& k : LocalSearch::kinds()) {
            if (k.tag == tag)
                return &k;
        }
        return nullptr;
    }

    // The key of the kind's row filled last while it waits for its rank
    // (the newest of its rows), or else of the row ranked last; 0 when the
    // kind has no row.
    static qint64 newestRowKey(DatabaseHandle& db, const LocalSearch::Kind& k)
    {
        KeyValueArray rows;
        const ErrorCodeString e = db.querySqlite3(
            QStringLiteral("SELECT \"%1\" AS \"key\" FROM \"%2\" ORDER BY \"rank\" < -2305843009213693952 DESC, \"rank\" DESC LIMIT 1")
                .arg(k.keyColumn, k.table("row")),
            &rows);
        return e.errorCode == 0 && rows.size() == 1 ? rows.first().value(QStringLiteral("key")).toLongLong() : 0;
    }

    // 1 January 1990 plus `days`.
    static QDateTime endTime(int days) { return QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC).addDays(days); }

    // Moves the listed revision `key` of the kind elsewhere in the kind's
    // first order, by an UPDATE of kelm.db's row: a result ends on
    // endTime(`n`), written as the program writes it; an item's serial
    // gains a leading "!" (below every serial but an empty one).
    static ErrorCodeString moveRow(DatabaseHandle& db, const LocalSearch::Kind& k, qint64 key, int n)
    {
        const SqlStatement move =
            k.markers ? SqlStatement(QStringLiteral("UPDATE \"%1\" SET \"endTime\" = ? WHERE \"recordKey\" = ?").arg(k.sourceTable),
                                     {endTime(n).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), key})
                      : SqlStatement(QStringLiteral("UPDATE \"%1\" SET \"%2\" = '!' || \"%2\" WHERE \"recordKey\" = ?")
                                         .arg(k.sourceTable, k.itemColumn),
                                     {key});
        return db.querySqlite3(move, nullptr);
    }
};
