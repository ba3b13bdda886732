// Prints what the checks the start may run before its commit cost on
// files of the given numbers of meters, each with one sequence result,
// saved as the program saves them (the program's schema, its own indexes,
// a thousand meters and their results a save): SQLite's quick check, the
// integrity check of the whole file, and the integrity check of the tables
// the start's clean-up and built-in sequences read and change, and of the
// Meter table alone (as a failure that names it has checked). Each check
// runs on a connection of its own, opened with it (the system's file cache
// holds the file, as after a recent run); the median wall time of the runs
// is printed.
//
// bench_start_check [meters ... (200000 1000000)] [--runs N (3)]

#include "BenchArgs.h"
#include "BenchTimes.h"
#include "MixedFill.h"
#include "database/DatabaseHandle.h"
#include "database/sqlite/SqlScripts.h"
#include "database/sqlite/SqliteConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The median wall time of `runs` checks, each on a connection of its own
// (its page cache empty); -1 where one fails.
double checkMs(const QString& path, const std::function<ErrorCodeString(SqliteConnection&)>& check, int runs)
{
    return BenchTimes::medianMs(
        [&] {
            SqliteConnection c;
            ErrorCodeString checked = c.open(path, false, false);
            if (checked.isOk())
                checked = check(c);
            if (!checked.isOk())
                std::printf("  the check failed: %s\n", qPrintable(checked.toString()));
            return checked.isOk();
        },
        runs, 1e12);
}

bool fill(const QString& path, int meters)
{
    DatabaseHandle db(path);
    if (db.initDatabase().errorCode != 0 || db.createLocalIndexes().errorCode != 0)
        return false;
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    constexpr int kBatch = 1000;
    for (int from = 0; from < meters; from += kBatch) {
        QVector<Meter> saved;
        QVector<MeterSequenceResult> results;
        for (int i = from; i < std::min(meters, from + kBatch); ++i) {
            saved << MixedFill::meter(QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0')));
            results << MixedFill::result(saved.last(), QStringLiteral("{r-%1}").arg(i), start.addSecs(i));
        }
        if (db.saveMeters(saved).errorCode != 0 || db.saveMeterSequenceResult(results).errorCode != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    const int runs = BenchArgs::takeRuns(args, 3);
    const QVector<int> counts = BenchArgs::counts(args, {200000, 1000000});

    const QString script = SqlScripts::read(DatabaseHandle::helperScriptPath() + QStringLiteral("CleanDB.sql"))
                           + QStringLiteral(" Sequence TestSetup");
    using Run = std::function<ErrorCodeString(SqliteConnection&)>;
    QStringList tables;
    const QVector<QPair<const char*, Run>> checks{
        {"quick_check", [](SqliteConnection& c) { return c.quickCheck(); }},
        {"integrity_check, whole file", [](SqliteConnection& c) { return c.integrityCheck(); }},
        {"integrity_check, the start's tables", [&tables](SqliteConnection& c) { return c.integrityCheck(tables); }},
        // What a failure naming the Meter table has checked.
        {"integrity_check, Meter", [](SqliteConnection& c) { return c.integrityCheck({QStringLiteral("Meter")}); }},
    };
    std::printf("meters | kelm.db MiB | check | median of %d wall ms\n", runs);
    for (const int meters : qAsConst(counts)) {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::printf("cannot make a folder\n");
            return 1;
        }
        const QString path = QDir(dir.path()).filePath(QStringLiteral("kelm.db"));
        QElapsedTimer made;
        made.start();
        if (!fill(path, meters)) {
            std::printf("cannot fill a file of %d meters\n", meters);
            return 1;
        }
        std::printf("(%d meters and their results saved in %.1f s)\n", meters, made.elapsed() / 1000.0);
        {
            SqliteConnection c;
            if (c.open(path, true, false).errorCode != 0)
                return 1;
            tables = c.tablesNamedIn(script);
        }
        if (meters == counts.first())
            std::printf("(the start's tables: %s)\n", qPrintable(tables.join(QStringLiteral(", "))));
        const double mib = QFile(path).size() / (1024.0 * 1024.0);
        for (const auto& check : checks) {
            const double ms = checkMs(path, check.second, runs);
            if (ms < 0)
                return 1;
            std::printf("%d | %.1f | %s | %.1f\n", meters, mib, check.first, ms);
        }
    }
    return 0;
}
