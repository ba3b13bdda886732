#include "database/search/SearchUpkeep.h"

#include "database/search/SearchFile.h"
#include "database/search/SearchMerging.h"
#include "database/search/SearchRanks.h"
#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchTidying.h"

#include <QDebug>
#include <QVector>

#include <sqlite3.h>

#include <cstring>

using namespace SearchSql;
using Kind = SearchCatalogue::Kind;

namespace {

// Removes the rows listed in temp.kelm_ls_keys, and their texts from the
// index. (While the kind is being ranked, its order names the rows filled
// by the ranks they wait with, above SearchRanks::kUnrankedTop: the rows
// saved meanwhile wait below it, so none takes a removed row's place.)
ErrorCodeString removeRows(sqlite3* db, const Kind& k)
{
    const QString rows = once(QStringLiteral("keyed/") + k.tag, [&k] {
        return QStringLiteral("%1 IN (SELECT \"rid\" FROM temp.\"kelm_ls_keys\")").arg(q(k.keyColumn));
    });
    for (const QString& sql : {SearchRanks::unindexRows(k, rows), once(QStringLiteral("remove/") + k.tag, [&] {
                                   return QStringLiteral("DELETE FROM %1 WHERE %2").arg(q(k.table("row")), rows);
                               })}) {
        const ErrorCodeString r = exec(db, sql);
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

} // namespace

namespace {

// The rows an item's recomputing made, before they are kept.
QString newRowsTable(const Kind& k)
{
    return QStringLiteral("kelm_ls_%1_new").arg(k.tag);
}

// The items an item's recomputing made, before they are kept.
QString newItemsTable(const Kind& k)
{
    return QStringLiteral("kelm_ls_%1_items").arg(k.tag);
}

// The item table's columns, as the schema declares them.
QStringList itemColumns(const Kind& k, bool declared = false)
{
    QStringList names{QStringLiteral("\"item\""), declared ? QStringLiteral("\"rid\" INTEGER") : QStringLiteral("\"rid\"")};
    for (int d = 1; d <= k.dependencies; ++d) {
        names << QStringLiteral("\"dep%1\"").arg(d);
        names << (declared ? QStringLiteral("\"dep%1row\" INTEGER") : QStringLiteral("\"dep%1row\"")).arg(d);
    }
    return names;
}

// The columns the row fill writes, as the row table has them.
QStringList filledColumns(const Kind& k)
{
    QStringList names{k.keyColumn, QStringLiteral("hidden"), QStringLiteral("jd"), QStringLiteral("canon")};
    names << k.columns;
    return names;
}

QStringList quotedAll(const QStringList& names)
{
    QStringList quoted;
    for (const QString& c : names)
        quoted << q(c);
    return quoted;
}

} // namespace

namespace {

QString keptRowsPairingText(const Kind& k)
{
    // Each new row beside the one row of its key before, when it is the one
    // new row of its key and has that row's value of the first order: the
    // rows before are looked up by their keys, whatever the statistics say
    // (the new rows' table has none to tell it is small; those of a table
    // made small would have its rows read through).
    QStringList pairs{QStringLiteral("n.\"rowid\""), QStringLiteral("o.\"rank\"")};
    for (const QString& c : quotedAll(filledColumns(k)))
        pairs << QStringLiteral("o.") + c << QStringLiteral("n.") + c;
    return QStringLiteral("SELECT %1 FROM %3 o INDEXED BY %6 CROSS JOIN %2 n ON n.%4 = o.%4 AND n.%5 IS o.%5 "
                          "WHERE o.%4 IN (SELECT \"rid\" FROM temp.\"kelm_ls_keys\") AND %7 "
                          "AND (SELECT COUNT(*) FROM %2 m WHERE m.%4 = o.%4) = 1 "
                          "AND (SELECT COUNT(*) FROM %3 p WHERE p.%4 = o.%4) = 1")
        .arg(pairs.join(QStringLiteral(", ")), QStringLiteral("temp.") + q(newRowsTable(k)), q(k.table("row")),
             q(k.keyColumn), q(k.rankColumn), q(k.keyIndex()), SearchRanks::ranked(QStringLiteral("o.")));
}

} // namespace

QString SearchUpkeep::keptRowsPairing(const Kind& k)
{
    return once(QStringLiteral("pairing/") + k.tag, [&k] { return keptRowsPairingText(k); });
}

ErrorCodeString SearchUpkeep::ensureTempTables(sqlite3* db)
{
    // Made by the last statement below.
    if (tableKnown(db, QStringLiteral("kelm_ls_redo"), QStringLiteral("temp")))
        return ErrorCodeString();
    // The new rows' columns have the row table's types.
    QString rows;
    for (const Kind& k : SearchCatalogue::kinds()) {
        QStringList declared = quotedAll(filledColumns(k));
        declared[0] += QStringLiteral(" INTEGER");
        declared[1] += QStringLiteral(" INTEGER");
        declared[2] += QStringLiteral(" REAL");
        declared[3] += QStringLiteral(" INTEGER");
        rows += QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2);").arg(q(newRowsTable(k)), declared.join(QStringLiteral(", ")));
        rows += QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2);")
                    .arg(q(newItemsTable(k)), itemColumns(k, true).join(QStringLiteral(", ")));
    }
    return exec(db, rows + QStringLiteral(
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_pend\" (\"item\" PRIMARY KEY) WITHOUT ROWID;"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_rowids\" (\"r\" INTEGER PRIMARY KEY);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_keys\" (\"rid\" INTEGER PRIMARY KEY);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_ranked\" (\"rank\" INTEGER PRIMARY KEY);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_spread\" (\"rank\" INTEGER PRIMARY KEY);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_placed\" (\"rank\" INTEGER PRIMARY KEY, \"fresh\" INTEGER);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_redo\" (\"rank\" INTEGER PRIMARY KEY, \"fresh\" INTEGER);"));
}

