#include "database/search/SearchSchema.h"

#include "database/search/SearchTableNames.h"
#include "database/search/SearchFileCheck.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchTokenizer.h"

#include <QCryptographicHash>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

using namespace SearchSql;
using Kind = SearchCatalogue::Kind;

QStringList SearchSchema::indexColumns(const Kind& k)
{
    if (k.searchable.size() < 2)
        return {QStringLiteral("\"c0\"")};
    return {QStringLiteral("\"rest\""), QStringLiteral("\"c0\"")};
}

QStringList SearchSchema::indexValues(const Kind& k, const QString& alias)
{
    const QString first = QStringLiteral("kelm_fold_text(%1%2)").arg(alias, q(k.searchable.first()));
    if (k.searchable.size() < 2)
        return {first};
    QStringList rest;
    for (int c = 1; c < k.searchable.size(); ++c)
        rest << alias + q(k.searchable.at(c));
    return {QStringLiteral("kelm_fold_texts(%1)").arg(rest.join(QStringLiteral(", "))), first};
}

// The search file's mark: kelm.db's id, kelm.db's change counter as it
// stands after the last commit that kept the tables, the file's own change
// counter after the program's last commit to it, the mark of the
// statistics the making wrote, the boot of the last commit that wrote the
// file, and whether a synced commit closed it since.
QString SearchSchema::pairTableSql()
{
    return QStringLiteral("CREATE TABLE %1 (\"id\" TEXT NOT NULL, \"counter\" INTEGER NOT NULL, "
                          "\"own\" INTEGER NOT NULL, \"stats\" TEXT NOT NULL, "
                          "\"boot\" TEXT NOT NULL, \"clean\" INTEGER NOT NULL)")
        .arg(inSearch(SearchTableNames::pairTable()));
}

QString SearchSchema::stateTablesSql(bool ifMissing)
{
    return QStringLiteral("CREATE TABLE %3%1 (\"name\" TEXT PRIMARY KEY, \"n\" INTEGER NOT NULL);"
                          "CREATE TABLE %2 (\"tag\" TEXT PRIMARY KEY, \"done\" INTEGER NOT NULL, \"last\", "
                          "\"made\" INTEGER NOT NULL, \"total\" INTEGER NOT NULL)")
        .arg(inSearch(SearchTableNames::stateTable()), inSearch(SearchTableNames::makeTable()),
             ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString());
}

QString SearchSchema::orderTableSql(const Kind& k)
{
    return QStringLiteral("CREATE TABLE %1 (\"pos\" INTEGER PRIMARY KEY, \"unranked\" INTEGER NOT NULL)")
        .arg(inSearch(k.table("order")));
}

namespace {

// The trigram index's leaves hold about this many bytes, kLeavesAPage to a
// page with their records' headers.
constexpr int kLeafBytes = SearchFileCheck::kPageSize / SearchSchema::kLeavesAPage - 48;

QString sortIndexSql(const Kind& k, const QString& c)
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4)").arg(inSearch(k.sortIndex(c)), q(k.table("row")), q(c), q(k.keyColumn));
}

} // namespace

QVector<QPair<QString, QString>> SearchSchema::orderIndexes(const Kind& k)
{
    return {{k.sortIndex(k.rankColumn), sortIndexSql(k, k.rankColumn)}};
}

QVector<QPair<QString, QString>> SearchSchema::laterIndexes(const Kind& k)
{
    const QString row = k.table("row");
    QVector<QPair<QString, QString>> out{
        {row + QStringLiteral("_jd"),
         QStringLiteral("CREATE INDEX %1 ON %2 (\"hidden\", \"jd\")").arg(inSearch(row + QStringLiteral("_jd")), q(row))},
        {row + QStringLiteral("_odd"), QStringLiteral("CREATE INDEX %1 ON %2 (\"canon\") WHERE \"canon\" = 0")
                                           .arg(inSearch(row + QStringLiteral("_odd")), q(row))}};
    for (const QString& c : k.columns)
        out.append({k.sortIndex(c), sortIndexSql(k, c)});
    return out;
}

