#include "database/search/SearchTidying.h"

#include "database/search/SearchFile.h"
#include "database/search/SearchMerging.h"
#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

using namespace SearchSql;
using Kind = SearchCatalogue::Kind;

namespace {

// A piece this short so far goes on with the next index.
constexpr qint64 kShortPieceMs = 20;
// Free pages given back to the disk a piece: 16 MiB.
constexpr int kFreedPages = 4096;

QString tidyingRow(const Kind& k)
{
    return QStringLiteral("tidying ") + k.tag;
}

QString settlingRow(const Kind& k)
{
    return QStringLiteral("settling ") + k.tag;
}

QString tidiedRow(const Kind& k)
{
    return QStringLiteral("tidied ") + k.tag;
}

// Steps `sql` to its first row, in `stmt`; `hadRow` false when it has none.
ErrorCodeString firstRow(sqlite3* db, const QString& sql, Stmt* stmt, bool* hadRow)
{
    *stmt = prepare(db, sql);
    if (!*stmt)
        return failure(db, sql);
    const int rc = sqlite3_step(stmt->get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return failure(db, sql);
    *hadRow = rc == SQLITE_ROW;
    return ErrorCodeString();
}

// The next index of a kind being tidied (0 when none is begun), and
// whether it is a making's settling: a tidying begun since covers it.
ErrorCodeString nextIndex(sqlite3* db, const Kind& k, qint64* next, bool* begun, bool* settling)
{
    const QString sql = once(QStringLiteral("tidying next/") + k.tag, [&k] {
        return QStringLiteral("SELECT \"n\", \"name\" = '%2' FROM \"kelm_search_state\" WHERE \"name\" IN ('%1', '%2') "
                              "ORDER BY \"name\" = '%2' LIMIT 1")
            .arg(tidyingRow(k), settlingRow(k));
    });
    Stmt stmt;
    const ErrorCodeString r = firstRow(db, sql, &stmt, begun);
    if (r.errorCode != 0)
        return r;
    // A place below the first (another program's write) begins again.
    *next = *begun ? qMax<qint64>(0, sqlite3_column_int64(stmt.get(), 0)) : 0;
    *settling = *begun && sqlite3_column_int64(stmt.get(), 1) != 0;
    return ErrorCodeString();
}

// The indexes of the kind's rows and items a piece builds again, in one
// order every piece: all of them, or when settling those the making kept
// up row by row in no order (the others it built sorted once every row was
// there, or kept in their order).
ErrorCodeString tidiedIndexes(sqlite3* db, const Kind& k, bool settling, QStringList* indexes)
{
    indexes->clear();
    const QString names = once(QStringLiteral("tidied indexes/") + k.tag, [&k] {
        return QStringLiteral("SELECT \"name\" FROM %1.sqlite_master WHERE \"type\" = 'index' "
                              "AND \"tbl_name\" IN ('%2', '%3') ORDER BY \"name\"")
            .arg(q(schema()), k.table("row"), k.table("item"));
    });
    const Stmt stmt = prepare(db, names);
    if (!stmt)
        return failure(db, names);
    QSet<QString> sorted;
    if (settling) {
        for (const auto& index : SearchSchema::laterIndexes(k))
            sorted.insert(index.first);
        // The items' own key took them in its order, its pages with room
        // for a few more each: built again, they are full, and the first
        // item saved between two others splits three of them.
        sorted.insert(QStringLiteral("sqlite_autoindex_%1_1").arg(k.table("item")));
    }
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
        if (!sorted.contains(name))
            *indexes << name;
    }
    return rc == SQLITE_DONE ? ErrorCodeString() : failure(db, names);
}

// Whether the kind is to be tidied: one begun (`next`, `settling` as
// nextIndex() tells of it), or outgrown (from its first index).
ErrorCodeString outgrownKind(sqlite3* db, const Kind& k, bool* outgrown, qint64* next = nullptr, bool* settling = nullptr)
{
    *outgrown = false;
    qint64 at = 0;
    bool settles = false;
    if (next)
        *next = 0;
    if (settling)
        *settling = false;
    if (!SearchFile::standing(db, k.table("row")))
        return ErrorCodeString();
    bool begun = false;
    ErrorCodeString r = nextIndex(db, k, &at, &begun, &settles);
    if (next)
        *next = at;
    if (settling)
        *settling = settles;
    if (r.errorCode != 0 || begun) {
        *outgrown = begun;
        return r;
    }
    SearchTidying::Rows rows;
    r = SearchTidying::rowsOf(db, k, &rows);
    return r.errorCode != 0 ? r : SearchTidying::due(db, rows, false, outgrown);
}

ErrorCodeString freeList(sqlite3* db, qint64* pages)
{
    return run(db, once(QStringLiteral("free pages"), [] { return QStringLiteral("PRAGMA %1.freelist_count").arg(q(schema())); }),
               {}, pages);
}

// Whether the file gives its free pages back: not where it keeps no
// pointer maps (one made before the program made them so), whose free
// pages stay for the next rows.
ErrorCodeString givesPagesBack(sqlite3* db, bool* gives)
{
    qint64 mode = 0;
    const ErrorCodeString r =
        run(db, once(QStringLiteral("vacuum mode"), [] { return QStringLiteral("PRAGMA %1.auto_vacuum").arg(q(schema())); }), {},
            &mode);
    *gives = r.errorCode == 0 && mode == 2;
    return r;
}

// The pages the file can give back.
ErrorCodeString freePages(sqlite3* db, qint64* pages)
{
    *pages = 0;
    bool gives = false;
    ErrorCodeString r = givesPagesBack(db, &gives);
    if (r.errorCode == 0 && gives)
        r = freeList(db, pages);
    return r;
}

} // namespace