namespace {

// Whether two values of a column are the same, of the same type: a row
// kept in place then holds what inserting it again would.
bool sameValue(sqlite3_stmt* stmt, int a, int b)
{
    const int type = sqlite3_column_type(stmt, a);
    if (type != sqlite3_column_type(stmt, b))
        return false;
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt, a) == sqlite3_column_int64(stmt, b);
    case SQLITE_FLOAT: {
        const double x = sqlite3_column_double(stmt, a);
        const double y = sqlite3_column_double(stmt, b);
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: {
        const void* x = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, a)) : sqlite3_column_blob(stmt, a);
        const int nx = sqlite3_column_bytes(stmt, a);
        const void* y = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, b)) : sqlite3_column_blob(stmt, b);
        const int ny = sqlite3_column_bytes(stmt, b);
        return nx == ny && (nx == 0 || std::memcmp(x, y, size_t(nx)) == 0);
    }
    }
}

// The new rows' table's rows added to the row table, each waiting for its
// rank: below the lowest of those waiting, the first the highest.
ErrorCodeString keepNewRows(sqlite3* db, const Kind& k)
{
    return exec(db, once(QStringLiteral("keep new/") + k.tag, [&k] {
                    const QString columns = quotedAll(filledColumns(k)).join(QStringLiteral(", "));
                    return QStringLiteral("INSERT INTO %1 (\"rank\", %2) SELECT %3 - \"rowid\", %2 FROM %4 ORDER BY \"rowid\" DESC")
                        .arg(q(k.table("row")), columns, SearchRanks::lowestUnranked(k), QStringLiteral("temp.") + q(newRowsTable(k)));
                }));
}

// Fills the new rows' table (`fresh`, emptied first: `emptied`) with the
// rows of the pending items (`rowFill`).
ErrorCodeString fillNewRows(sqlite3* db, const Kind& k, const QString& rowFill, const QString& fresh, const QString& emptied)
{
    const ErrorCodeString r = exec(db, emptied);
    return r.errorCode != 0 ? r
                            : exec(db, once(QStringLiteral("fill new/") + k.tag,
                                            [&] { return QString(rowFill).replace(QStringLiteral("${ROWS}"), fresh); }));
}

// A new row (its rowid in the new rows' table) that keeps the place and
// rank of the row of key `key` it replaces, and the columns that changed.
struct KeptRow {
    qint64 fresh, rank, key;
    QStringList changed;
};

