// Prints figures of meter imports into the user's own kelm.db, on disk, with
// its search file attached and a builder open on it as the program keeps
// one, beside the same imports into a kelm.db without a search file, in the
// same process. Both files first hold the same stored meters, one revision
// each as an import saves them (every 50th not "M-..."). Then, through
// VorelDataImporter: meters whose serials sort apart from the stored ones,
// and meters whose serials all sort in one place among them; then single
// meter saves of two kinds, in turn: serials after the stored ones
// ("SAVE-U-..."), and serials among them, each between two stored serials
// at places spread over the file ("M-nnnnnnn-U..."); getMeter reads and
// single result saves of stored meters; each save's time and the saving
// thread's CPU time. With
// --steps, the statements of the last single saves that stepped most; with
// --trace, every statement of them in order, with
// its steps, sorts, automatic indexes, whether it was prepared for that
// run, and its query plan, and the pages the save wrote. With --searches,
// then the meters page's searches on the file so grown (one revision a
// meter), each typed text beside the bare peer and the LIKE scan. The sizes
// are printed as the making and the saves left the files, and again each
// time once the builder tidied the search file after them. --keep copies
// the user's kelm.db and its search file then into FOLDER.
//
// bench_userimport [stored meters (10000)] [imported meters (20000)] [single saves and reads (200)] [--steps]
//                  [--trace] [--searches] [--keep FOLDER]

#include "BenchArgs.h"
#include "BenchTimes.h"
#include "MixedFill.h"
#include "TimedImport.h"
#include "UserFile.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchRanks.h"
#include "database/DatabaseHandle.h"
#include "import/VorelDataImporter.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#ifdef KELM_BENCH_ITEMS
#include "ItemListing.h"
#include "OurSearch.h"
#include "PeerComparison.h"
#include "ui/database/browser/ItemKind.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace {

QString storedSerial(int i)
{
    return i % 50 == 49 ? MixedFill::serialOf(i) : QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0'));
}

Meter storedMeter(int i)
{
    return MixedFill::meter(storedSerial(i));
}

// The serial of the `i`th single save among the stored ones: just after a
// stored "M-..." serial, at places spread over the whole file (none beside
// the imports' crowded place after "M-0005000").
QString amongSerial(int i, int stored)
{
    int at = int((qint64(i) * 7919 + 13) % stored);
    if (at % 50 == 49)
        --at;
    if (at == 5000)
        at = stored > 5001 ? 5001 : 4999;
    return QStringLiteral("M-%1-U%2").arg(at, 7, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0'));
}

// The statements run while `counting`, with their virtual machine steps,
// full scan steps and time, as SQLite's profile reports them.
struct Step
{
    QString sql;
    int vm;
    int scan;
    double ms;
    int sorts = 0;
    int autoindex = 0;
    bool fresh = false;
    sqlite3* db = nullptr;
};
std::atomic<bool> counting{false};
bool tracing = false;
std::mutex stepsMutex;
std::vector<Step> steps;

// The counts of a statement kept for reuse start again at each run.
// Statements started, with the clock's reading then: SQLite's own profile
// times are whole milliseconds.
thread_local std::vector<std::pair<sqlite3_stmt*, qint64>> started;
QElapsedTimer stepClock;

int profiled(unsigned type, void*, void* statement, void*)
{
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    if (type == SQLITE_TRACE_STMT) {
        started.emplace_back(stmt, stepClock.nsecsElapsed());
        return 0;
    }
    if (type != SQLITE_TRACE_PROFILE)
        return 0;
    qint64 ns = 0;
    for (auto it = started.rbegin(); it != started.rend(); ++it) {
        if (it->first == stmt) {
            ns = stepClock.nsecsElapsed() - it->second;
            started.erase(std::next(it).base());
            break;
        }
    }
    const int vm = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
    const int scan = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    const int sorts = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 1);
    const int autoindex = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_AUTOINDEX, 1);
    const bool fresh = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_RUN, 0) <= 1;
    if (!counting.load())
        return 0;
    std::lock_guard<std::mutex> lock(stepsMutex);
    // Pages written count from the save's first statement on.
    if (std::none_of(steps.begin(), steps.end(), [stmt](const Step& s) { return s.db == sqlite3_db_handle(stmt); })) {
        int current = 0, high = 0;
        sqlite3_db_status(sqlite3_db_handle(stmt), SQLITE_DBSTATUS_CACHE_WRITE, &current, &high, 1);
    }
    steps.push_back({QString::fromUtf8(sqlite3_sql(stmt)), vm, scan, ns / 1e6, sorts,
                     autoindex, fresh, sqlite3_db_handle(stmt)});
    return 0;
}

