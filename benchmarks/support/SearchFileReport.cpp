/*
 * Finds which tables and indexes of the search file are read by which statements, and prints them
 * by size. Statements come from two sources: a trace on the program's connections, filed by label
 * in one store for the whole process, and the queries addSearches builds from a listing. Both pass
 * through readBy, which asks SQLite for the plan on the report's own read-only connection and
 * turns it into object names, gathered in readers_. The trace must be set up before the
 * connections open, and addSearches must run before print, which plans the traced statements and
 * joins everything with the sizes.
 */
#include "SearchFileReport.h"

#include "database/search/LocalSearch.h"
#include "database/search/SearchFunctions.h"
#include "database/search/SearchUnmatched.h"
#include "database/search/SearchPlanner.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchUpkeep.h"
#include "ui/database/DatabaseTableQuery.h"

#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// What the trace callbacks and the reports share. Connections may run on several threads, so label
// and statements are touched only with the mutex held.
struct Watched
{
    QMutex mutex;
    QString label;
    // Label -> the statements, by their text with the numbers taken out.
    QMap<QString, QMap<QString, QString>> statements;
};

// Made at the first use and never deleted, so a connection that still runs statements while the
// program's statics are destroyed finds it alive.
Watched& watched()
{
    static Watched* w = new Watched;
    return *w;
}

// Called by SQLite as a statement begins. It files the text under the current label, one entry for
// statements that differ only in their numbers.
int traced(unsigned type, void*, void* statement, void*)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    Watched& w = watched();
    QMutexLocker lock(&w.mutex);
    if (w.label.isEmpty())
        return 0;
    // This text has its parameters unexpanded, so runs with other bound values fall on the same
    // entry.
    const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (!text || !std::strstr(text, "kelm_"))
        return 0;
    const QString sql = QString::fromUtf8(text);
    // Only numbers that stand alone: "LIMIT 50" and "LIMIT 100" both become "LIMIT #", while the
    // digit in a name such as kelm_meter_row_3d stays, so statements on different indexes are kept
    // apart.
    static const QRegularExpression numbers(QStringLiteral("\\b\\d+\\b"));
    QString key = sql;
    key.replace(numbers, QStringLiteral("#"));
    QMap<QString, QString>& of = w.statements[w.label];
    // The first text is kept with its real numbers, because print has to prepare it again and the
    // key with "#" is no valid SQL.
    if (!of.contains(key))
        of.insert(key, sql);
    return 0;
}

int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    // A connection holds one trace callback. In a program that also installs StatementTrace, the
    // one set later on a connection replaces the other.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, nullptr);
    return SQLITE_OK;
}

QString mib(qint64 bytes)
{
    return QString::number(bytes / 1048576.0, 'f', 1);
}

// The statement's start, its spaces and quotes folded, as a way's detail.
QString shortOf(const QString& sql)
{
    QString s = sql.simplified();
    s.remove(QLatin1Char('"'));
    return s.left(48) + (s.size() > 48 ? QStringLiteral("...") : QString());
}

// Words that follow a table's name in the statements and are no alias.
bool keyword(const QString& word)
{
    // Without this list, "kelm_x" followed by WHERE would be read as a table with the alias WHERE.
    // The word is put in upper case first, so statements in lower case match too.
    static const QSet<QString> words{"WHERE", "INDEXED", "ON", "CROSS", "INNER", "LEFT", "JOIN", "ORDER", "LIMIT",
                                     "GROUP", "SET", "UNION", "USING", "AS", "SELECT", "VALUES", "WITH", "NOT",
                                     "AND", "OR", "MATCH", "HAVING", "DEFAULT", "FROM"};
    return words.contains(word.toUpper());
}

} // namespace

void SearchFileReport::watchConnections()
{
    // The registration holds for the whole process and acts as a connection opens; connections
    // already open stay unwatched. The cast is there because SQLite declares the entry point
    // without its arguments.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchConnection));
}

// A statement goes under the label set when it begins, and a label used again adds to its earlier
// statements.
void SearchFileReport::setWatched(const QString& label)
{
    QMutexLocker lock(&watched().mutex);
    watched().label = label;
}

SearchFileReport::SearchFileReport(const QString& dbPath) : dbPath_(dbPath) {}

// Details are kept once each, in the order first seen, so a list's size is the number of different
// orders, texts or statements that read the object.
void SearchFileReport::note(const QString& object, const QString& way, const QString& detail)
{
    QStringList& details = readers_[object][way];
    if (!details.contains(detail))
        details << detail;
}