// The new rows that keep the places of the rows they replace
// (SearchUpkeep::keptRowsPairing()), each with its changed columns; those
// whose searchable texts changed are listed in temp.kelm_ls_redo (`texts`
// set when any is).
ErrorCodeString pairKeptRows(sqlite3* db, const Kind& k, QVector<KeptRow>* kept, bool* texts)
{
    // The columns, as they are named and as the statements quote them.
    static thread_local QHash<QString, QPair<QStringList, QStringList>> columns;
    auto named = columns.constFind(k.tag);
    if (named == columns.constEnd())
        named = columns.insert(k.tag, qMakePair(filledColumns(k), quotedAll(filledColumns(k))));
    const QStringList& names = named->first;
    const QStringList& quoted = named->second;
    const QString pairing = SearchUpkeep::keptRowsPairing(k);
    const Stmt stmt = prepare(db, pairing);
    if (!stmt)
        return failure(db, pairing);
    sqlite3_stmt* raw = stmt.get();
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        KeptRow one{sqlite3_column_int64(raw, 0), sqlite3_column_int64(raw, 1), sqlite3_column_int64(raw, 2), {}};
        bool searched = false;
        for (int i = 0; i < names.size(); ++i) {
            if (sameValue(raw, 2 + 2 * i, 3 + 2 * i))
                continue;
            one.changed << quoted.at(i);
            searched = searched || k.searchable.contains(names.at(i));
        }
        if (searched) {
            const ErrorCodeString added = run(
                db, QStringLiteral("INSERT INTO temp.\"kelm_ls_redo\" (\"rank\", \"fresh\") VALUES (?1, ?2)"), {one.rank, one.fresh});
            if (added.errorCode != 0)
                return added;
            *texts = true;
        }
        kept->append(one);
    }
    return rc != SQLITE_DONE ? failure(db, pairing) : ErrorCodeString();
}

// Writes the changed columns of each kept row where it is (the row table
// `row`, from the new rows' table `fresh`), and takes it out of the lists
// where the rest of them is read afterwards: the `made` new rows and the
// `keys` of the rows before (the new rows' table is emptied before it is
// filled again).
ErrorCodeString updateKeptRows(sqlite3* db, const Kind& k, const QVector<KeptRow>& kept, const QString& row,
                               const QString& fresh, qint64 made, qint64 keys)
{
    ErrorCodeString r;
    for (const KeptRow& one : kept) {
        if (!one.changed.isEmpty()) {
            const QString changed = one.changed.join(QStringLiteral(", "));
            r = run(db, once(QStringLiteral("update/%1/").arg(k.tag) + changed, [&] {
                        return QStringLiteral("UPDATE %1 SET (%2) = (SELECT %2 FROM %3 WHERE \"rowid\" = ?1) WHERE \"rank\" = ?2")
                            .arg(row, changed, fresh);
                    }),
                    {one.fresh, one.rank});
            if (r.errorCode != 0)
                return r;
        }
        if (made > kept.size())
            r = run(db, once(QStringLiteral("kept new/") + k.tag,
                             [&] { return QStringLiteral("DELETE FROM ") + fresh + QStringLiteral(" WHERE \"rowid\" = ?1"); }),
                    {one.fresh});
        if (r.errorCode == 0 && keys > kept.size())
            r = run(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_keys\" WHERE \"rid\" = ?1"), {one.key});
        if (r.errorCode != 0)
            return r;
    }
    return r;
}

// The rows of the pending items made again: a row whose key and value of
// the first order are those of the one row it replaces keeps that row's
// place and rank, and only its changed columns are written (the indexes of
// the others stay untouched), its texts only when a searchable one
// changed. The rest are removed and inserted as new rows, to be ranked.
// temp.kelm_ls_keys lists the keys of the items' rows before.
ErrorCodeString keepRowsInPlace(sqlite3* db, const Kind& k, const QString& rowFill, qint64 keys)
{
    const QString row = once(QStringLiteral("row/") + k.tag, [&k] { return q(k.table("row")); });
    const QString fresh = once(QStringLiteral("new rows/") + k.tag, [&k] { return QStringLiteral("temp.") + q(newRowsTable(k)); });
    const QString emptied = once(QStringLiteral("empty new/") + k.tag, [&] { return QStringLiteral("DELETE FROM ") + fresh; });
    ErrorCodeString r = fillNewRows(db, k, rowFill, fresh, emptied);
    if (r.errorCode != 0)
        return r;
    const qint64 made = sqlite3_changes64(db);
    QVector<KeptRow> kept;
    bool texts = false;
    r = pairKeptRows(db, k, &kept, &texts);
    if (r.errorCode != 0)
        return r;
    // Their texts, before the rows change: taken out and put back at once.
    if (texts) {
        r = exec(db, SearchRanks::reindexRows(k, fresh));
        if (r.errorCode == 0)
            r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_redo\""));
        if (r.errorCode != 0)
            return r;
    }
    r = updateKeptRows(db, k, kept, row, fresh, made, keys);
    // Each row kept took one key and one new row: what is left, if any, is
    // removed and inserted.
    if (r.errorCode == 0 && keys > kept.size())
        r = removeRows(db, k);
    if (r.errorCode == 0 && made > kept.size())
        r = SearchRanks::rankRows(db, k, fresh);
    if (r.errorCode == 0 && made > kept.size())
        r = exec(db, emptied);
    return r;
}