ErrorCodeString SearchSchema::createKindTables(sqlite3* db, const Kind& k, bool later)
{
    QStringList columns;
    for (const QString& c : k.columns)
        columns << q(c);
    QStringList deps;
    for (int d = 1; d <= k.dependencies; ++d)
        deps << QStringLiteral("\"dep%1\", \"dep%1row\" INTEGER").arg(d);
    QStringList sql{
        QStringLiteral("CREATE TABLE %1 (\"item\" PRIMARY KEY, \"rid\" INTEGER%2)")
            .arg(inSearch(k.table("item")), deps.isEmpty() ? QString() : QStringLiteral(", ") + deps.join(QStringLiteral(", "))),
        QStringLiteral("CREATE TABLE %1 (\"rank\" INTEGER PRIMARY KEY, %2 INTEGER NOT NULL, \"hidden\" INTEGER NOT NULL, "
                       "\"jd\" REAL, \"canon\" INTEGER NOT NULL, %3)")
            .arg(inSearch(k.table("row")), q(k.keyColumn), columns.join(QStringLiteral(", "))),
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='', columnsize=0, tokenize='%3')")
            .arg(inSearch(k.table("fts")), indexColumns(k).join(QStringLiteral(", ")), QLatin1String(SearchTokenizer::kName)),
        QStringLiteral("INSERT INTO %1 (%2, \"rank\") VALUES ('pgsz', %3)")
            .arg(inSearch(k.table("fts")), q(k.table("fts")))
            .arg(kLeafBytes),
    };
    sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"rid\")").arg(inSearch(k.table("item") + QStringLiteral("_rid")), q(k.table("item")));
    for (int d = 1; d <= k.dependencies; ++d) {
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"dep%3\")")
                   .arg(inSearch(k.table("item") + QStringLiteral("_dep%1").arg(d)), q(k.table("item")))
                   .arg(d);
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"dep%3row\")")
                   .arg(inSearch(k.table("item") + QStringLiteral("_dep%1row").arg(d)), q(k.table("item")))
                   .arg(d);
    }
    sql << QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(inSearch(k.keyIndex()), q(k.table("row")), q(k.keyColumn));
    if (later) {
        for (const auto& index : laterIndexes(k))
            sql << index.second;
    }
    for (const QString& s : qAsConst(sql)) {
        const ErrorCodeString r = exec(db, s);
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

QStringList SearchSchema::allTables(sqlite3* db, const QString& schema, bool mark)
{
    return SearchTableNames::tablesIn(db, schema, mark);
}

namespace {

// The kind's trigram index is there, of another definition than this
// layout's (the layout before it had a column for each searched column).
// A look that fails says nothing of it.
bool indexOfOtherLayout(sqlite3* db, const Kind& k);

} // namespace

bool SearchSchema::currentLayout(sqlite3* db, const Kind& k)
{
    // The layouts before this one kept rows by their numbers, their ranks
    // in a column (and before them a trigram index column for each
    // searched column): such a kind is made again once.
    // (A look at the numbers' column that fails finds no layout current.)
    bool unread = true;
    return tableExists(db, k.table("row")) && hasColumn(db, k.table("row"), QStringLiteral("rank"))
           && !hasColumn(db, k.table("row"), QStringLiteral("seq"), &unread) && !unread && tableExists(db, k.table("fts"))
           && !indexOfOtherLayout(db, k) && !tableExists(db, k.table("val"));
}

bool SearchSchema::earlierLayout(sqlite3* db)
{
    // Layout 3 kept a dictionary of each listing's texts, its links to the
    // rows, day counts and packs of the texts beside the row copies and the
    // trigram index. This check, and the names of those tables in
    // allTables(), can go once no search file of layout 3 is left in use:
    // such a file is emptied at its first attach and made again.
    // Layout 4's pair had no boot id and clean mark, layout 6's (and 5's)
    // neither the file's own change counter nor the statistics' mark; the
    // check can go once no search file of those layouts is left in use.
    if (tableExists(db, SearchTableNames::pairTable())
        && (!hasColumn(db, SearchTableNames::pairTable(), QStringLiteral("boot"))
            || !hasColumn(db, SearchTableNames::pairTable(), QStringLiteral("own"))))
        return true;
    for (const Kind& k : SearchCatalogue::kinds()) {
        for (const char* part : {"val", "link", "cnt", "pack"}) {
            if (tableExists(db, k.table(part)))
                return true;
        }
        // The layouts before this one kept rows by their numbers; the check
        // can go once no search file of those layouts is left in use.
        if (tableExists(db, k.table("row")) && hasColumn(db, k.table("row"), QStringLiteral("seq")))
            return true;
        // The layout before this one had a trigram index column for each
        // searched column; the check can go once no search file of that
        // layout is left in use.
        if (indexOfOtherLayout(db, k))
            return true;
    }
    // The layout before this one had a descending index beside most
    // columns' sort index; the check can go once no search file of that
    // layout is left in use.
    qint64 twins = 0;
    return run(db, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'index' AND name GLOB "
                                  "'kelm_*_row_[0-9]*d'")
                       .arg(q(SearchSql::schema())),
               {}, &twins)
                   .errorCode
               == 0
           && twins > 0;
}