int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, profiled, nullptr);
    return SQLITE_OK;
}

// The query plan of `sql` on `db`, one line per step.
QString planOf(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* plan = nullptr;
    const QByteArray text = QByteArray("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &plan, nullptr) != SQLITE_OK) {
        sqlite3_finalize(plan);
        return QStringLiteral("      (no plan: %1)\n").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    QString lines;
    while (sqlite3_step(plan) == SQLITE_ROW)
        lines += QStringLiteral("      | %1\n").arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))));
    sqlite3_finalize(plan);
    return lines;
}

// Every statement of the last save in the order run, with its plan once.
void traceSteps(const char* what, long long pagesWritten, bool sums)
{
    std::lock_guard<std::mutex> lock(stepsMutex);
    long long vm = 0;
    int fresh = 0;
    double ms = 0;
    for (const Step& s : steps) {
        vm += s.vm;
        fresh += s.fresh ? 1 : 0;
        ms += s.sql.startsWith(QLatin1String("COMMIT")) ? 0 : s.ms;
    }
    std::printf("  %s: %d statements (%d prepared for it), %lld steps, %.3f ms in them but the commit, %lld pages written\n",
                what, int(steps.size()), fresh, vm, ms, pagesWritten);
    for (const Step& s : steps) {
        if (s.sql.startsWith(QLatin1String("COMMIT")))
            std::printf("    commit %.3f ms\n", s.ms);
    }
    if (sums) {
        steps.clear();
        return;
    }
    QSet<QString> planned;
    for (const Step& s : steps) {
        std::printf("    %7d steps %5d scanning %2d sorts %2d autoindex %s %7.3f ms  %s\n", s.vm, s.scan, s.sorts,
                    s.autoindex, s.fresh ? "new " : "kept", s.ms, qPrintable(s.sql.simplified()));
        if (s.sql.startsWith(QLatin1String("SAVEPOINT")) || s.sql.startsWith(QLatin1String("RELEASE")) || planned.contains(s.sql))
            continue;
        planned.insert(s.sql);
        std::printf("%s", qPrintable(planOf(s.db, s.sql)));
    }
    steps.clear();
}

// The pages the connections seen in the steps wrote since their first step.
long long pagesWritten()
{
    std::lock_guard<std::mutex> lock(stepsMutex);
    QSet<sqlite3*> dbs;
    for (const Step& s : steps)
        dbs.insert(s.db);
    long long pages = 0;
    for (sqlite3* db : qAsConst(dbs)) {
        int current = 0, high = 0;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &high, 1);
        pages += current;
    }
    return pages;
}

void printSteps(const char* what)
{
    if (tracing) {
        traceSteps(what, pagesWritten(), std::strstr(what, "no search file") != nullptr);
        return;
    }
    std::lock_guard<std::mutex> lock(stepsMutex);
    long long vm = 0;
    for (const Step& s : steps)
        vm += s.vm;
    std::printf("  %s: %d statements, %lld steps; those of most steps:\n", what, int(steps.size()), vm);
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.vm > b.vm; });
    for (size_t i = 0; i < steps.size() && i < 10; ++i)
        std::printf("    %9d steps %7d scanning %6.0f ms  %s\n", steps[i].vm, steps[i].scan, steps[i].ms,
                    qPrintable(steps[i].sql.simplified().left(150)));
    steps.clear();
}

MeterSequenceResult resultOf(const Meter& meter, int i)
{
    return MixedFill::result(meter, QStringLiteral("{single-%1}").arg(i),
                             QDateTime(QDate(2021, 3, 1), QTime(8, 0), Qt::UTC).addSecs(i * 60));
}