// The rows of the pending items, made anew: added at their ranks where the
// kind is made (`rank`), else to wait for them.
ErrorCodeString addRows(sqlite3* db, const Kind& k, const QString& rowFill, bool rank)
{
    const QString fresh = once(QStringLiteral("new rows/") + k.tag, [&k] { return QStringLiteral("temp.") + q(newRowsTable(k)); });
    const QString emptied = once(QStringLiteral("empty new/") + k.tag, [&] { return QStringLiteral("DELETE FROM ") + fresh; });
    ErrorCodeString r = fillNewRows(db, k, rowFill, fresh, emptied);
    if (r.errorCode == 0 && sqlite3_changes64(db) > 0)
        r = rank ? SearchRanks::rankRows(db, k, fresh) : keepNewRows(db, k);
    return r.errorCode != 0 ? r : exec(db, emptied);
}

} // namespace

namespace {

// The pending items made again in the item table: those made as they were
// stay untouched, those changed are updated where they are, new ones
// inserted and those no longer made removed. A save of a result leaves its
// meter's item as it was: none of the item table's pages is written for it.
// `listed` is the number of items pending, -1 when not counted: when each
// of them is made, none is to be removed.
ErrorCodeString redoItemTable(sqlite3* db, const Kind& k, const QString& pend, qint64 listed)
{
    const QString items = once(QStringLiteral("items/") + k.tag, [&k] { return q(k.table("item")); });
    const QString fresh = once(QStringLiteral("new items/") + k.tag, [&k] { return QStringLiteral("temp.") + q(newItemsTable(k)); });
    const QString prefix = once(QStringLiteral("items prefix/") + k.tag, [&] { return QStringLiteral("INSERT INTO %1 ").arg(items); });
    const QString fill = once(QStringLiteral("items fill/") + k.tag, [&] {
        return QString(k.itemFill).replace(QStringLiteral("${ITEMS}"), q(k.itemColumn) + QStringLiteral(" IN ") + pend);
    });
    if (!fill.startsWith(prefix)) {
        return execEach(db, {once(QStringLiteral("items out/") + k.tag,
                                  [&] { return QStringLiteral("DELETE FROM %1 WHERE \"item\" IN %2").arg(items, pend); }),
                             once(QStringLiteral("items in/") + k.tag, [&] { return fill; })});
    }
    // Emptied before it is filled: what an earlier save left there goes.
    ErrorCodeString r = execEach(
        db, {once(QStringLiteral("empty new items/") + k.tag, [&] { return QStringLiteral("DELETE FROM ") + fresh; }),
             once(QStringLiteral("items new/") + k.tag,
                  [&] { return QStringLiteral("INSERT INTO %1 ").arg(fresh) + fill.mid(prefix.size()); })});
    if (r.errorCode != 0)
        return r;
    if (listed < 0 || sqlite3_changes64(db) < listed) {
        r = exec(db, once(QStringLiteral("items gone/") + k.tag, [&] {
                     return QStringLiteral("DELETE FROM %1 WHERE \"item\" IN %2 AND NOT EXISTS "
                                           "(SELECT 1 FROM %3 n WHERE n.\"item\" = %1.\"item\")")
                         .arg(items, pend, fresh);
                 }));
        if (r.errorCode != 0)
            return r;
    }
    // ("WHERE true": the ON of the upsert is not read as a join's.)
    return exec(db, once(QStringLiteral("items kept/") + k.tag, [&] {
                    const QStringList names = itemColumns(k);
                    QStringList values;
                    for (const QString& c : names.mid(1))
                        values << QStringLiteral("excluded.") + c;
                    const QString kept = names.mid(1).join(QStringLiteral(", "));
                    return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE true ON CONFLICT (\"item\") "
                                          "DO UPDATE SET (%4) = (%5) WHERE (%4) IS NOT (%5)")
                        .arg(items, names.join(QStringLiteral(", ")), fresh, kept, values.join(QStringLiteral(", ")));
                }));
}

} // namespace