namespace {

// A connection of its own to the file, read only, with the search file
// attached and what the program's statements need.
sqlite3* openPlanning(const QString& dbPath)
{
    sqlite3* db = nullptr;
    // SQLite usually hands back a connection even when the open fails, so it is closed here as
    // well.
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // Must come before any statement is prepared: SQLite refuses a statement that names a function
    // it does not know.
    SearchFunctions::registerFunctions(db);
    SearchUnmatched::registerOn(db);
    // The path stands in a quoted SQL text, so its quotes are doubled: it's.db becomes it''s.db.
    // Both values go in by one arg call, which keeps a "%2" within the path from being taken for
    // the marker.
    const QByteArray attach = QStringLiteral("ATTACH DATABASE '%1' AS %2")
                                  .arg(LocalSearch::searchFileOf(dbPath).replace(QLatin1Char('\''), QStringLiteral("''")),
                                       SearchSql::q(SearchSql::schema()))
                                  .toUtf8();
    // The temp tables are tried only once the search file is attached. The error is printed before
    // the close, since its text belongs to the connection.
    if (sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK
        || SearchUpkeep::ensureTempTables(db).errorCode != 0) {
        std::printf("cannot plan on %s: %s\n", qPrintable(dbPath), sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace

SearchFileReport::~SearchFileReport()
{
    sqlite3_close(db_);
}

// A failed open leaves db_ null, so the next call tries again; callers must take null as an
// answer.
sqlite3* SearchFileReport::planning()
{
    // This report's own file: a report of another file opens its own.
    if (!db_)
        db_ = openPlanning(dbPath_);
    return db_;
}

// EXPLAIN QUERY PLAN describes a statement without running it, so a watched INSERT or DELETE
// changes nothing here. Parameters without a value count as NULL. `*planned` turns true only when
// the plan was read to its end.
QSet<QString> SearchFileReport::readBy(const QString& sql, const QVector<QVariant>& values, bool* planned)
{
    QSet<QString> read;
    *planned = false;
    sqlite3* db = planning();
    if (!db)
        return read;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &stmt, nullptr) != SQLITE_OK) {
        // The making's own tables are gone once it is done.
        if (!QString::fromUtf8(sqlite3_errmsg(db)).startsWith(QLatin1String("no such table")))
            std::printf("cannot plan (%s): %s\n", sqlite3_errmsg(db), qPrintable(shortOf(sql)));
        return read;
    }
    // SQLite counts parameters from 1, so values.at(0) goes to parameter 1.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (!v.isValid() || v.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (v.type() == QVariant::Int || v.type() == QVariant::LongLong || v.type() == QVariant::UInt
                 || v.type() == QVariant::ULongLong || v.type() == QVariant::Bool)
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        else if (v.type() == QVariant::Double)
            sqlite3_bind_double(stmt, i + 1, v.toDouble());
        else {
            // These bytes are gone when the block ends, before the first step, so SQLITE_TRANSIENT
            // makes SQLite take its own copy.
            const QByteArray s = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, s.constData(), s.size(), SQLITE_TRANSIENT);
        }
    }
    // The names the statement gives the search file's tables.
    static const QRegularExpression named(QStringLiteral("\"(kelm_[A-Za-z0-9_]+)\"(?:\\s+AS)?\\s+\"?([A-Za-z_][A-Za-z0-9_]*)"));
    // Plans name a table by its alias while the sizes go by the real name. From "kelm_meter" AS m
    // this keeps m -> kelm_meter, and a plan line "SCAN m" then counts for kelm_meter.
    QHash<QString, QString> alias;
    for (auto it = named.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!keyword(m.captured(2)))
            alias.insert(m.captured(2), m.captured(1));
    }
    static const QRegularExpression step(
        QStringLiteral("^(?:SCAN|SEARCH) (\\S+)(?: AS \\S+)?( VIRTUAL TABLE)?(?: USING (COVERING )?INDEX (\\S+))?"));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        const QRegularExpressionMatch m = step.match(detail);
        // Lines such as "USE TEMP B-TREE FOR ORDER BY" read no stored object.
        if (!m.hasMatch())
            continue;
        const QString table = alias.value(m.captured(1), m.captured(1));
        // A virtual table has no pages of its own. The full-text index keeps its content in tables
        // with these endings, and those are the names the sizes are listed under.
        if (!m.captured(2).isEmpty()) {
            read << table + QStringLiteral("_data") << table + QStringLiteral("_idx");
            continue;
        }
        if (!m.captured(4).isEmpty())
            read << m.captured(4);
        // A covering index answers alone, so its table is not read. "SCAN m USING COVERING INDEX
        // x" gives x only; without COVERING it gives x and the table. A lookup by primary key or
        // through an automatic index names no stored index and gives the table.
        if (m.captured(3).isEmpty())
            read << table;
    }
    *planned = rc == SQLITE_DONE;
    // An error part way still returns the names read so far, with `*planned` false.
    if (!*planned)
        std::printf("cannot plan (%s): %s\n", sqlite3_errmsg(db), qPrintable(shortOf(sql)));
    sqlite3_finalize(stmt);
    return read;
}

