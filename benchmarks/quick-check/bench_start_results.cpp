// Prints what the whole start (DatabaseStart::run) costs on an ordinary
// kelm.db of the given numbers of meters, side by side: one file with no
// meter test result, and a copy of it with one sequence result holding a
// test of every load (TestSetup::loadPointCodes, RFL, RLL and ADV among
// them). Each file is made as the program makes it: the meters saved as an
// import saves them (UserFile::fill), then one start, then the result saved
// through the program's save. The starts then alternate between the two
// files, each on a handle of its own (the system's file cache holds the
// files, as after a recent run); the median and the slowest of the runs
// are printed. One further start on each, with the statements watched,
// gives the whole-file checks a start runs, whether it changed the file
// (its data_version, as a connection held open beside it sees it) and the
// loads stored after all the starts.
//
// bench_start_results [meters ... (10000 200000 1000000)] [--runs N (5)]

#include "BenchArgs.h"
#include "BenchTimes.h"
#include "MixedFill.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/DatabaseStart.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "records/TestSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

struct Case
{
    const char* name;
    QString path;
    QString archives;
    QVector<double> ms;
};

// The start's wall time; -1 where it stopped or failed.
double startOnce(const Case& c)
{
    QElapsedTimer wall;
    wall.start();
    QVector<DatabaseStart::Step> steps;
    {
        DatabaseHandle db(c.path);
        steps = DatabaseStart::run(db, c.archives);
    }
    const double ms = wall.nsecsElapsed() / 1e6;
    if (steps.isEmpty() || DatabaseStart::stops(steps.last().kind) || steps.last().kind != DatabaseStart::Kind::Initialised
        || !steps.last().error.isOk()) {
        std::printf("  the start of %s failed\n", c.name);
        return -1;
    }
    return ms;
}

MeterSequenceResult everyLoad(const Meter& meter)
{
    MeterSequenceResult r = MixedFill::result(meter, QStringLiteral("{every-load}"), QDateTime::currentDateTimeUtc());
    const QStringList& loads = TestSetup::loadPointCodes();
    for (int i = 0; i < loads.size(); ++i) {
        MeterTestResult t;
        t.meterSequenceResultKey = r.recordKey;
        t.testType = TestSetup::MeterAccuracy;
        t.testIndex = i;
        t.tag = loads.at(i) + QStringLiteral(" ACC");
        t.wfgTargetName = loads.at(i);
        t.targetPulses = 10;
        t.pulses = 10;
        r.results.append(t);
    }
    return r;
}

qint64 dataVersion(SqliteConnection& c)
{
    KeyValueArray rows;
    if (!c.runBatch({SqlStatement(QStringLiteral("PRAGMA main.data_version"))}, &rows).isOk() || rows.isEmpty())
        return -1;
    return rows.first().value(QStringLiteral("data_version")).toLongLong();
}

std::atomic<int> wholeChecks{0};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    const int runs = BenchArgs::takeRuns(args, 5);
    const QVector<int> counts = BenchArgs::counts(args, {10000, 200000, 1000000});

    LocalSearch::registerSearch();
    std::printf("meters | kelm.db | MiB | start: median of %d wall ms | slowest ms | whole checks a start | "
                "changed | loads stored\n",
                runs);
    for (const int meters : qAsConst(counts)) {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::printf("cannot make a folder\n");
            return 1;
        }
        Case none{"no test result", QDir(dir.path()).filePath(QStringLiteral("none/kelm.db")),
                  QDir(dir.path()).filePath(QStringLiteral("none/Archives")), {}};
        Case every{"a result of every load", QDir(dir.path()).filePath(QStringLiteral("every/kelm.db")),
                   QDir(dir.path()).filePath(QStringLiteral("every/Archives")), {}};
        for (const Case* c : {&none, &every})
            QDir().mkpath(c->archives);
        {
            UserFile file(none.path);
            QElapsedTimer made;
            made.start();
            if (!file.fill(meters, [](int i) { return MixedFill::meter(QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0'))); },
                           false)) {
                std::printf("cannot fill a file of %d meters\n", meters);
                return 1;
            }
            std::printf("(%d meters saved in %.1f s)\n", meters, made.elapsed() / 1000.0);
        }
        if (startOnce(none) < 0 || !QFile::copy(none.path, every.path))
            return 1;
        {
            DatabaseHandle db(every.path);
            Meter m = MixedFill::meter(QStringLiteral("TESTED-1"));
            if (!db.saveMeter(m).isOk() || !db.saveMeterSequenceResult(everyLoad(m)).isOk()) {
                std::printf("cannot save the result of every load\n");
                return 1;
            }
        }
        for (int r = 0; r < runs; ++r) {
            for (Case* c : {&none, &every}) {
                const double ms = startOnce(*c);
                if (ms < 0)
                    return 1;
                c->ms << ms;
            }
        }
        for (Case* c : {&none, &every}) {
            SqliteConnection beside;
            if (!beside.open(c->path, true, false).isOk())
                return 1;
            const qint64 before = dataVersion(beside);
            const QString file = QFileInfo(c->path).absoluteFilePath();
            wholeChecks = 0;
            SqliteTunables::setStatementHook([&file](SqliteConnection& connection, const QString& sql) {
                if (sql.contains(QLatin1String("integrity_check")) && !sql.contains(QLatin1Char('('))
                    && QFileInfo(QString::fromUtf8(connection.fileName())).absoluteFilePath() == file)
                    ++wholeChecks;
            });
            const bool started = startOnce(*c) >= 0;
            SqliteTunables::setStatementHook(nullptr);
            if (!started)
                return 1;
            const bool changed = dataVersion(beside) != before;
            KeyValueArray loads;
            beside.runBatch({SqlStatement(QStringLiteral("SELECT group_concat(wfgTargetName, ' ') AS loads FROM"
                                                         " (SELECT wfgTargetName FROM MeterTestResult ORDER BY testIndex)"))},
                            &loads);
            const QString stored = loads.isEmpty() ? QString() : loads.first().value(QStringLiteral("loads"));
            std::printf("%d | %s | %.1f | %.1f | %.1f | %d | %s | %s\n", meters, c->name,
                        QFile(c->path).size() / (1024.0 * 1024.0), BenchTimes::spreadOf(c->ms).median,
                        *std::max_element(c->ms.cbegin(), c->ms.cend()), wholeChecks.load(), changed ? "yes" : "no",
                        stored.isEmpty() ? "(none)" : qPrintable(stored));
        }
    }
    return 0;
}
