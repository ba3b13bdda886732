#include "database/search/SearchRunner.h"

#include "database/search/LocalSearch.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

namespace {

std::atomic<qint64> aheadSoFar{0};

Q_LOGGING_CATEGORY(searchLog, "kelm.search", QtInfoMsg)

// A search's log line: the way that answered, its time, and its rows or
// why it gave none.
void logRun(const SqlStatement& statement, qint64 nanoseconds, int rows, const ErrorCodeString& error)
{
    const QString& way = statement.way;
    const QString time = QString::number(double(nanoseconds) / 1e6, 'f', 2);
    if (error.errorCode != 0)
        qCInfo(searchLog).noquote() << QStringLiteral("Search way \"%1\": %2 ms, gave no rows: %3").arg(way, time, error.toString());
    else
        qCInfo(searchLog).noquote() << QStringLiteral("Search way \"%1\": %2 ms, %3 rows").arg(way, time).arg(rows);
}

} // namespace

qint64 SearchRunner::preparedAhead()
{
    return aheadSoFar.load();
}

SearchRunner::SearchRunner(const QString& dbPath, QObject* parent)
    : QObject(parent)
    , connection(dbPath)
{
    qRegisterMetaType<SearchRunner::Result>();
    // A statement of a superseded request stops within a few thousand steps,
    // even when the interrupt came just before it started. The opening, which
    // every request needs, stops only for the runner's end.
    connection.setCancelCheck([this] { return opening ? stopping.load() : running != latest.load(); });
    thread = QThread::create([this] { work(); });
    thread->setObjectName(QStringLiteral("search"));
    thread->start();
}

SearchRunner::~SearchRunner()
{
    {
        QMutexLocker lock(&mutex);
        stopping = true;
        ++latest;
        wake.wakeAll();
    }
    connection.interrupt();
    thread->wait();
    delete thread;
}

quint64 SearchRunner::submit(const Request& request)
{
    const quint64 generation = ++latest;
    {
        QMutexLocker lock(&mutex);
        next = request;
        nextGeneration = generation;
        queued = true;
        wake.wakeOne();
    }
    // Only this runner's own read connection is interrupted.
    connection.interrupt();
    setSearching(true);
    return generation;
}

void SearchRunner::cancel()
{
    {
        QMutexLocker lock(&mutex);
        ++latest;
        queued = false;
        next = Request();
    }
    connection.interrupt();
    setSearching(false);
}

void SearchRunner::work()
{
    // Opened as the thread starts, while the page that made the runner is
    // still being set up and shown: off the wait of its first search.
    connection.open();
    opening = false;
    for (;;) {
        Request request;
        quint64 generation = 0;
        {
            QMutexLocker lock(&mutex);
            while (!queued && !stopping)
                wake.wait(&mutex);
            if (stopping)
                break;
            request = next;
            generation = nextGeneration;
            next = Request();
            queued = false;
        }
        running = generation;
        if (generation != latest.load())
            continue;
        connection.beginRequest();
        std::function<SqlBatch()> ahead;
        const Result result = runRequest(request, generation, &ahead);
        connection.endRequest();
        post(result);
        // Until the next request: a newer one stops it between statements.
        const SqlBatch statements = ahead && generation == latest.load() ? ahead() : SqlBatch();
        for (const SqlStatement& statement : statements) {
            if (generation != latest.load() || connection.prepareAhead(statement, true).errorCode != 0)
                break;
            ++aheadSoFar;
        }
    }
    running = 0;
    connection.close();
}

SearchRunner::Result SearchRunner::runRequest(const Request& asked, quint64 generation,
                                              std::function<SqlBatch()>* ahead)
{
    if (!asked.prepare) {
        Request request = asked;
        return runParts(request, generation, false);
    }
    for (;;) {
        // Read from the templates while the search tables are made, a search
        // of minutes would give its rows long after them: it stops once
        // they are whole, and is asked of them.
        const int made = connection.structuresMade();
        Request request = asked;
        request.prepare = nullptr;
        // The search tables are tried whenever the file is attached: a read
        // that finds them not confirmed runs nothing, and the templates
        // follow.
        const bool local = connection.mayHaveLocalSearch();
        request.making = !local && connection.makingRuns();
        if (!local)
            request.mainIndexes = connection.mainIndexes();
        asked.prepare(request, local);
        if (!local)
            connection.setTablesWatch(made);
        Result out = runParts(request, generation, local);
        bool fromSearchTables = local;
        if (local && out.error.errorCode == LocalSearch::kNotConfirmed) {
            fromSearchTables = false;
            // The search tables went, or are no longer this file's: the templates.
            request = asked;
            request.prepare = nullptr;
            request.making = connection.makingRuns();
            request.mainIndexes = connection.mainIndexes();
            asked.prepare(request, false);
            connection.setTablesWatch(made);
            out = runParts(request, generation, false);
        }
        connection.setTablesWatch(-1);
        if (fromSearchTables && out.error.errorCode == 0 && request.ahead)
            *ahead = [made = request.ahead, counted = out.countRows] { return made(counted); };
        if (out.error.errorCode != SearchConnection::kTablesMade)
            return out;
    }
}

