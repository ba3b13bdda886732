/*
 * Opens a database, attaches a scratch file to the same connection and copies listings' rows into
 * it, so that other ways of searching can be timed over the same data. load() must have filled a
 * listing's table before queries read it; measure() then times whatever count and page functions
 * the caller hands in. Apart from the copying INSERT, SQL goes through run(), which keeps single
 * reads prepared and leaves binding, stepping and resetting to step(). Failed statements leave
 * their message in error_, and if the database did not open, every run() returns false.
 */
#include "PeerFile.h"

#include "BenchTimes.h"
#include "records/DbText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <climits>
#include <cstdio>

PeerFile::PeerFile(const QString& dbPath, const QString& dir) : dir_(dir)
{
    // CREATE: the files it attaches are new.
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. With db_ null,
        // run() refuses all work and the destructor's close does nothing.
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // A page cache of 64 MiB, as the program's.
    run(QStringLiteral("PRAGMA cache_size = -65536"));
    if (!attachNew(QStringLiteral("peer")))
        std::printf("cannot attach the peers' file: %s\n", qPrintable(error_));
}

PeerFile::~PeerFile()
{
    // The kept statements must go first: sqlite3_close refuses a connection that still has
    // unfinalized statements and would leave it open.
    for (sqlite3_stmt* stmt : qAsConst(kept_))
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

QString PeerFile::quoted(const QString& name)
{
    // A quote inside the name is doubled, so a"b becomes "a""b". Names with spaces, such as those
    // rowsOf() builds from a label, need the quoting too.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

bool PeerFile::attachNew(const QString& schema)
{
    const QString file = QDir(dir_).filePath(QStringLiteral("peer-%1.db").arg(schema));
    // Removes what an earlier run left, so the attached file starts empty and its size counts only
    // new tables.
    QFile::remove(file);
    return run(QStringLiteral("ATTACH ? AS %1").arg(quoted(schema)), {file})
           && run(QStringLiteral("PRAGMA %1.cache_size = -65536; PRAGMA %1.journal_mode = OFF; "
                                 "PRAGMA %1.synchronous = OFF")
                      .arg(quoted(schema)));
}

qint64 PeerFile::bytesOf(const QString& schema)
{
    qint64 pages = -1;
    qint64 free = 0;
    qint64 size = -1;
    const QString s = quoted(schema);
    run(QStringLiteral("PRAGMA %1.page_count").arg(s), {}, [&](sqlite3_stmt* st) { pages = sqlite3_column_int64(st, 0); });
    run(QStringLiteral("PRAGMA %1.freelist_count").arg(s), {}, [&](sqlite3_stmt* st) { free = sqlite3_column_int64(st, 0); });
    run(QStringLiteral("PRAGMA %1.page_size").arg(s), {}, [&](sqlite3_stmt* st) { size = sqlite3_column_int64(st, 0); });
    // Free pages are left out, since dropped tables leave them behind in the file: 1000 pages with
    // 100 free at 4096 bytes give 3686400. A failed page count or page size gives -1.
    return pages < 0 || size < 0 ? -1 : (pages - free) * size;
}

QStringList PeerFile::columnsOf(const Listing& listing)
{
    QStringList out = listing.columns;
    // Searches need these columns even where the listing does not show them. Each is added once,
    // and copy() relies on the key being among them.
    for (const QString& c : listing.searched() + QStringList{listing.keyColumn()}) {
        if (!out.contains(c))
            out << c;
    }
    return out;
}

QString PeerFile::rowsOf(const Listing& listing) const
{
    // One table per label, so several listings lie side by side in the one attached file.
    return QStringLiteral("\"peer\".") + quoted(QStringLiteral("rows ") + listing.label);
}

bool PeerFile::load(const Listing& listing)
{
    if (!copy(listing)) {
        std::printf("cannot copy the rows of %s: %s\n", qPrintable(listing.label), qPrintable(error_));
        return false;
    }
    return true;
}

bool PeerFile::copy(const Listing& listing)
{
    QElapsedTimer clock;
    clock.start();
    // The whole list from the template, in the default order.
    Listing all = listing;
    all.orderColumn = listing.defaultOrder;
    all.descending = true;
    all.columns = columnsOf(listing);
    // A page this large takes in the whole list.
    all.perPage = INT_MAX;
    const SqlStatement s = all.query(QStringLiteral("%%"), false).pageStatement();
    QString select = s.sql.trimmed();
    while (select.endsWith(QLatin1Char(';')))
        select.chop(1);
    QStringList names;
    for (const QString& c : all.columns)
        names << quoted(c);
    const QString table = rowsOf(listing);
    const QString index = QStringLiteral("\"peer\".") + quoted(QStringLiteral("rows key ") + listing.label);
    // The key typed as the rank table's, so that a join on it takes its index.
    QStringList declared = names;
    declared[all.columns.indexOf(listing.keyColumn())] += QStringLiteral(" INTEGER");
    // Dropping the table drops its index too, so a listing can be loaded again. The INSERT below
    // does not name "rank", so SQLite numbers the rows 1, 2, 3 as the select delivers them, and
    // the default order can be read from rank alone.
    if (!run(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (\"rank\" INTEGER PRIMARY KEY, %2)")
                 .arg(table, declared.join(QStringLiteral(", ")))))
        return false;
    sqlite3_stmt* stmt = nullptr;
    // Passing all three strings in one arg() call replaces the markers in a single pass, so a
    // percent sign followed by a digit inside the select is left as it is.
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%2) %3").arg(table, names.join(QStringLiteral(", ")), select).toUtf8();
    // Prepared here and not through run(), because run() binds numbers as numbers while this
    // statement may want them as text.
    if (sqlite3_prepare_v2(db_, sql.constData(), sql.size(), &stmt, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    for (int i = 0; i < s.params.size(); ++i)
        bind(stmt, i + 1, s.params.at(i), s.numbersAsText);
    // The INSERT returns no rows, so one step does the whole copy and success is SQLITE_DONE.
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    qint64 rows = 0;
    run(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {}, [&](sqlite3_stmt* st) { rows = sqlite3_column_int64(st, 0); });
    // SQLite takes the schema on the index name only; the table after ON must stand without it, so
    // rowsOf() cannot be used here.
    if (!run(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(index, quoted(QStringLiteral("rows ") + listing.label), quoted(listing.keyColumn()))))
        return false;
    // The clock has run since copy() began, so counting the rows and building the index are in
    // this time.
    std::printf("the peers' copy of the %lld rows of %s read from its template in %.1f s\n", rows,
                qPrintable(listing.label), clock.nsecsElapsed() / 1e9);
    return true;
}

qint64 PeerFile::count(const QString& sql, const QVariantList& values)
{
    // Stays -1 when the query yields no row, so callers see the same value as for an error.
    qint64 found = -1;
    if (!run(sql, values, [&](sqlite3_stmt* st) { found = sqlite3_column_int64(st, 0); }))
        return -1;
    return found;
}

bool PeerFile::page(const Listing& listing, const Listing& asked, const QString& sql, const QString& inDefault,
                    const QVariantList& values, QVector<QStringList>* rows)
{
    QStringList columns;
    for (const QString& c : asked.columns)
        columns << QStringLiteral("r.") + quoted(c);
    // The sql passed in must name the copied rows r and hold %1 for the columns and %2 for the
    // order. Outside the default order the key settles ties, so equal values come in a fixed
    // order: column A descending with key K gives r."A" DESC, r."K" ASC.
    const QString order = asked.inDefaultOrder()
                              ? inDefault
                              : QStringLiteral("r.%1 %2, r.%3 ASC")
                                    .arg(quoted(asked.orderColumn),
                                         asked.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                                         quoted(listing.keyColumn()));
    rows->clear();
    return run(sql.arg(columns.join(QStringLiteral(", ")), order), values,
               [&](sqlite3_stmt* st) { rows->append(cellsOf(st, asked.columns.size())); });
}

SearchFigures PeerFile::measure(const Listing& asked, const std::function<qint64()>& count,
                                const std::function<bool(QVector<QStringList>*)>& readPage, const char* peer,
                                bool pageFirst)
{
    SearchFigures f;
    // This count is not timed; it sets the number that each timed count and page is checked
    // against.
    f.found = count();
    if (f.found < 0) {
        std::printf("%s: %s\n", peer, qPrintable(error_));
        return SearchFigures();
    }
    // A count and its page each time, in the order a new search runs them
    // (and ours are timed): a page timed after pages would find what it
    // reads where the one before left it.
    QVector<double> counts, pages;
    double total = 0;
    const auto timedCount = [&] {
        QElapsedTimer t;
        t.start();
        const bool same = count() == f.found;
        counts << t.nsecsElapsed() / 1e6;
        return same;
    };
    const auto timedPage = [&] {
        QElapsedTimer t;
        t.start();
        // A page must be full or hold everything found: with 100 per page, 250 found must give 100
        // rows and 30 found must give 30.
        const bool read = readPage(&f.rows) && f.rows.size() == qMin<qint64>(asked.perPage, f.found);
        pages << t.nsecsElapsed() / 1e6;
        return read;
    };
    // At least one round and at most five, with no new one once the total is over a second: rounds
    // of 400 ms stop after the third, at 1200.
    for (int i = 0; i < 5 && (i == 0 || total <= 1000); ++i) {
        // The || fixes the order of the two and skips the second when the first fails. The early
        // return comes before the times are set, so only the count found and the rows read go
        // back.
        if (pageFirst ? !timedPage() || !timedCount() : !timedCount() || !timedPage())
            return f;
        total += counts.last() + pages.last();
    }
    f.countMs = BenchTimes::spreadOf(counts).median;
    f.pageMs = BenchTimes::spreadOf(pages).median;
    // The first round alone, not a median, since later rounds repeat the same text.
    f.onceMs = counts.first() + pages.first();
    return f;
}

bool PeerFile::bind(sqlite3_stmt* stmt, int i, const QVariant& v, bool numbersAsText)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, i) == SQLITE_OK;
    switch (int(v.type())) {
    case QVariant::Bool:
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
        // Leaves the switch for the text binding at the end.
        if (numbersAsText)
            break;
        return sqlite3_bind_int64(stmt, i, v.toLongLong()) == SQLITE_OK;
    case QVariant::Double:
        if (numbersAsText) {
            // toDbText() also spells the doubles that cellsOf() reads, so both directions write a
            // number alike.
            const QByteArray t = toDbText(v.toDouble()).toUtf8();
            return sqlite3_bind_text(stmt, i, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        }
        return sqlite3_bind_double(stmt, i, v.toDouble()) == SQLITE_OK;
    case QVariant::ByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default:
        break;
    }
    const QByteArray t = v.toString().toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, which it needs because t is
    // gone when this returns and the statement is stepped later.
    return sqlite3_bind_text(stmt, i, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool PeerFile::run(const QString& sql, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row)
{
    if (!db_)
        return false;
    // Found by the exact text, so values should come in as parameters: each different text would
    // keep a statement of its own until the destructor.
    const auto kept = kept_.constFind(sql);
    if (kept != kept_.constEnd())
        return step(*kept, values, row);
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    // Prepare moves tail past the statement it read. In a text of several, each gets the same
    // values from the first on, and a failure stops the rest without undoing those already run.
    while (tail && *tail) {
        const char* at = tail;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, tail, -1, &stmt, &tail) != SQLITE_OK) {
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
        // Only blanks or a comment were left, so there is nothing to run.
        if (!stmt)
            continue;
        // A read that is the whole text is kept prepared for its next run,
        // as the program keeps its statements.
        if (at == text.constData() && QByteArray(tail).trimmed().isEmpty() && sqlite3_stmt_readonly(stmt)) {
            kept_.insert(sql, stmt);
            return step(stmt, values, row);
        }
        const bool ran = step(stmt, values, row);
        sqlite3_finalize(stmt);
        if (!ran)
            return false;
    }
    return true;
}

bool PeerFile::step(sqlite3_stmt* stmt, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row)
{
    // SQLite numbers parameters from 1. Values beyond the statement's own parameters are ignored,
    // so statements without any can share a text with one that has them.
    for (int i = 0; i < values.size() && i < sqlite3_bind_parameter_count(stmt); ++i)
        bind(stmt, i + 1, values.at(i), false);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (row)
            row(stmt);
    }
    if (rc != SQLITE_DONE)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    // A kept statement must be reset to run again and to end its read, which could otherwise block
    // a later DROP TABLE. Reset keeps the bindings, so they are cleared separately and a value not
    // given next time is NULL, not the old one.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

QStringList PeerFile::cellsOf(sqlite3_stmt* st, int columns)
{
    QStringList cells;
    for (int c = 0; c < columns; ++c) {
        // Goes by the type of each value, not of the column, because SQLite lets them differ from
        // row to row. Everything becomes text, as the cells of our own pages are, so that the two
        // can be compared.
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
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                       sqlite3_column_bytes(st, c));
        }
    }
    return cells;
}