namespace {

struct SchemaEntry
{
    QString type;
    QString table;
    QVariant sql;
};

// Every object the program makes in a search file, by name, as SQLite
// keeps it: made once in memory with the program's own statements.
const QHash<QString, SchemaEntry>& ownEntries()
{
    static const QHash<QString, SchemaEntry> entries = [] {
        QHash<QString, SchemaEntry> out;
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK || !SearchTokenizer::registerOn(db)) {
            sqlite3_close(db);
            return out;
        }
        QStringList sql{QStringLiteral("ATTACH DATABASE ':memory:' AS %1").arg(q(SearchSql::schema())),
                        SearchSchema::pairTableSql(), SearchSchema::stateTablesSql(false)};
        for (const Kind& k : SearchCatalogue::kinds())
            sql << SearchSchema::orderTableSql(k);
        bool made = true;
        for (const QString& s : qAsConst(sql))
            made = made && exec(db, s).errorCode == 0;
        for (const Kind& k : SearchCatalogue::kinds())
            made = made && SearchSchema::createKindTables(db, k).errorCode == 0;
        made = made && exec(db, QStringLiteral("ANALYZE %1").arg(q(SearchSql::schema()))).errorCode == 0;
        sqlite3_stmt* raw = nullptr;
        if (made && sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM kelm_search.sqlite_master", -1, &raw,
                                       nullptr)
                        == SQLITE_OK) {
            Stmt stmt(raw);
            while (sqlite3_step(raw) == SQLITE_ROW) {
                const auto text = [raw](int c) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
                };
                out.insert(text(1), {text(0), text(2),
                                     sqlite3_column_type(raw, 3) == SQLITE_NULL ? QVariant() : QVariant(text(3))});
            }
        }
        sqlite3_close(db);
        return out;
    }();
    return entries;
}

bool indexOfOtherLayout(sqlite3* db, const Kind& k)
{
    const QString name = k.table("fts");
    const auto it = ownEntries().constFind(name);
    sqlite3_stmt* raw = nullptr;
    if (it == ownEntries().constEnd()
        || sqlite3_prepare_v2(db, "SELECT sql FROM kelm_search.sqlite_master WHERE type = 'table' AND name = ?1", -1,
                              &raw, nullptr)
               != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(raw, 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW
           && QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)))) != it->sql;
}

// A table of the program's name (or of one an earlier layout made), of
// whatever definition.
bool programTable(const QString& name)
{
    const auto it = ownEntries().constFind(name);
    if (it != ownEntries().constEnd())
        return it->type == QLatin1String("table");
    for (const Kind& k : SearchCatalogue::kinds()) {
        for (const char* part : {"val", "link", "cnt", "pack"}) {
            if (name == k.table(part))
                return true;
        }
    }
    return false;
}

// An object of a name the program gives: one it makes now, a table of an
// earlier layout, or an index of such a table that is named after it.
bool programObject(const QString& type, const QString& name, const QString& table)
{
    const auto it = ownEntries().constFind(name);
    if (it != ownEntries().constEnd())
        return it->type == type;
    if (type == QLatin1String("table"))
        return programTable(name);
    if (type == QLatin1String("index"))
        return programTable(table)
               && (name.startsWith(table + QLatin1Char('_'))
                   || name.startsWith(QStringLiteral("sqlite_autoindex_") + table + QLatin1Char('_')));
    return false;
}

// The indexes whose statistics the making writes: those of the kinds' row
// tables.
const QSet<QPair<QString, QString>>& statIndexes()
{
    static const QSet<QPair<QString, QString>> indexes = [] {
        QSet<QString> rows;
        for (const Kind& k : SearchCatalogue::kinds())
            rows.insert(k.table("row"));
        QSet<QPair<QString, QString>> out;
        for (auto it = ownEntries().constBegin(); it != ownEntries().constEnd(); ++it) {
            if (it->type == QLatin1String("index") && rows.contains(it->table))
                out.insert(qMakePair(it->table, it.key()));
        }
        return out;
    }();
    return indexes;
}

} // namespace

int SearchSchema::schemaVersion(sqlite3* db)
{
    qint64 version = -1;
    if (run(db, QStringLiteral("PRAGMA %1.schema_version").arg(q(SearchSql::schema())), {}, &version).errorCode != 0)
        return -1;
    return int(version);
}

bool SearchSchema::ownSchema(sqlite3* db)
{
    const QHash<QString, SchemaEntry>& own = ownEntries();
    sqlite3_stmt* raw = nullptr;
    if (own.isEmpty()
        || sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM kelm_search.sqlite_master", -1, &raw, nullptr)
               != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto text = [raw](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
        };
        const auto it = own.constFind(text(1));
        const QVariant sql = sqlite3_column_type(raw, 3) == SQLITE_NULL ? QVariant() : QVariant(text(3));
        if (it == own.constEnd() || it->type != text(0) || it->table != text(2) || it->sql != sql)
            return false;
    }
    return rc == SQLITE_DONE;
}