ErrorCodeString SearchTidying::rowsOf(sqlite3* db, const Kind& k, Rows* rows)
{
    *rows = Rows();
    ErrorCodeString r;
    if (tableKnown(db, QStringLiteral("sqlite_stat1")))
        r = run(db, once(QStringLiteral("stats seen/") + k.tag, [&k] {
                    return QStringLiteral("SELECT COALESCE(MAX(CAST(\"stat\" AS INTEGER)), 0) FROM %1 WHERE \"tbl\" = '%2'")
                        .arg(inSearch(QStringLiteral("sqlite_stat1")), k.table("row"));
                }),
                {}, &rows->seen);
    if (r.errorCode != 0)
        return r;
    const QString sql = once(QStringLiteral("rows now/") + k.tag, [&k] {
        return QStringLiteral("SELECT \"n\", (SELECT \"n\" FROM \"kelm_search_state\" WHERE \"name\" = '%2') "
                              "FROM \"kelm_search_state\" WHERE \"name\" = '%1'")
            .arg(k.sourceTable, tidiedRow(k));
    });
    Stmt stmt;
    r = firstRow(db, sql, &stmt, &rows->counted);
    if (r.errorCode != 0)
        return r;
    if (rows->counted) {
        rows->now = sqlite3_column_int64(stmt.get(), 0);
        rows->tidied = sqlite3_column_type(stmt.get(), 1) == SQLITE_NULL ? rows->seen : sqlite3_column_int64(stmt.get(), 1);
    }
    return ErrorCodeString();
}

ErrorCodeString SearchTidying::due(sqlite3* db, const Rows& rows, bool whole, bool* due)
{
    *due = false;
    if (!rows.counted || !grown(rows.now, rows.tidied))
        return ErrorCodeString();
    if (outgrown(rows.now, rows.tidied)) {
        *due = true;
        return ErrorCodeString();
    }
    qint64 mainPages = 0;
    qint64 pages = 0;
    qint64 free = 0;
    ErrorCodeString r = run(db, QStringLiteral("PRAGMA main.page_count"), {}, &mainPages);
    if (r.errorCode == 0)
        r = run(db, once(QStringLiteral("pages"), [] { return QStringLiteral("PRAGMA %1.page_count").arg(q(schema())); }), {},
                &pages);
    // Whole, the free pages of a file that gives them back count.
    bool gives = false;
    if (r.errorCode == 0 && whole)
        r = givesPagesBack(db, &gives);
    if (r.errorCode == 0 && !gives)
        r = freeList(db, &free);
    *due = r.errorCode == 0 && pages - free > kShareOfMain * mainPages;
    return r;
}