SearchRunner::Result SearchRunner::runParts(Request& request, quint64 generation, bool searchTables)
{
    Result out;
    out.generation = generation;
    for (const SqlStatement& statement : qAsConst(request.before)) {
        if (!runPart(statement, nullptr, searchTables, out))
            return out;
    }
    // The listing's facts, then the statements planned from them.
    if (!request.facts.sql.isEmpty()) {
        if (!runPart(request.facts, &out.facts, searchTables, out))
            return out;
        if (request.withFacts)
            request.withFacts(request, out.facts);
    }
    if (request.pageFirst && request.page && !request.count.sql.isEmpty())
        pageThenCount(request, generation, searchTables, out);
    else
        countThenPage(request, searchTables, out);
    return out;
}

bool SearchRunner::runPart(const SqlStatement& statement, KeyValueArray* rows, bool searchTables, Result& out)
{
    // A look at the search tables, then the way it chooses, in one read
    // (what a look sees a save may change): each logs its own line.
    if (statement.look && statement.otherwise) {
        out.statement = statement;
        out.error = connection.run(
            statement, rows, searchTables,
            [&](const SqlStatement& way, qint64 nanoseconds, int n, const ErrorCodeString& error) {
                out.statement = way;
                logRun(way, nanoseconds, n, error);
            });
        return out.error.errorCode == 0;
    }
    // A way that may give up, then the one that answers in its place:
    // each logs its own line.
    if (statement.unfilled && rows) {
        const int before = rows->size();
        if (!runPart(statement.unbacked(), rows, searchTables, out))
            return false;
        if (rows->size() - before >= statement.fills)
            return true;
        rows->resize(before);
        return runPart(*statement.unfilled, rows, searchTables, out);
    }
    out.statement = statement;
    QElapsedTimer timer;
    timer.start();
    const int before = rows ? rows->size() : 0;
    out.error = connection.run(statement, rows, searchTables);
    if (!statement.way.isEmpty())
        logRun(statement, timer.nsecsElapsed(), rows ? rows->size() - before : 0, out.error);
    return out.error.errorCode == 0;
}

void SearchRunner::pageThenCount(Request& request, quint64 generation, bool searchTables, Result& out)
{
    const SqlStatement page = request.page(KeyValueArray());
    if (!page.sql.isEmpty()) {
        out.paged = true;
        if (!runPart(page, &out.rows, searchTables, out))
            return;
        out.countFollows = true;
        post(out);
        const KeyValueArray facts = out.facts;
        out = Result();
        out.generation = generation;
        out.facts = facts;
        std::function<void()> gate;
        {
            QMutexLocker lock(&mutex);
            gate = countGate;
        }
        if (gate)
            gate();
    }
    out.counted = true;
    // A newer request since the page: cancelled before it starts.
    runPart(request.count, &out.countRows, searchTables, out);
}

void SearchRunner::countThenPage(Request& request, bool searchTables, Result& out)
{
    if (!request.count.sql.isEmpty()) {
        out.counted = true;
        if (!runPart(request.count, &out.countRows, searchTables, out))
            return;
    }
    if (!request.page)
        return;
    const SqlStatement page = request.page(out.countRows);
    if (page.sql.isEmpty())
        return;
    out.paged = true;
    runPart(page, &out.rows, searchTables, out);
}

void SearchRunner::setCountGate(std::function<void()> gate)
{
    QMutexLocker lock(&mutex);
    countGate = std::move(gate);
}

void SearchRunner::post(const Result& result)
{
    if (result.generation != latest.load())
        return;
    QMetaObject::invokeMethod(this, [this, result] { deliver(result); }, Qt::QueuedConnection);
}

void SearchRunner::deliver(const Result& result)
{
    if (result.generation != latest.load())
        return;
    if (!result.countFollows)
        setSearching(false);
    emit finished(result);
}

void SearchRunner::setSearching(bool on)
{
    if (on == searching)
        return;
    searching = on;
    emit searchingChanged(on);
}
