#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchConnection.h"
#include "database/sqlite/SqlStatement.h"
#include "records/KeyValues.h"

#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class QThread;

// Runs a table's searches (a count, then a page, or a page its count does
// not shape, then the count) on a thread of its own with a SearchConnection.
// Each request supersedes the older ones: their statement is interrupted,
// they give no result, and only the newest request's results come back, on
// the runner's thread, marked with its generation. A request read from the
// templates while the file's search tables are made stops once they are
// whole, and is asked of them.
class SearchRunner : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        // Run first, in order; a failure ends the search.
        SqlBatch before;
        // Run next when not empty (the listing's facts); a failure ends the
        // search. Its rows are handed to `withFacts`, which fills in the
        // count and the page (and `ahead`) from them.
        SqlStatement facts;
        std::function<void(Request& request, const KeyValueArray& facts)> withFacts;
        // Run next when not empty; a failure ends the search.
        SqlStatement count;
        // The page's statement, built on the search thread from the count's
        // rows (none when there was no count).
        std::function<SqlStatement(const KeyValueArray& counted)> page;
        // The page first, built without counted rows, and handed back at
        // once; the count after it, in a result of its own.
        bool pageFirst = false;
        // When set, called first on the search thread with whether the file
        // has the local search tables; it fills in the six above.
        std::function<void(Request& request, bool localSearch)> prepare;
        // Set for prepare: the search tables are being made meanwhile (a
        // read from the templates then competes with the making).
        bool making = false;
        // Set for prepare when the search tables do not answer: kelm.db's
        // own indexes (SearchConnection::mainIndexes()).
        QStringList mainIndexes;
        // Set by prepare: the statements a next request may ask of the
        // search tables (those of the text typed on), from this one's
        // count rows. Prepared once this request is done, while nothing
        // newer waits: off the wait of the next.
        std::function<SqlBatch(const KeyValueArray& counted)> ahead;
    };

    struct Result
    {
        quint64 generation = 0;
        // The first failure; the parts after it did not run.
        ErrorCodeString error;
        // The statement that ran last, the one that failed when `error` is
        // set by a statement (as it ran: from the search tables or the
        // template).
        SqlStatement statement;
        // The rows of Request::facts, when it ran (in each result of the
        // request).
        KeyValueArray facts;
        bool counted = false;
        KeyValueArray countRows;
        bool paged = false;
        KeyValueArray rows;
        // A page asked first: its count comes in the next result (which
        // has the page again when the count had to run from the template).
        bool countFollows = false;
    };

    explicit SearchRunner(const QString& dbPath, QObject* parent = nullptr);
    ~SearchRunner() override;

    QString dbPath() const { return connection.dbPath(); }

    // Starts `request` in place of any older one; returns its generation.
    quint64 submit(const Request& request);
    // Drops every request: none gives a result.
    void cancel();
    // A request is waiting or running and its last result has not come back.
    bool isSearching() const { return searching; }
    quint64 generation() const { return latest.load(); }
    // The search waits for a lock of the file (SearchConnection::waitsForLock()).
    bool waitsForLock() { return connection.waitsForLock(); }
    // Called on the search thread between a page given first and its count
    // (tests hold the count there).
    void setCountGate(std::function<void()> gate);
    // The statements prepared ahead (Request::ahead) so far in the process.
    static qint64 preparedAhead();

signals:
    // The newest request's results: its page first when it asked so, then
    // the rest.
    void finished(const SearchRunner::Result& result);
    void searchingChanged(bool searching);

private:
    void work();
    // Runs one request on the search thread; `ahead` gets what makes the
    // statements it asks to prepare ahead.
    Result runRequest(const Request& request, quint64 generation, std::function<SqlBatch()>* ahead);
    // Its statements, those of the search tables when `searchTables`;
    // `request` as its facts filled it in.
    Result runParts(Request& request, quint64 generation, bool searchTables);
    // Runs one part into `out`, which keeps its statement (and its error);
    // false when it failed.
    bool runPart(const SqlStatement& statement, KeyValueArray* rows, bool searchTables, Result& out);
    // The page first, posted at once, then the count in a result of its own.
    void pageThenCount(Request& request, quint64 generation, bool searchTables, Result& out);
    // The count, then the page built from its rows.
    void countThenPage(Request& request, bool searchTables, Result& out);
    // Posts `result` to the runner's thread unless a newer request came.
    void post(const Result& result);
    void deliver(const Result& result);
    void setSearching(bool on);

    SearchConnection connection;
    // The newest generation handed out; older ones are cancelled.
    std::atomic<quint64> latest{0};
    // The generation whose statements run now (search thread only).
    quint64 running = 0;
    QMutex mutex;
    QWaitCondition wake;
    std::atomic<bool> stopping{false};
    // The thread opens the file as it starts (search thread only).
    bool opening = true;
    bool queued = false;
    Request next;
    quint64 nextGeneration = 0;
    bool searching = false;
    std::function<void()> countGate;
    QThread* thread = nullptr;
};

Q_DECLARE_METATYPE(SearchRunner::Result)
