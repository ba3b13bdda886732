/*
 * Builds an FTS5 trigram index beside a database's search tables and answers the same counts and
 * pages from it, so the two can be compared. make() numbers a kind's rows in one order and uses
 * that number as the index's rowid; count() and page() go from a match to its place, from the
 * place to the row, and test the row with the SQL of conditions(). Their statements go through
 * run(), which keeps a failure's message in error_. Make a kind's index before searching it, as
 * the lookups read the schema that make() attaches.
 */
#include "TrigramPeer.h"

#include "records/DbText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>

namespace {

using Kind = LocalSearch::Kind;

// Quotes an SQL identifier, doubling the quotes inside it: a"b becomes "a""b".
QString q(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString columnList(const QStringList& columns, const QString& alias)
{
    QStringList out;
    for (const QString& c : columns)
        out << alias + q(c);
    return out.join(QStringLiteral(", "));
}

// A typed text as one FTS5 phrase.
QString phrase(const QString& typed)
{
    // Within the quotes FTS5 reads a word such as AND, or a *, as text and not as query syntax.
    return QLatin1Char('"') + QString(typed).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

TrigramPeer::TrigramPeer(const QString& path, const QString& dir) : path_(path), dir_(dir)
{
    // SQLite hands back a handle even when opening fails, so the message is read from it and it
    // still has to be closed.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // The search tables are in the file's search file, attached as the
    // program attaches it; a page cache of 64 MiB each, as the program's.
    exec(QStringLiteral("PRAGMA cache_size = -65536"));
    if (!run(QStringLiteral("ATTACH ? AS \"kelm_search\""), {LocalSearch::searchFileOf(path)}, {})
        || !exec(QStringLiteral("PRAGMA \"kelm_search\".cache_size = -65536")))
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    // A page walks the places and looks its rows up until it has enough;
    // the planner would first read every row into a Bloom filter.
    constexpr int kBloomFilter = 0x00080000;
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db_, kBloomFilter);
}

TrigramPeer::~TrigramPeer()
{
    sqlite3_close(db_);
}

// Unquoted, since peerBytes() binds it as a value; where it is a name in SQL it goes through q().
QString TrigramPeer::schemaOf(const Kind& kind) const
{
    return QStringLiteral("peer_") + kind.tag;
}

bool TrigramPeer::exec(const QString& sql)
{
    return run(sql, {}, {});
}

// Runs the statements of `sql` in turn up to the first failure and calls `row` on each result row.
// The values are bound afresh to each statement from ?1 on. `row` must copy what it needs, as the
// next step invalidates the column pointers.
bool TrigramPeer::run(const QString& sql, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row)
{
    if (!db_)
        return false;
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    while (tail && *tail) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, tail, -1, &stmt, &tail) != SQLITE_OK) {
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
        if (!stmt)
            continue;
        // The parameter count is the highest number used, so values past it are left out: a
        // statement with only ?1 takes just the first value.
        for (int i = 0; i < values.size() && i < sqlite3_bind_parameter_count(stmt); ++i) {
            const QVariant& v = values.at(i);
            // Integers stay integers and the rest goes in as text. SQLITE_TRANSIENT makes SQLite
            // copy the bytes, which belong to a temporary that ends with the call.
            if (v.type() == QVariant::Int || v.type() == QVariant::LongLong)
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            else
                sqlite3_bind_text(stmt, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (row)
                row(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

// Fills a fresh file for the kind. Call it once per kind on a TrigramPeer, as the schema name
// stays attached until the connection closes.
bool TrigramPeer::make(const Kind& kind, const QString& order, bool descending)
{
    const QString schema = q(schemaOf(kind));
    const QString file = QDir(dir_).filePath(
        QStringLiteral("peer-%1-%2.db").arg(QFileInfo(path_).completeBaseName(), kind.tag));
    QFile::remove(file);
    if (!run(QStringLiteral("ATTACH ? AS %1").arg(schema), {file}, {})
        || !exec(QStringLiteral("PRAGMA %1.cache_size = -65536").arg(schema)))
        return false;
    QStringList names;
    QStringList texts;
    for (int c = 0; c < kind.searchable.size(); ++c) {
        names << QStringLiteral("c%1").arg(c);
        texts << QStringLiteral("CAST(r.%1 AS TEXT)").arg(q(kind.searchable.at(c)));
    }
    const QString row = QStringLiteral("\"kelm_search\".") + q(kind.table("row"));
    // Place 1 is the first row of the order, with ties going by key, so walking the rowids upward
    // yields the order without a sort. CROSS JOIN keeps the places as the outer loop. With
    // content='' FTS5 stores no texts, so a search has to read the columns from the row table.
    const bool ok = exec(QStringLiteral(
        "BEGIN; "
        "CREATE TABLE %1.\"places\" (\"place\" INTEGER PRIMARY KEY, \"seq\" INTEGER NOT NULL); "
        "INSERT INTO %1.\"places\" SELECT ROW_NUMBER() OVER (ORDER BY r.%2 %3, r.%4 ASC), r.\"seq\" FROM %5 r; "
        "CREATE VIRTUAL TABLE %1.\"texts\" USING fts5(%6, content='', tokenize='trigram'); "
        "INSERT INTO %1.\"texts\" (\"rowid\", %6) SELECT p.\"place\", %7 FROM %1.\"places\" p "
        "CROSS JOIN %5 r ON r.\"seq\" = p.\"seq\" ORDER BY p.\"place\"; "
        "COMMIT;")
                             .arg(schema, q(order), descending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                                  q(kind.keyColumn), row, names.join(QStringLiteral(", ")),
                                  texts.join(QStringLiteral(", "))));
    if (!ok) {
        // ROLLBACK can fail itself, for instance when BEGIN did not succeed, and would then
        // overwrite the message of the first failure.
        const QString failed = error_;
        exec(QStringLiteral("ROLLBACK"));
        error_ = failed;
        return false;
    }
    // Recorded only after the commit; page() compares its order with this to decide whether it
    // must sort.
    made_.insert(kind.tag, qMakePair(order, descending));
    return true;
}

bool TrigramPeer::makeAndPrint(const Kind& kind, const QString& order, bool descending, const QString& label)
{
    QElapsedTimer clock;
    clock.start();
    if (!make(kind, order, descending)) {
        std::printf("cannot make the fts5 peer of %s: %s\n", qPrintable(label), qPrintable(error_));
        return false;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    qint64 kept = 0;
    const qint64 tables = tablesBytes(kind, &kept);
    const double mib = 1024.0 * 1024.0;
    std::printf("fts5 peer of %s made in %.1f s, %.1f MiB; search tables today %.1f MiB (rows, items and their "
                "indexes %.1f MiB, the rest %.1f MiB)%s\n",
                qPrintable(label), seconds, peerBytes(kind) / mib, tables / mib, kept / mib, (tables - kept) / mib,
                tables < 0 ? " (no dbstat)" : "");
    return true;
}

qint64 TrigramPeer::peerBytes(const Kind& kind)
{
    const QString schema = schemaOf(kind);
    qint64 bytes = -1;
    if (run(QStringLiteral("SELECT SUM(\"pgsize\") FROM \"dbstat\" WHERE \"schema\" = ? AND \"aggregate\" = 1"),
            {schema}, [&](sqlite3_stmt* s) { bytes = sqlite3_column_int64(s, 0); }))
        return bytes;
    // The file holds this kind alone.
    qint64 pages = -1;
    qint64 size = -1;
    run(QStringLiteral("PRAGMA %1.page_count").arg(q(schema)), {}, [&](sqlite3_stmt* s) { pages = sqlite3_column_int64(s, 0); });
    run(QStringLiteral("PRAGMA %1.page_size").arg(q(schema)), {}, [&](sqlite3_stmt* s) { size = sqlite3_column_int64(s, 0); });
    return pages < 0 || size < 0 ? -1 : pages * size;
}

qint64 TrigramPeer::tablesBytes(const Kind& kind, qint64* kept)
{
    const QString prefix = QStringLiteral("kelm_%1_").arg(kind.tag);
    QVector<QPair<QString, QString>> trees;
    // An index carries its table's name in tbl_name, so it is found along with the table; a
    // rootpage of 0 marks entries without a b-tree, such as virtual tables. substr compares the
    // prefix literally, where LIKE would take its underscores as wildcards.
    run(QStringLiteral("SELECT \"name\", \"tbl_name\" FROM \"kelm_search\".\"sqlite_schema\" WHERE \"rootpage\" > 0 "
                       "AND substr(\"tbl_name\", 1, length(?1)) = ?1"),
        {prefix}, [&](sqlite3_stmt* s) {
            trees.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)))});
        });
    qint64 total = 0;
    qint64 rows = 0;
    for (const auto& tree : qAsConst(trees)) {
        qint64 bytes = -1;
        if (!run(QStringLiteral("SELECT \"pgsize\" FROM \"dbstat\" WHERE \"schema\" = 'kelm_search' AND \"name\" = ? "
                                "AND \"aggregate\" = 1"),
                 {tree.first}, [&](sqlite3_stmt* s) { bytes = sqlite3_column_int64(s, 0); }))
            return -1;
        total += qMax<qint64>(0, bytes);
        if (tree.second == kind.table("row") || tree.second == kind.table("item"))
            rows += qMax<qint64>(0, bytes);
    }
    if (kept)
        *kept = rows;
    return total;
}

// The tokenizer cuts a text into runs of three characters, so "ab" has none to look up while "abc"
// has one. "a_c" is left to LIKE, where _ matches any character.
bool TrigramPeer::indexed(const QString& typed)
{
    return typed.size() >= 3 && !typed.contains(QLatin1Char('%')) && !typed.contains(QLatin1Char('_'));
}

// Shown, in the range and passing LIKE on a searchable column: ?1 the
// pattern, ?2 and ?3 the range.
QString TrigramPeer::conditions(const Kind& kind) const
{
    // Needs the row table under the alias r and at least one searchable column; with none the OR
    // list is empty and the SQL does not compile.
    QStringList like;
    for (const QString& c : kind.searchable)
        like << QStringLiteral("r.%1 LIKE ?1%2").arg(q(c), kind.escape ? QStringLiteral(" ESCAPE '\\'") : QString());
    QString range = QStringLiteral("1");
    if (kind.dateRange) {
        range = QStringLiteral("r.\"jd\" BETWEEN julianday(?2) AND julianday(?3)");
        // Undated rows pass unless the range is reversed: with a start of 2024-02-01 and an end of
        // 2024-01-01 they drop out, as the dated ones do.
        if (kind.undatedInRange)
            range = QStringLiteral("(%1 OR (r.\"jd\" IS NULL AND julianday(?2) <= julianday(?3)))").arg(range);
    } else {
        // True for any value, NULL included; it keeps ?2 and ?3 in the SQL of kinds without a date
        // range.
        range = QStringLiteral("(?2 IS ?2 AND ?3 IS ?3)");
    }
    return QStringLiteral("r.\"hidden\" = 0 AND %1 AND (%2)").arg(range, like.join(QStringLiteral(" OR ")));
}

// `typed` picks the way and feeds MATCH while `pattern` feeds LIKE, so both have to come from the
// same text.
qint64 TrigramPeer::count(const Kind& kind, const Search& s)
{
    const QString schema = q(schemaOf(kind));
    const QString row = QStringLiteral("\"kelm_search\".") + q(kind.table("row"));
    const QString sql =
        indexed(s.typed)
            ? QStringLiteral("SELECT COUNT(*) FROM %1.\"texts\" f CROSS JOIN %1.\"places\" p ON p.\"place\" = f.\"rowid\" "
                             "CROSS JOIN %2 r ON r.\"seq\" = p.\"seq\" WHERE f.\"texts\" MATCH ?4 AND %3")
                  .arg(schema, row, conditions(kind))
            : QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE %2 AND ?4 IS ?4").arg(row, conditions(kind));
    qint64 found = -1;
    if (!run(sql, {s.pattern, s.startDate, s.endDate, phrase(s.typed)},
             [&](sqlite3_stmt* st) { found = sqlite3_column_int64(st, 0); }))
        return -1;
    return found;
}

bool TrigramPeer::page(const Kind& kind, const Search& s, QVector<QStringList>* rows)
{
    const QString schema = q(schemaOf(kind));
    const QString row = QStringLiteral("\"kelm_search\".") + q(kind.table("row"));
    const QString columns = columnList(s.columns, QStringLiteral("r."));
    // In the index's order the places are the order; in any other the rows
    // found are sorted.
    const bool inOrder = made_.value(kind.tag) == qMakePair(s.order, s.descending);
    // The same tie-break as in make(), so sorted pages and pages by place agree on equal values.
    const QString sorted = QStringLiteral(" ORDER BY r.%1 %2, r.%3 ASC")
                               .arg(q(s.order), s.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                                    q(kind.keyColumn));
    // A walk in place order can stop once perPage rows have passed, while sorting the index's
    // matches has to see them all first. In the last case INDEXED BY makes preparing fail, not
    // fall back to another plan, when the named index cannot be used.
    QString sql;
    if (indexed(s.typed))
        sql = QStringLiteral("SELECT %1 FROM %2.\"texts\" f CROSS JOIN %2.\"places\" p ON p.\"place\" = f.\"rowid\" "
                             "CROSS JOIN %3 r ON r.\"seq\" = p.\"seq\" WHERE f.\"texts\" MATCH ?4 AND %4%5 LIMIT ?5")
                  .arg(columns, schema, row, conditions(kind),
                       inOrder ? QStringLiteral(" ORDER BY f.\"rowid\"") : sorted);
    else if (inOrder)
        sql = QStringLiteral("SELECT %1 FROM %2.\"places\" p CROSS JOIN %3 r ON r.\"seq\" = p.\"seq\" "
                             "WHERE %4 AND ?4 IS ?4 ORDER BY p.\"place\" LIMIT ?5")
                  .arg(columns, schema, row, conditions(kind));
    else
        // A scan in another order walks that order's index, as the search
        // tables' pages do.
        sql = QStringLiteral("SELECT %1 FROM %2 r %3 WHERE %4 AND ?4 IS ?4%5 LIMIT ?5")
                  .arg(columns, row,
                       kind.sortIndex(s.order, s.descending).isEmpty()
                           ? QString()
                           : QStringLiteral("INDEXED BY ") + q(kind.sortIndex(s.order, s.descending)),
                       conditions(kind), sorted);
    // After a failure partway the rows read so far remain in here, so look at the result first.
    rows->clear();
    return run(sql, {s.pattern, s.startDate, s.endDate, phrase(s.typed), s.perPage}, [&](sqlite3_stmt* st) {
        QStringList cells;
        for (int c = 0; c < s.columns.size(); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                cells << QString();
                break;
            case SQLITE_INTEGER:
                cells << QString::number(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                cells << toDbText(sqlite3_column_double(st, c));
                break;
            default:
                // Text and blobs both land here; the byte count keeps a text with a NUL inside
                // whole.
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                           sqlite3_column_bytes(st, c));
            }
        }
        rows->append(cells);
    });
}

// Cells follow the order of `columns`, as in page(), so the two results can be compared directly.
QVector<QStringList> TrigramPeer::rowsOf(const KeyValueArray& rows, const QStringList& columns)
{
    QVector<QStringList> out;
    for (const KeyValues& r : rows) {
        QStringList cells;
        for (const QString& c : columns)
            cells << r.value(c);
        out.append(cells);
    }
    return out;
}