ErrorCodeString SearchTidying::markTidied(sqlite3* db, const Kind& k)
{
    return exec(db, QStringLiteral("DELETE FROM \"kelm_search_state\" WHERE \"name\" IN ('%1', '%4'); "
                                   "INSERT OR REPLACE INTO \"kelm_search_state\" (\"name\", \"n\") "
                                   "SELECT '%2', \"n\" FROM \"kelm_search_state\" WHERE \"name\" = '%3'")
                        .arg(tidyingRow(k), tidiedRow(k), k.sourceTable, settlingRow(k)));
}

ErrorCodeString SearchTidying::markMade(sqlite3* db, const Kind& k)
{
    const ErrorCodeString r = markTidied(db, k);
    return r.errorCode != 0 ? r
                            : exec(db, QStringLiteral("INSERT INTO \"kelm_search_state\" (\"name\", \"n\") VALUES ('%1', 0)")
                                           .arg(settlingRow(k)));
}

ErrorCodeString SearchTidying::wanted(sqlite3* db, bool* wanted)
{
    *wanted = false;
    for (const Kind& k : SearchCatalogue::kinds()) {
        *wanted = SearchFile::standing(db, k.table("fts")) && SearchMerging::mergeOwed(db, k);
        if (*wanted)
            return ErrorCodeString();
        const ErrorCodeString r = outgrownKind(db, k, wanted);
        if (r.errorCode != 0 || *wanted)
            return r;
    }
    qint64 pages = 0;
    const ErrorCodeString r = freePages(db, &pages);
    *wanted = pages > 0;
    return r;
}

ErrorCodeString SearchTidying::piece(sqlite3* db, bool* more)
{
    *more = false;
    QElapsedTimer piece;
    piece.start();
    // First the merges of the trigram indexes the saves left.
    for (const Kind& k : SearchCatalogue::kinds()) {
        if (!SearchFile::standing(db, k.table("fts")) || !SearchMerging::mergeOwed(db, k))
            continue;
        // Done or not, the next piece looks again.
        *more = true;
        return SearchMerging::mergePiece(db, k, kShortPieceMs);
    }
    for (const Kind& k : SearchCatalogue::kinds()) {
        bool outgrown = false;
        qint64 next = 0;
        bool settling = false;
        ErrorCodeString r = outgrownKind(db, k, &outgrown, &next, &settling);
        if (r.errorCode != 0)
            return r;
        if (!outgrown)
            continue;
        QStringList indexes;
        r = tidiedIndexes(db, k, settling, &indexes);
        while (r.errorCode == 0 && next < indexes.size()) {
            r = exec(db, QStringLiteral("REINDEX %1").arg(inSearch(indexes.at(int(next)))));
            ++next;
            if (piece.elapsed() >= kShortPieceMs)
                break;
        }
        if (r.errorCode != 0)
            return r;
        *more = true;
        if (next < indexes.size())
            return run(db, QStringLiteral("INSERT OR REPLACE INTO \"kelm_search_state\" (\"name\", \"n\") VALUES ('%1', ?1)")
                               .arg(settling ? settlingRow(k) : tidyingRow(k)),
                       {next});
        // A settling leaves the kind's mark where its making put it: the
        // sort indexes took the saves since as they came.
        if (settling)
            return exec(db, QStringLiteral("DELETE FROM \"kelm_search_state\" WHERE \"name\" = '%1'").arg(settlingRow(k)));
        return markTidied(db, k);
    }
    qint64 pages = 0;
    ErrorCodeString r = freePages(db, &pages);
    if (r.errorCode == 0 && pages > 0) {
        r = exec(db, QStringLiteral("PRAGMA %1.incremental_vacuum(%2)").arg(q(schema())).arg(kFreedPages));
        *more = pages > kFreedPages;
    }
    return r;
}