ErrorCodeString SearchUpkeep::redoItems(sqlite3* db, const Kind& k, bool rank, qint64 listed)
{
    const QString pend = QStringLiteral("(SELECT \"item\" FROM temp.\"kelm_ls_pend\")");
    QStringList steps{
        QStringLiteral("DELETE FROM temp.\"kelm_ls_keys\""),
        once(QStringLiteral("keys/") + k.tag, [&] {
            return QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_keys\" (\"rid\") SELECT \"rid\" FROM %1 WHERE "
                                  "\"item\" IN %2 AND \"rid\" IS NOT NULL")
                .arg(q(k.table("item")), pend);
        }),
    };
    for (const QString& sql : steps) {
        const ErrorCodeString r = exec(db, sql);
        if (r.errorCode != 0)
            return r;
    }
    // Rows of a made kind that had rows before are kept in place where
    // they can be; items that had none have none to remove. (The keys'
    // table was emptied first: the rows the fill inserted are its rows.)
    const qint64 had = sqlite3_changes64(db);
    ErrorCodeString r;
    const bool replacing = rank && had != 0;
    // Not ranked here while the kind is being made; its order is there
    // while its rows are being ranked.
    const bool ranking = !rank && SearchFile::standing(db, k.table("order"));
    if (had != 0 && !replacing)
        r = removeRows(db, k);
    if (r.errorCode != 0)
        return r;
    if (listed != 0)
        r = redoItemTable(db, k, pend, listed);
    if (r.errorCode != 0)
        return r;
    const QString rowFill = once(QStringLiteral("rows of/") + k.tag, [&] {
        return QString(k.rowFill).replace(QStringLiteral("${ITEMS}"), QStringLiteral("i.\"item\" IN ") + pend);
    });
    // While the kind is filled it has no ranked row: a new row takes the
    // rank after the highest, the making's mark's at least (SearchMaking).
    if (replacing)
        r = keepRowsInPlace(db, k, rowFill, had);
    else if (!rank && !ranking)
        r = exec(db, once(QStringLiteral("fill rows/") + k.tag,
                          [&] { return QString(rowFill).replace(QStringLiteral("${ROWS}"), q(k.table("row"))); }));
    else
        r = addRows(db, k, rowFill, rank);
    if (r.errorCode != 0)
        return r;
    return execEach(db, {QStringLiteral("DELETE FROM temp.\"kelm_ls_keys\""), QStringLiteral("DELETE FROM temp.\"kelm_ls_pend\"")});
}

ErrorCodeString SearchUpkeep::remakeKind(sqlite3* db, const Kind& k)
{
    if (tableExists(db, SearchFile::makeTable()))
        return exec(db, QStringLiteral("UPDATE \"kelm_search_make\" SET \"done\" = 0, \"last\" = NULL, \"made\" = 0 "
                                       "WHERE \"tag\" = '%1'")
                            .arg(k.tag));
    // The state's counts stay: the save under way keeps them.
    const ErrorCodeString r = exec(db, SearchSchema::stateTablesSql(true));
    return r.errorCode != 0 ? r : listKinds(db, {k.tag});
}

