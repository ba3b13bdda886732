// Prints what SQLite's quick check of kelm.db (DatabaseHandle::quickCheck(),
// as the start runs it) costs on files of the given numbers of meters, made
// as an import saves them (UserFile::fill: the program's schema, its own
// indexes, a thousand meters a save). Each check runs on a connection of
// its own, opened just before, so its page cache starts empty (the
// system's file cache holds the file, as after a recent run); the first
// check and the median of the runs are printed, wall and CPU time of the
// checking thread, with the file's size.
//
// bench_quick_check [meters ... (10000 200000 1000000)] [--runs N (5)]

#include "BenchArgs.h"
#include "BenchTimes.h"
#include "MixedFill.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct Check
{
    double wallMs = -1;
    double cpuMs = -1;
};

Check checkOnce(const QString& path)
{
    DatabaseHandle db(path);
    // Opened (and its header read) before the clock starts.
    if (db.querySqlite3(QStringLiteral("SELECT 1"), nullptr).errorCode != 0)
        return Check();
    QElapsedTimer wall;
    const double cpu = BenchTimes::threadCpuMs();
    wall.start();
    const ErrorCodeString checked = db.quickCheck();
    Check c;
    c.wallMs = wall.nsecsElapsed() / 1e6;
    c.cpuMs = BenchTimes::threadCpuMs() - cpu;
    if (!checked.isOk()) {
        std::printf("  the check failed: %s\n", qPrintable(checked.toString()));
        return Check();
    }
    return c;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    const QString runsText = BenchArgs::takeValue(args, QStringLiteral("--runs"));
    const int runs = runsText.isEmpty() ? 5 : std::max(1, runsText.toInt());
    QVector<int> counts;
    for (const QString& a : qAsConst(args))
        counts << std::max(1, a.toInt());
    if (counts.isEmpty())
        counts = {10000, 200000, 1000000};

    std::printf("meters | kelm.db MiB | first check wall ms | CPU ms | median of %d wall ms | CPU ms\n", runs);
    for (const int meters : qAsConst(counts)) {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::printf("cannot make a folder\n");
            return 1;
        }
        const QString path = QDir(dir.path()).filePath(QStringLiteral("kelm.db"));
        {
            UserFile file(path);
            QElapsedTimer made;
            made.start();
            if (!file.fill(meters, [](int i) { return MixedFill::meter(QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0'))); },
                           false)) {
                std::printf("cannot fill a file of %d meters\n", meters);
                return 1;
            }
            std::printf("(%d meters saved in %.1f s)\n", meters, made.elapsed() / 1000.0);
        }
        const double mib = QFile(path).size() / (1024.0 * 1024.0);
        QVector<double> wall;
        QVector<double> cpu;
        Check first;
        for (int r = 0; r < runs; ++r) {
            const Check c = checkOnce(path);
            if (c.wallMs < 0)
                return 1;
            if (r == 0)
                first = c;
            wall << c.wallMs;
            cpu << c.cpuMs;
        }
        std::printf("%d | %.1f | %.1f | %.1f | %.1f | %.1f\n", meters, mib, first.wallMs, first.cpuMs, median(wall),
                    median(cpu));
    }
    return 0;
}
