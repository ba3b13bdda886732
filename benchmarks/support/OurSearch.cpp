#include "OurSearch.h"

#include "BenchTimes.h"
#include "database/search/LocalSearch.h"
#include "ui/database/DatabaseTableQuery.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <cstdio>
#include <limits>

OurSearch::OurSearch(const QString& dbPath) : connection(dbPath) {}

bool OurSearch::runOnce(const DatabaseTableQuery& asked, qint64* found, KeyValueArray* page, double* countMs,
                        double* pageMs, double* firstMs)
{
    DatabaseTableQuery q = asked;
    // What the listing's count before told, as the table keeps it for the
    // next text's count.
    const SearchPlanner::Facts told = told_.value(q.sqlTemplate);
    SearchPlanner::Facts& known = q.facts;
    if (known.listed < 0)
        known.listed = told.listed;
    if (known.firstMisses < 0)
        known.firstMisses = told.firstMisses;
    if (known.valuedColumns < 0)
        known.valuedColumns = told.valuedColumns;
    if (known.everyRow < 0)
        known.everyRow = told.everyRow;
    if (!known.sampled) {
        known.sampled = told.sampled;
        known.sample = told.sample;
    }
    const bool local = q.localSearch;
    QElapsedTimer t;
    page->clear();
    // A request as the table's search thread makes it, whose looks at the
    // file before its first statement count in that statement's time.
    t.start();
    connection.beginRequest();
    const auto ended = qScopeGuard([this] { connection.endRequest(); });
    connection.structuresMade();
    if (local && !connection.mayHaveLocalSearch()) {
        *found = -2;
        return false;
    }
    // As the table asks: the listing's facts first where the count or the
    // page would be chosen from one not known (in the first statement's
    // time).
    KeyValueArray facts;
    const SqlStatement factsStatement = q.factsStatement();
    if (!factsStatement.isEmpty()) {
        const ErrorCodeString e = connection.run(factsStatement, &facts, local);
        if (e.errorCode != 0) {
            *found = e.errorCode == LocalSearch::kNotConfirmed ? -2 : -1;
            return false;
        }
        q = q.withFacts(facts);
    }
    // As the table asks a new search: the page first when the count
    // shapes nothing of it.
    const bool pageFirst = !q.pageNeedsCount();
    if (pageFirst) {
        if (connection.run(q.counted(KeyValueArray(), -1).pageStatement(), page, local).errorCode != 0)
            return false;
        *pageMs = t.nsecsElapsed() / 1e6;
        *firstMs = *pageMs;
    }
    if (pageFirst)
        t.restart();
    KeyValueArray counted;
    countWays_.clear();
    const ErrorCodeString c = connection.run(q.countStatement(), &counted, local,
                                             [this](const SqlStatement& way, qint64, int, const ErrorCodeString&) {
                                                 countWays_ << way.way;
                                             });
    bool read = false;
    if (c.errorCode == 0 && counted.size() == 1)
        *found = counted.first().value(QStringLiteral("numRecords")).toLongLong(&read);
    if (c.errorCode != 0 || !read) {
        if (c.errorCode != LocalSearch::kNotConfirmed)
            std::printf("a search failed: %s\n", qPrintable(c.toString()));
        *found = c.errorCode == LocalSearch::kNotConfirmed ? -2 : -1;
        return false;
    }
    *countMs = t.nsecsElapsed() / 1e6;
    q = q.counted(counted, *found).withFacts(facts);
    told_.insert(q.sqlTemplate, q.facts);
    if (!pageFirst) {
        t.restart();
        if (connection.run(q.pageStatement(), page, local).errorCode != 0)
            return false;
        *pageMs = t.nsecsElapsed() / 1e6;
        *firstMs = *countMs + *pageMs;
    }
    // As the table's search thread does until the user types on (not
    // timed: the page is shown meanwhile).
    if (local) {
        for (const SqlStatement& statement : q.statementsAhead())
            connection.prepareAhead(statement, true);
    }
    return page->size() == qMin<qint64>(q.recordsPerPage, *found);
}

SearchFigures OurSearch::measure(DatabaseTableQuery q, bool fromSearchFile)
{
    SearchFigures f;
    q.localSearch = fromSearchFile && connection.hasLocalSearch();
    f.fromTemplate = !q.localSearch;
    KeyValueArray page;
    double countMs = 0;
    double pageMs = 0;
    double firstMs = 0;
    if (!runOnce(q, &f.found, &page, &countMs, &pageMs, &firstMs)) {
        // Not confirmed: the page runs the template, as here.
        if (f.found != -2 || !q.localSearch)
            return SearchFigures();
        q.localSearch = false;
        f.fromTemplate = true;
        if (!runOnce(q, &f.found, &page, &countMs, &pageMs, &firstMs))
            return SearchFigures();
    }
    f.onceMs = countMs + pageMs;
    f.pageFirst = !q.pageNeedsCount();
    f.rows = rowsOf(page, q.queryColumns);
    QVector<double> counts{countMs};
    QVector<double> pages{pageMs};
    QVector<double> firsts{firstMs};
    const qint64 first = f.found;
    double total = countMs + pageMs;
    for (int i = 1; i < 5 && total <= 1000; ++i) {
        qint64 again = -1;
        if (!runOnce(q, &again, &page, &countMs, &pageMs, &firstMs) || again != first)
            return SearchFigures();
        counts << countMs;
        pages << pageMs;
        firsts << firstMs;
        total += countMs + pageMs;
    }
    f.countWays = countWays_;
    f.countMs = BenchTimes::spreadOf(counts).median;
    f.pageMs = BenchTimes::spreadOf(pages).median;
    f.firstMs = BenchTimes::spreadOf(firsts).median;
    return f;
}

QVector<QStringList> OurSearch::rowsOf(const KeyValueArray& rows, const QStringList& columns)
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

double OurSearch::pageMs(const DatabaseTableQuery& asked, Way way)
{
    DatabaseTableQuery q = asked;
    q.localSearch = connection.hasLocalSearch();
    if (!q.localSearch)
        return -1;
    KeyValueArray counted;
    if (connection.run(q.countStatement(), &counted, true).errorCode != 0 || counted.size() != 1)
        return -1;
    const qint64 found = counted.first().value(QStringLiteral("numRecords")).toLongLong();
    // Unknown, the count sends the planner to the walk; known, a sort of
    // any number of rows found is taken.
    if (way == Way::Sorted)
        q = q.counted(counted, found);
    SearchCosts::Table sortAll = SearchCosts::inUse();
    sortAll.sortUpTo = std::numeric_limits<qint64>::max();
    const SearchCosts::Table before = SearchCosts::putInUse(sortAll);
    const double ms = BenchTimes::medianMs([&] {
        KeyValueArray page;
        return connection.run(q.pageStatement(), &page, true).errorCode == 0
               && page.size() == qMin<qint64>(q.recordsPerPage, found);
    });
    SearchCosts::putInUse(before);
    return ms;
}