ErrorCodeString SearchUpkeep::listKinds(sqlite3* db, const QStringList& remake)
{
    for (const Kind& k : SearchCatalogue::kinds()) {
        const ErrorCodeString r =
            exec(db, QStringLiteral("INSERT INTO \"kelm_search_make\" (\"tag\", \"done\", \"made\", \"total\") "
                                    "SELECT '%1', %2, 0, COUNT(*) FROM %3")
                         .arg(k.tag)
                         .arg(remake.contains(k.tag) ? 0 : 2)
                         .arg(q(k.sourceTable)));
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

int SearchUpkeep::kindDone(sqlite3* db, const Kind& k)
{
    qint64 done = -1;
    bool had = false;
    if (run(db, once(QStringLiteral("done/") + k.tag, [&k] {
                return QStringLiteral("SELECT \"done\" FROM \"kelm_search_make\" WHERE \"tag\" = '%1'").arg(k.tag);
            }),
            {}, &done, &had)
            .errorCode
        != 0)
        return -1;
    return had ? int(done) : -1;
}

namespace {

// The attached tables are the file's own, paired with kelm.db at
// `counter`, and standing in the search file alone. The save's statements
// have read kelm.db's schema; the pair's read brings the search file's up
// to date (none where it is not attached), and the tables are then looked
// up in it.
bool tablesKept(sqlite3* db, qint64 counter)
{
    return SearchFile::attached(db) && SearchFile::paired(db, counter) && SearchFile::standing(db, SearchFile::stateTable())
           && !SearchFile::standing(db, SearchFile::stateTable(), mainSchema());
}

// Lists the rowids of `table` changed in temp.kelm_ls_rowids, once a table:
// `listed` is the table listed there.
ErrorCodeString listChangedRowids(sqlite3* db, const QString& table, const QSet<qint64>& rowids, QString* listed)
{
    if (table == *listed)
        return ErrorCodeString();
    ErrorCodeString r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_rowids\""));
    if (r.errorCode == 0)
        r = runEach(db, QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_rowids\" (\"r\") VALUES (?1)"), rowids,
                    [](sqlite3_stmt* s, qint64 rowid) { sqlite3_bind_int64(s, 1, rowid); });
    if (r.errorCode == 0)
        *listed = table;
    return r;
}

// The kind's items that depend on the rows changed, in temp.kelm_ls_pend
// (empty before each kind): how many were listed, whether a table the item
// table is made from changed, and whether any of the kind's tables did.
struct PendingItems {
    qint64 items = 0;
    bool itemsRead = false;
    bool any = false;
};

ErrorCodeString listPendingItems(sqlite3* db, const Kind& k, const SearchUpkeep::ChangedRows& changed, QString* listed,
                                 PendingItems* pending)
{
    for (const Kind::Watch& w : k.watches) {
        const auto it = changed.rows.constFind(w.table);
        if (it == changed.rows.constEnd() || it->isEmpty())
            continue;
        ErrorCodeString r = listChangedRowids(db, w.table, *it, listed);
        if (r.errorCode != 0)
            return r;
        const QString watch = k.tag + QLatin1Char('/') + QString::number(&w - k.watches.constData());
        r = exec(db, once(QStringLiteral("pending/") + watch, [&w] {
                     return QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_pend\" (\"item\") ") + w.changed;
                 }));
        if (r.errorCode != 0)
            return r;
        pending->items += sqlite3_changes64(db);
        if (!w.removed.isEmpty() && changed.removed.contains(w.table)) {
            r = exec(db, once(QStringLiteral("pending removed/") + watch, [&w] {
                         return QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_pend\" (\"item\") ") + w.removed;
                     }));
            if (r.errorCode != 0)
                return r;
            pending->items += sqlite3_changes64(db);
        }
        pending->itemsRead = pending->itemsRead || w.readByItems;
        pending->any = true;
    }
    return ErrorCodeString();
}

// Recomputes the kind's pending items in a savepoint of its own: a kind
// found in doubt is left as it was, to be made again (`remake` set), and
// the others are kept. `making`: the search file is being made. `tidy` is
// set where the kind's index has a merge left to the builder.
ErrorCodeString redoKindItems(sqlite3* db, const Kind& k, bool making, qint64 listed, bool* remake, bool* tidy)
{
    ErrorCodeString r = exec(db, QStringLiteral("SAVEPOINT kelm_search_kind"));
    const bool ranked = !making || SearchUpkeep::kindDone(db, k) == 2;
    const qint64 movedBefore = SearchRanks::movedOnThisThread();
    if (r.errorCode == 0)
        r = SearchUpkeep::redoItems(db, k, ranked, listed);
    bool owed = false;
    if (r.errorCode == 0 && ranked)
        r = SearchMerging::mergeAsWritten(db, k, SearchRanks::movedOnThisThread() != movedBefore, &owed);
    if (owed && tidy)
        *tidy = true;
    if (SearchRanks::ranksInDoubt(r)) {
        qWarning().noquote() << "Search tables of" << k.tag << "made again:" << r.toString();
        r = exec(db, QStringLiteral("ROLLBACK TO kelm_search_kind"));
        // (The list of items is as it was before the savepoint.)
        if (r.errorCode == 0)
            r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_pend\""));
        if (r.errorCode == 0)
            r = SearchUpkeep::remakeKind(db, k);
        if (r.errorCode == 0 && remake)
            *remake = true;
    }
    if (r.errorCode == 0)
        r = exec(db, QStringLiteral("RELEASE kelm_search_kind"));
    return r;
}