// For each typed text this plans one count, then three pages for each column and direction: 2
// texts and 5 columns give 2 * (1 + 5 * 2 * 3) = 62 statements, and the fallbacks come on top. A
// listing whose template has no search kind adds nothing.
void SearchFileReport::addSearches(const Listing& listing, const QStringList& typed,
                                   QString (*patternOf)(const QString& typed))
{
    const LocalSearch::Kind* kind = LocalSearch::kindForTemplate(listing.sqlTemplate);
    if (!kind)
        return;
    // A std::function, because the lambda calls itself for the fallback. The fallback is planned
    // first and counted as a statement of its own.
    std::function<void(const SqlStatement&, const QString&)> plan = [&](const SqlStatement& s, const QString& detail) {
        // The way that answers when this one gives up, too.
        if (s.unfilled)
            plan(*s.unfilled, detail);
        const QString& way = s.way;
        bool planned = false;
        ++statements_;
        const QSet<QString> read = readBy(s.sql, s.params, &planned);
        if (!planned)
            ++unplanned_;
        for (const QString& object : read)
            note(object, way, detail);
    };
    constexpr qint64 kFound = 1000;
    for (const QString& t : typed) {
        const QString pattern = patternOf(t);
        const QString shown = t.isEmpty() ? QStringLiteral("(all)") : QStringLiteral("\"%1\"").arg(t);
        plan(listing.query(pattern, true).countStatement(), shown);
        for (const QString& column : listing.columns) {
            for (const bool descending : {true, false}) {
                Listing ordered = listing;
                ordered.orderColumn = column;
                ordered.descending = descending;
                const DatabaseTableQuery q = ordered.query(pattern, true);
                const QString order = column + (descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
                // The count unknown, then known, then a sort of any rows found.
                plan(q.pageStatement(), order);
                plan(q.counted(KeyValueArray(), kFound).pageStatement(), order);
                SearchCosts::Table sortAll = SearchCosts::inUse();
                sortAll.sortUpTo = std::numeric_limits<qint64>::max();
                // The cost table is shared by whatever plans next, so the former one is put back
                // right after this page; otherwise the following orders would be planned with the
                // raised limit too.
                const SearchCosts::Table before = SearchCosts::putInUse(sortAll);
                plan(q.counted(KeyValueArray(), kFound).pageStatement(), order);
                SearchCosts::putInUse(before);
            }
        }
    }
}

void SearchFileReport::print()
{
    sqlite3* db = planning();
    if (!db)
        return;
    QMap<QString, QMap<QString, QString>> statements;
    {
        // A copy, so that the lock is free while planning. The planning connection can be traced
        // as well, and its callback takes this same mutex, which would block forever if it were
        // held here.
        QMutexLocker lock(&watched().mutex);
        statements = watched().statements;
    }
    // What reads or writes rows; not what makes or drops tables.
    static const QRegularExpression rows(QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|WITH|REPLACE)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto w = statements.constBegin(); w != statements.constEnd(); ++w) {
        for (const QString& sql : w.value()) {
            if (!rows.match(sql).hasMatch())
                continue;
            bool planned = false;
            ++statements_;
            // The trace keeps no bound values, so these are planned with their parameters unset.
            const QSet<QString> read = readBy(sql, {}, &planned);
            if (!planned)
                ++unplanned_;
            for (const QString& object : read)
                note(object, w.key(), sql);
        }
    }
    struct Object
    {
        QString name, type, table;
        qint64 bytes = 0;
    };
    QHash<QString, Object> objects;
    {
        sqlite3_stmt* stmt = nullptr;
        // With 1 as its second argument dbstat gives one row for each table or index, pgsize being
        // the sum of its pages. The schema is an identifier in FROM but a text as dbstat's
        // argument, hence the two ways of quoting.
        const QByteArray sql = QStringLiteral("SELECT m.type, m.name, m.tbl_name, s.pgsize FROM %1.sqlite_master m "
                                              "JOIN dbstat(%2, 1) s ON s.name = m.name")
                                   .arg(SearchSql::q(SearchSql::schema()), QStringLiteral("'%1'").arg(SearchSql::schema()))
                                   .toUtf8();
        // Also fails where SQLite was built without dbstat; nothing more is printed then.
        if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &stmt, nullptr) != SQLITE_OK) {
            std::printf("cannot read the search file's sizes: %s\n", sqlite3_errmsg(db));
            return;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto text = [stmt](int c) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            };
            // Follows the order of Object's fields, not of the query: name is column 1 and type
            // column 0.
            Object o{text(1), text(0), text(2), sqlite3_column_int64(stmt, 3)};
            objects.insert(o.name, o);
        }
        sqlite3_finalize(stmt);
    }
    // The shares below are of the file's size on disk, which also holds free pages and the
    // schema's own, so they need not add up to 100. A missing file has size 0, and the ratios are
    // guarded against that.
    const qint64 fileBytes = QFileInfo(dbPath_).size();
    const qint64 searchBytes = QFileInfo(LocalSearch::searchFileOf(dbPath_)).size();
    std::printf("\nthe search file's tables and indexes by size (dbstat): kelm.db %s MiB, its search file %s MiB "
                "(%.2f x); %d statements planned (%d could not be: the making's own, its tables gone); read by: the ways "
                "whose plans read it, with the typed texts or the orders (or the watched statements)\n",
                qPrintable(mib(fileBytes)), qPrintable(mib(searchBytes)),
                fileBytes > 0 ? double(searchBytes) / double(fileBytes) : 0.0, statements_, unplanned_);
    QVector<Object> sorted = objects.values().toVector();
    // The hash gives its objects in no fixed order; the name settles equal sizes, so reports can
    // be compared line by line.
    std::sort(sorted.begin(), sorted.end(), [](const Object& a, const Object& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name;
    });
    // The sort indexes of the order columns, per kind.
    static const QRegularExpression sortIndex(QStringLiteral("^kelm_([a-z]+)_row_\\d+[ad]$"));
    QMap<QString, qint64> sortBytes;
    QMap<QString, qint64> kindBytes;
    static const QRegularExpression ofKind(QStringLiteral("^kelm_([a-z]+)_"));
    qint64 small = 0;
    int smallCount = 0;
    for (const Object& o : qAsConst(sorted)) {
        // An index like kelm_meter_row_3d adds to the sort bytes of kind "meter", and through its
        // table to that kind's total below as well, so the sort bytes are a part of the total.
        const QRegularExpressionMatch s = sortIndex.match(o.name);
        if (s.hasMatch())
            sortBytes[s.captured(1)] += o.bytes;
        const QRegularExpressionMatch k = ofKind.match(o.table);
        if (k.hasMatch() && k.captured(1) != QLatin1String("search"))
            kindBytes[k.captured(1)] += o.bytes;
        // Objects under 128 KiB get no line of their own, but they are already in the sums by
        // kind.
        if (o.bytes < 128 * 1024) {
            small += o.bytes;
            ++smallCount;
            continue;
        }
        QStringList ways;
        const auto it = readers_.constFind(o.name);
        if (it != readers_.constEnd()) {
            for (auto w = it->constBegin(); w != it->constEnd(); ++w) {
                const QStringList& d = w.value();
                // Under a watched label the details are whole SQL texts, so only their number is
                // shown. Other ways show the first three: five orders print as three names and "+2
                // more".
                if (statements.contains(w.key()))
                    ways << QStringLiteral("%1 (%2 statements)").arg(w.key()).arg(d.size());
                else
                    ways << QStringLiteral("%1 (%2%3)")
                                .arg(w.key(), QStringList(d.mid(0, 3)).join(QStringLiteral(", ")),
                                     d.size() > 3 ? QStringLiteral(", +%1 more").arg(d.size() - 3) : QString());
            }
        }
        const QString type = o.type == QLatin1String("index") ? QStringLiteral("index on ") + o.table : o.type;
        std::printf("%9s MiB %5.1f %%  %-24s %-26s %s\n", qPrintable(mib(o.bytes)),
                    searchBytes > 0 ? 100.0 * o.bytes / searchBytes : 0.0, qPrintable(o.name), qPrintable(type),
                    ways.isEmpty() ? "read by no way measured here" : qPrintable(ways.join(QStringLiteral("; "))));
    }
    std::printf("%9s MiB         %d smaller objects\n", qPrintable(mib(small)), smallCount);
    // A kind without sort indexes has no entry in sortBytes, and value() then gives 0.
    for (auto k = kindBytes.constBegin(); k != kindBytes.constEnd(); ++k)
        std::printf("listing kind %s: %s MiB, of which its order columns' sort indexes %s MiB\n", qPrintable(k.key()),
                    qPrintable(mib(k.value())), qPrintable(mib(sortBytes.value(k.key()))));
}