void printPair(const char* what, double with, double without)
{
    std::printf("  %-84s %9.2f ms with the search file | %9.2f ms without | %6.2f x\n", what, with, without,
                without > 0 ? with / without : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    tracing = args.removeAll(QStringLiteral("--trace")) > 0;
    stepClock.start();
    const bool printStepCounts = args.removeAll(QStringLiteral("--steps")) > 0 || tracing;
    const bool searches = args.removeAll(QStringLiteral("--searches")) > 0;
    const QString keep = BenchArgs::takeValue(args, QStringLiteral("--keep"));
    if (printStepCounts)
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
    const int stored = args.size() > 0 ? std::max(1, args.at(0).toInt()) : 10000;
    const int imported = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 20000;
    const int singles = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 200;
    QTemporaryDir dir;
    QDir root(dir.path());
    if (!dir.isValid() || !root.mkpath(QStringLiteral("user")) || !root.mkpath(QStringLiteral("plain"))) {
        std::printf("cannot make the folders\n");
        return 1;
    }
    UserFile user(root.filePath(QStringLiteral("user/kelm.db")));
    UserFile plain(root.filePath(QStringLiteral("plain/kelm.db")));
    std::printf("%d stored meters, %d imported twice, %d single saves and reads\n", stored, imported, singles);
    QElapsedTimer filling;
    filling.start();
    if (!plain.fill(stored, storedMeter, false) || !user.fill(stored, storedMeter, true)) {
        std::printf("cannot fill the files\n");
        return 1;
    }
    std::printf("  filled in %.1f s\n", filling.nsecsElapsed() / 1e9);

    // Serials apart from the stored ones, then all in one place among them
    // (between "M-0005000" and "M-0005001").
    QStringList apart;
    QStringList among;
    for (int i = 0; i < imported; ++i) {
        apart << QStringLiteral("N-%1").arg(i, 7, 10, QLatin1Char('0'));
        among << QStringLiteral("M-0005000-%1").arg(i, 6, 10, QLatin1Char('0'));
    }
    const QString apartCsv = dir.filePath(QStringLiteral("apart.csv"));
    const QString amongCsv = dir.filePath(QStringLiteral("among.csv"));
    if (!UserFile::writeMetersCsv(apartCsv, apart) || !UserFile::writeMetersCsv(amongCsv, among)) {
        std::printf("cannot write the CSV files\n");
        return 1;
    }
    for (const auto& run : {qMakePair(QStringLiteral("import, serials apart from the stored ones"), apartCsv),
                            qMakePair(QStringLiteral("import, serials in one place among them"), amongCsv)}) {
        QString error;
        const double without =
            timedImport(plain.path(), &VorelDataImporter::getMetersFromCsv, run.second, nullptr, &error);
        const double with = timedImport(user.path(), &VorelDataImporter::getMetersFromCsv, run.second, nullptr, &error);
        if (!error.isEmpty()) {
            std::printf("import failed: %s\n", qPrintable(error));
            return 1;
        }
        printPair(qPrintable(run.first), with, without);
    }
    std::printf("  rows given other ranks by the imports: %lld\n", SearchRanks::reranked());

    // The two kinds of single saves, each into both files in turn.
    struct SingleSaves
    {
        const char* what;
        QVector<double> ms[2];
        QVector<double> cpu[2];
    };
    SingleSaves single[2] = {{"one saveMeter, serial after the stored ones", {}, {}},
                             {"one saveMeter, serial among the stored ones", {}, {}}};
    QVector<double> reads[2];
    QVector<double> resultSaves[2];
    QVector<double> resultSaveCpu[2];
    for (int i = 0; i < singles; ++i) {
        for (int which = 0; which < 2; ++which) {
            UserFile& f = which == 0 ? user : plain;
            // Without the search file, only the sums of its last saves.
            const bool last = (which == 0 || tracing) && i == singles - 1;
            for (int kind = 0; kind < 2; ++kind) {
                Meter m = MixedFill::meter(kind == 0 ? QStringLiteral("SAVE-U-%1").arg(i, 6, 10, QLatin1Char('0'))
                                                     : amongSerial(i, stored));
                counting = printStepCounts && last;
                QElapsedTimer t;
                const double cpu = BenchTimes::threadCpuMs();
                t.start();
                if (f.db().saveMeter(m).errorCode != 0) {
                    std::printf("save failed\n");
                    return 1;
                }
                single[kind].ms[which] << t.nsecsElapsed() / 1e6;
                single[kind].cpu[which] << BenchTimes::threadCpuMs() - cpu;
                counting = false;
                if (last && printStepCounts) {
                    const QString what = QStringLiteral("the last saveMeter, serial %1 the stored ones%2")
                                             .arg(kind == 0 ? QStringLiteral("after") : QStringLiteral("among"),
                                                  which == 0 ? QString() : QStringLiteral(", no search file"));
                    printSteps(qPrintable(what));
                }
            }
            QElapsedTimer t;
            t.start();
            const Meter read = f.db().getMeter(storedSerial((i * 37) % stored));
            reads[which] << t.nsecsElapsed() / 1e6;
            if (read.recordKey == 0) {
                std::printf("read failed\n");
                return 1;
            }
            // A result of a stored meter, as a test of it saves one.
            const MeterSequenceResult result = resultOf(read, i);
            counting = printStepCounts && last;
            const double cpu = BenchTimes::threadCpuMs();
            t.restart();
            if (f.db().saveMeterSequenceResult(result).errorCode != 0) {
                std::printf("result save failed\n");
                return 1;
            }
            resultSaves[which] << t.nsecsElapsed() / 1e6;
            resultSaveCpu[which] << BenchTimes::threadCpuMs() - cpu;
            counting = false;
            if (last && printStepCounts)
                printSteps(which == 0 ? "the last saveMeterSequenceResult"
                                      : "the last saveMeterSequenceResult, no search file");
        }
    }
    const auto printSpread = [](const char* what, const QVector<double>* ms) {
        const BenchTimes::Spread with = BenchTimes::spreadOf(ms[0]);
        const BenchTimes::Spread without = BenchTimes::spreadOf(ms[1]);
        printPair(qPrintable(QStringLiteral("%1, median").arg(QLatin1String(what))), with.median, without.median);
        printPair(qPrintable(QStringLiteral("%1, 90th percentile").arg(QLatin1String(what))), with.p90, without.p90);
    };
    for (const SingleSaves& s : single) {
        printSpread(s.what, s.ms);
        printSpread(qPrintable(QStringLiteral("%1, the saving thread's CPU").arg(QLatin1String(s.what))), s.cpu);
    }
    printSpread("one getMeter", reads);
    printSpread("one saveMeterSequenceResult", resultSaves);
    printSpread("one saveMeterSequenceResult, the saving thread's CPU", resultSaveCpu);
    std::printf("  the search file still paired: %s\n", user.searchPaired() ? "yes" : "no");
    user.printSizes();
    const double tidied = user.waitTidied();
    std::printf("tidied by the builder once the saves paused, %.1f s later: ", tidied);
    user.printSizes();
    if (searches) {
#ifdef KELM_BENCH_ITEMS
        // The meters page on the file as the imports left it.
        if (!root.mkpath(QStringLiteral("peers")))
            return 1;
        PeerComparison peers(user.path(), root.filePath(QStringLiteral("peers")));
        const Listing meters = ItemListing::of(ItemKind::meters());
        if (!peers.add(meters, user.searchFileBytes()))
            return 1;
        OurSearch ours(user.path());
        std::printf("the meters page's searches, ours beside the peers (ms):\n");
        peers.printKeystrokes(ours, meters, ItemListing::typedOf(ItemKind::meters()), &ItemListing::patternOf);
#else
        std::printf("--searches: built without the items page\n");
#endif
    }
    user.closeBuilder();
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QString& f : {user.path(), LocalSearch::searchFileOf(user.path())}) {
            const QString to = QDir(keep).filePath(QFileInfo(f).fileName());
            QFile::remove(to);
            if (!QFile::copy(f, to))
                std::printf("cannot copy %s\n", qPrintable(f));
        }
    }
    return 0;
}