// The state's counts of the rows each table gained.
ErrorCodeString addRowCounts(sqlite3* db, const QHash<QString, qint64>& added)
{
    for (auto it = added.constBegin(); it != added.constEnd(); ++it) {
        if (it.value() == 0)
            continue;
        const ErrorCodeString r = run(db, once(QStringLiteral("count/") + it.key(), [&] {
                                          return QStringLiteral("UPDATE \"kelm_search_state\" SET \"n\" = \"n\" + ?1 WHERE \"name\" = '%1'")
                                              .arg(it.key());
                                      }),
                                      {it.value()});
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

// Statistics made on a table much smaller than it is now, of the kinds the
// save added rows to: made again, and kept in the pair. `tidy` as for
// catchUp().
ErrorCodeString remakeOutgrownStats(sqlite3* db, const QHash<QString, qint64>& added, bool* tidy)
{
    bool remade = false;
    for (const Kind& k : SearchCatalogue::kinds()) {
        if (added.value(k.sourceTable) <= 0)
            continue;
        bool stale = false;
        bool untidy = false;
        ErrorCodeString r = SearchUpkeep::statsOutgrown(db, k, &stale, tidy ? &untidy : nullptr);
        if (tidy && untidy)
            *tidy = true;
        if (r.errorCode == 0 && stale)
            r = SearchSchema::analyze(db, k);
        if (r.errorCode != 0)
            return r;
        remade = remade || stale;
    }
    return remade ? SearchFile::keepStats(db) : ErrorCodeString();
}

} // namespace

ErrorCodeString SearchUpkeep::catchUp(sqlite3* db, const ChangedRows& changed, qint64 counter, bool* remake, bool* tidy)
{
    if (changed.rows.isEmpty())
        return ErrorCodeString();
    // Tables this connection cannot keep (not attached, or not the file's
    // own): the file's mark moves alone, so that they are made again.
    if (!tablesKept(db, counter)) {
        if (!tableExists(db, SearchFile::pairTable(), mainSchema()))
            return ErrorCodeString();
        if (remake && tableExists(db, SearchFile::stateTable()))
            *remake = true;
        return SearchFile::unpair(db);
    }
    ErrorCodeString r = ensureTempTables(db);
    if (r.errorCode != 0)
        return r;
    // While they are being made, the kinds begun are kept current; the
    // others are made from the rows as they are then.
    const bool making = tableKnown(db, SearchFile::makeTable());
    // The table whose changed rows temp.kelm_ls_rowids lists.
    QString listed;
    for (const Kind& k : SearchCatalogue::kinds()) {
        if (making && kindDone(db, k) < 1)
            continue;
        PendingItems pending;
        r = listPendingItems(db, k, changed, &listed, &pending);
        if (r.errorCode != 0)
            return r;
        // None of the kind's items depends on the rows changed.
        if (!pending.any || pending.items == 0)
            continue;
        r = redoKindItems(db, k, making, pending.itemsRead ? pending.items : 0, remake, tidy);
        if (r.errorCode != 0)
            return r;
    }
    r = addRowCounts(db, changed.added);
    if (r.errorCode == 0 && !making)
        r = remakeOutgrownStats(db, changed.added, tidy);
    if (r.errorCode != 0)
        return r;
    // The counter moves on with the commit (keepPair()).
    return exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_rowids\""));
}

ErrorCodeString SearchUpkeep::statsOutgrown(sqlite3* db, const Kind& k, bool* outgrown, bool* untidy)
{
    *outgrown = false;
    if (untidy)
        *untidy = false;
    SearchTidying::Rows rows;
    const ErrorCodeString r = SearchTidying::rowsOf(db, k, &rows);
    if (r.errorCode != 0 || !rows.counted)
        return r;
    *outgrown = rows.now >= 2 * rows.seen + kStatsSlack;
    if (!untidy)
        return r;
    // The share unread (its page counts) is left to the builder, which
    // reads them again itself: the save goes on, its tables kept.
    const ErrorCodeString share = SearchTidying::due(db, rows, true, untidy);
    if (share.errorCode != 0) {
        qWarning().noquote() << "Search file's share of the disk not read, left to its builder:" << share.toString();
        *untidy = true;
    }
    return r;
}