QString SearchSchema::notOwn(sqlite3* db, bool* unread)
{
    // A read stopped for a while (a lock, an interrupt) says nothing of
    // the file.
    const auto unreadable = [db, unread] {
        if (unread)
            *unread = passing(sqlite3_errcode(db));
        return QStringLiteral("its schema cannot be read: ") + QString::fromUtf8(sqlite3_errmsg(db));
    };
    if (unread)
        *unread = false;
    sqlite3_stmt* raw = nullptr;
    if (ownEntries().isEmpty())
        return QStringLiteral("its schema cannot be checked");
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM kelm_search.sqlite_master", -1, &raw, nullptr)
        != SQLITE_OK)
        return unreadable();
    Stmt stmt(raw);
    const auto text = [raw](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c))); };
    bool pair = false;
    bool foreign = false;
    int objects = 0;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        ++objects;
        const QString type = text(0);
        const QString name = text(1);
        pair = pair || (type == QLatin1String("table") && name == SearchTableNames::pairTable());
        foreign = foreign || !programObject(type, name, text(2));
    }
    if (rc != SQLITE_DONE)
        return unreadable();
    // A new file, or one emptied.
    if (objects == 0)
        return QString();
    if (!pair)
        return QStringLiteral("it lacks the program's pair table");
    return foreign ? QStringLiteral("it holds what the program does not make there") : QString();
}

bool SearchSchema::statsDigest(sqlite3* db, QByteArray* digest)
{
    const QSet<QPair<QString, QString>>& allowed = statIndexes();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT tbl, idx, stat FROM kelm_search.sqlite_stat1 LIMIT ?1", -1, &raw, nullptr)
        != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    sqlite3_bind_int(raw, 1, allowed.size() + 1);
    QSet<QPair<QString, QString>> seen;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto text = [raw](int c) {
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)), sqlite3_column_bytes(raw, c));
        };
        const QPair<QString, QString> index(QString::fromUtf8(text(0)), QString::fromUtf8(text(1)));
        // One row for each of the program's indexes, no other.
        if (!allowed.contains(index) || seen.contains(index))
            return false;
        seen.insert(index);
        hash.addData(text(0) + '\x1f' + text(1) + '\x1f' + text(2) + '\x1e');
    }
    if (rc != SQLITE_DONE)
        return false;
    *digest = hash.result().toHex();
    return true;
}

ErrorCodeString SearchSchema::analyze(sqlite3* db, const Kind& k)
{
    // Statistics from a sample: a whole row table's would take long.
    return exec(db, QStringLiteral("PRAGMA analysis_limit = 1000; ANALYZE %1; PRAGMA analysis_limit = 0")
                        .arg(inSearch(k.table("row"))));
}

ErrorCodeString SearchSchema::remakeStats(sqlite3* db)
{
    ErrorCodeString r;
    if (tableExists(db, QStringLiteral("sqlite_stat1")))
        r = exec(db, QStringLiteral("DELETE FROM %1").arg(inSearch(QStringLiteral("sqlite_stat1"))));
    for (const Kind& k : SearchCatalogue::kinds()) {
        if (r.errorCode != 0)
            return r;
        if (tableExists(db, k.table("row")))
            r = analyze(db, k);
    }
    return r;
}

ErrorCodeString SearchSchema::clear(sqlite3* db)
{
    // Only the program's own file: nothing of another's is dropped.
    const QString foreign = notOwn(db);
    if (!foreign.isEmpty())
        return ErrorCodeString(1000 + SQLITE_ERROR, QStringLiteral("The search file is not emptied: ") + foreign);
    // Triggers and views first, so that nothing of them runs; a table
    // takes its indexes (and a virtual one its own tables) with it.
    for (;;) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type, name FROM kelm_search.sqlite_master WHERE type IN ('trigger', 'view', "
                                   "'table') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type = 'table' LIMIT 1",
                               -1, &raw, nullptr)
            != SQLITE_OK)
            return failure(db, QStringLiteral("the search file's objects"));
        QString type;
        QString name;
        {
            Stmt stmt(raw);
            if (sqlite3_step(raw) != SQLITE_ROW)
                break;
            type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))).toUpper();
            name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
        }
        const ErrorCodeString r = exec(db, QStringLiteral("DROP %1 %2").arg(type, inSearch(name)));
        if (r.errorCode != 0)
            return r;
    }
    return exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(inSearch(QStringLiteral("sqlite_stat1"))));
}
