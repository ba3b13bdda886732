// Prints how long the GUI thread stalls while a meter serial is typed into
// the test results page's search at 8 keys a second, on a kelm.db of
// 1,000,000 meter results (on 100,000 meters): with the table's searches on
// their own thread over the file's search tables, as the program runs them,
// and beside it the same keystrokes searched on the GUI thread with the
// listing template (count and first page through DatabaseHandle, as the
// table did before). A 2 ms timer measures the longest gap between its ticks; the
// search time is from the last keystroke to its rows on the page.
//
// bench_search_stall [meter results (1000000)]

#include "ResultsFill.h"
#include "database/search/LocalSearch.h"
#include "database/DatabaseHandle.h"
#include "ui/database/DatabaseTableQuery.h"
#include "ui/database/u_DatabaseTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kPerPage = 20;
constexpr int kKeyMs = 125;
const QString kSerial = QStringLiteral("M-0012345");

const QStringList& meterColumns()
{
    static const QStringList columns{"Meter Serial", "Date Performed", "Performed By", "Service", "Test Device",
                                     "Tolerance", "Average Error", "Pass / Fail", "meterSequenceResultKey"};
    return columns;
}

QString meterTemplate()
{
    return SqlScripts::read(QStringLiteral(":/Library/DB/helper/dbTable/searchMeterSequenceResult.sql"));
}

// The results page's search of the typed text, as its text box sets it.
QString pattern(const QString& typed)
{
    return QLatin1Char('%') + typed + QLatin1Char('%');
}

struct Typing
{
    qint64 longestStallMs = 0;
    double lastKeyToRowsMs = 0;
    int shown = 0;
};

// Types the serial at 8 keys a second through `key`, turning the event loop
// meanwhile; `idle` tells when the last keystroke's rows are shown.
Typing type(const std::function<void(const QString&)>& key, const std::function<bool()>& idle,
            const std::function<int()>& shown)
{
    Typing out;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        out.longestStallMs = qMax(out.longestStallMs, now - lastTick);
        lastTick = now;
    });
    ticker.start(2);
    const int before = shown();
    QElapsedTimer sinceLastKey;
    for (int i = 1; i <= kSerial.size(); ++i) {
        QEventLoop wait;
        QTimer::singleShot(kKeyMs, &wait, &QEventLoop::quit);
        wait.exec();
        const qint64 now = clock.elapsed();
        out.longestStallMs = qMax(out.longestStallMs, now - lastTick);
        lastTick = now;
        sinceLastKey.start();
        key(kSerial.left(i));
    }
    while (!idle())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    out.lastKeyToRowsMs = sinceLastKey.nsecsElapsed() / 1e6;
    out.longestStallMs = qMax(out.longestStallMs, clock.elapsed() - lastTick);
    out.shown = shown() - before;
    return out;
}

void print(const char* label, const Typing& t)
{
    std::printf("  %-34s longest GUI stall %8lld ms | last key to its rows %9.1f ms (%d of %d searches shown)\n",
                label, static_cast<long long>(t.longestStallMs), t.lastKeyToRowsMs, t.shown, kSerial.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int results = argc > 1 ? qMax(10, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kelm.db"));
    std::printf("building %d meter results...\n", results);
    if (!fillResults(path, results, 10)) {
        std::printf("cannot build the database\n");
        return 1;
    }
    {
        // The search tables the program makes at its start.
        QElapsedTimer made;
        made.start();
        DatabaseHandle db(path);
        if (db.createLocalSearch().errorCode != 0) {
            std::printf("cannot make the search tables\n");
            return 1;
        }
        std::printf("search tables made in %.1f s\n", made.nsecsElapsed() / 1e9);
    }

    u_DatabaseTable table(QRect(0, 0, 1200, 700), path, nullptr);
    table.setUpdatesPaused(true);
    table.setQueryColumns(meterColumns());
    table.setDisplayColumns(meterColumns());
    table.setStartDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    table.setEndDate(QDateTime(QDate::currentDate(), QTime(23, 59, 59, 999)));
    table.setExtraCondition(SqlStatement());
    table.setTemplateValue(QStringLiteral("${CRITERIA_ALL}"), 1);
    table.setTemplateValue(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), 0);
    table.setSearchString(pattern(QString()));
    table.setSqlTemplate(meterTemplate());
    table.setOrderByColumn(QStringLiteral("Date Performed"));
    table.setSortOrder(1);
    table.setRecordsPerPage(kPerPage);
    table.show();
    int shown = 0;
    QObject::connect(&table, &u_DatabaseTable::dbSearchFinished, [&shown] { ++shown; });
    QElapsedTimer first;
    first.start();
    table.setUpdatesPaused(false);
    while (table.isSearching())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    std::printf("whole list: %d results, %.1f ms\n", table.getNumRecords(), first.nsecsElapsed() / 1e6);

    std::printf("typing \"%s\" at 8 keys a second, %d results:\n", qPrintable(kSerial), results);
    const Typing background = type([&](const QString& typed) { table.setSearchString(pattern(typed)); },
                                   [&] { return !table.isSearching(); }, [&] { return shown; });
    print("searches on their own thread:", background);
    const int found = table.getNumRecords();

    // The peer: each keystroke's count and page on the GUI thread.
    DatabaseHandle db(path, true);
    DatabaseTableQuery q = table.currentQuery();
    int synchronous = 0;
    int syncFound = -1;
    const Typing onGuiThread = type(
        [&](const QString& typed) {
            q.searchString = pattern(typed);
            q.currentPage = 1;
            KeyValueArray rows;
            db.querySqlite3(q.countStatement(), &rows);
            syncFound = rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("numRecords")).toInt();
            q.foundCount = syncFound;
            rows.clear();
            db.querySqlite3(q.pageStatement(), &rows);
            ++synchronous;
        },
        [] { return true; }, [&] { return synchronous; });
    print("searches on the GUI thread (peer):", onGuiThread);
    std::printf("found %d (peer %d)%s\n", found, syncFound, found == syncFound ? "" : " DIFFERENT");
    return 0;
}
