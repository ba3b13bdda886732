// Prints the time of one large save (a list of meter sequence results in one
// transaction, as an instrument's sync writes them) into the user's kelm.db
// on disk with its search file and a builder open, each round in turn:
// with the statements kept to run it again all in memory, and as the
// program keeps them (in memory up to 500,000 values, the rest in a
// temporary file). Then the same two while another connection reads the
// search file, so that the save's commit waits for it and the save runs
// again without the search tables' part (the search file is made again
// after each, in one pass). Each save makes the file larger, so the two of
// a pair take turns at going first. Medians of the rounds, and their ratios.
//
// bench_largesave [stored results (200000)] [saved results (20000)] [tests a result (2)] [rounds (4)]

#include "database/sqlite/SqliteTunables.h"
#include "BenchTimes.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/ReplayLog.h"
#include "support/sync/SyncFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <limits>

namespace {

constexpr int kResultsPerMeter = 10;

QVector<MeterSequenceResult> resultsOf(const QString& prefix, int count, int tests, QVector<Meter>* meters)
{
    QVector<MeterSequenceResult> results;
    for (int i = 0; i < count; ++i) {
        if (i % kResultsPerMeter == 0)
            meters->append(SyncFixtures::meter(
                QStringLiteral("%1-%2").arg(prefix).arg(i / kResultsPerMeter, 7, 10, QLatin1Char('0')), i % 1000));
        results.append(SyncFixtures::result(meters->last(), i % 1000 + 1, tests));
    }
    return results;
}

bool fill(UserFile& file, int stored, int tests)
{
    if (!file.create())
        return false;
    for (int from = 0; from < stored; from += 20000) {
        QVector<Meter> meters;
        const QVector<MeterSequenceResult> results =
            resultsOf(QStringLiteral("L%1").arg(from / 20000), qMin(20000, stored - from), tests, &meters);
        if (file.db().saveMeters(meters).errorCode != 0 || file.db().saveMeterSequenceResult(results).errorCode != 0)
            return false;
    }
    return file.useSearchFile(true);
}

// Milliseconds of one save of `count` new results; -1 when it failed.
double timedSave(UserFile& file, const QString& prefix, int count, int tests, bool inMemory, bool held)
{
    QVector<Meter> meters;
    const QVector<MeterSequenceResult> results = resultsOf(prefix, count, tests, &meters);
    if (file.db().saveMeters(meters).errorCode != 0)
        return -1;
    SqliteTunables::setReplayMemoryValues(inMemory ? std::numeric_limits<qint64>::max() : 0);
    sqlite3* other = nullptr;
    if (held) {
        if (sqlite3_open_v2(LocalSearch::searchFileOf(file.path()).toUtf8().constData(), &other, SQLITE_OPEN_READWRITE,
                            nullptr)
                != SQLITE_OK
            || sqlite3_exec(other, "BEGIN; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            return -1;
    }
    QElapsedTimer clock;
    clock.start();
    const bool saved = file.db().saveMeterSequenceResult(results).errorCode == 0;
    const double ms = clock.nsecsElapsed() / 1e6;
    SqliteTunables::setReplayMemoryValues(0);
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    if (!saved)
        return -1;
    // The next save finds the search file made again (in one pass, for time).
    if (held) {
        file.closeBuilder();
        if (!file.useSearchFile(true))
            return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments().mid(1);
    const int stored = args.size() > 0 ? qMax(1, args.at(0).toInt()) : 200000;
    const int saved = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 20000;
    const int tests = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 2;
    const int rounds = args.size() > 3 ? qMax(1, args.at(3).toInt()) : 4;
    QTemporaryDir dir;
    UserFile file(dir.filePath(QStringLiteral("kelm.db")));
    std::printf("%d stored results, saves of %d results of %d tests each, %d rounds\n", stored, saved, tests, rounds);
    if (!fill(file, stored, tests)) {
        std::printf("cannot build the file\n");
        return 1;
    }
    const char* const names[] = {"kept in memory", "as the program keeps them", "kept in memory, search file read",
                                 "as the program keeps them, search file read"};
    QVector<double> ms[4];
    for (int round = 0; round < rounds; ++round) {
        // Each save makes the file larger: the two of a pair take turns
        // at going first.
        for (int turn = 0; turn < 4; ++turn) {
            const int peer = round % 2 == 0 ? turn : turn ^ 1;
            const double t = timedSave(file, QStringLiteral("S%1-%2").arg(round).arg(peer), saved, tests, peer % 2 == 0,
                                       peer >= 2);
            if (t < 0) {
                std::printf("the save (%s) failed\n", names[peer]);
                return 1;
            }
            ms[peer] << t;
        }
    }
    double median[4];
    for (int peer = 0; peer < 4; ++peer) {
        median[peer] = BenchTimes::spreadOf(ms[peer]).median;
        QStringList each;
        for (const double t : qAsConst(ms[peer]))
            each << QString::number(t, 'f', 0);
        std::printf("  %-45s median %9.1f ms (%s)\n", names[peer], median[peer], qPrintable(each.join(QStringLiteral(", "))));
    }
    std::printf("  as the program keeps them / in memory: %.2f x; search file read: %.2f x\n",
                BenchTimes::ratio(median[1], median[0]), BenchTimes::ratio(median[3], median[2]));
    return 0;
}
