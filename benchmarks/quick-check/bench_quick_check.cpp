// Prints what SQLite's quick check of kelm.db (DatabaseHandle::quickCheck(),
// as the start runs it after its own killed commit) and its whole check
// (DatabaseHandle::integrityCheck(), after an untied play) cost on files of
// the given numbers of meters, made as an import saves them (UserFile::fill:
// the program's schema, its own indexes, a thousand meters a save). Each
// check runs on a connection of its own, opened just before, so its page
// cache starts empty (the system's file cache holds the file, as after a
// recent run); the first check and the median of the runs are printed,
// wall and CPU time of the checking thread, with the file's size. Then the
// whole start (DatabaseStart::run) after a commit killed halfway, once as
// its own (page 1 as its journal records it: played, quick check) and once
// killed after it wrote page 1 (the change counter one up: kelm.db and the
// journal kept in Archives, played, whole check), the median of the runs.
//
// bench_quick_check [meters ... (10000 200000 1000000)] [--runs N (5)]

#include "BenchArgs.h"
#include "BenchTimes.h"
#include "MixedFill.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/DatabaseStart.h"
#include "database/search/LocalSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

struct Check
{
    double wallMs = -1;
    double cpuMs = -1;
};

enum class Pragma { Quick, Integrity };

Check checkOnce(const QString& path, Pragma pragma)
{
    DatabaseHandle db(path);
    // Opened (and its header read) before the clock starts.
    if (db.querySqlite3(QStringLiteral("SELECT 1"), nullptr).errorCode != 0)
        return Check();
    QElapsedTimer wall;
    const double cpu = BenchTimes::threadCpuMs();
    wall.start();
    const ErrorCodeString checked = pragma == Pragma::Quick ? db.quickCheck() : db.integrityCheck();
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

bool exec(const QString& path, const char* sql, sqlite3** kept = nullptr)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (kept && done)
        *kept = db;
    else
        sqlite3_close(db);
    return done;
}

// The commit the start finds cut off: a new table of a thousand meters'
// rows (page 1 in its journal).
const char* const kKilledCommit = "BEGIN; CREATE TABLE Killed AS SELECT * FROM Meter LIMIT 1000;";

// `cut` (and `cut`-journal) as that commit of `path`, killed once its pages
// were written, leaves them: with `pageOne`, killed after it wrote page 1.
bool cutOff(const QString& path, const QString& cut, bool pageOne)
{
    const QString work = cut + QStringLiteral(".work");
    QFile::remove(work);
    if (!QFile::copy(path, work))
        return false;
    sqlite3* db = nullptr;
    bool made = exec(work, kKilledCommit, &db) && sqlite3_db_cacheflush(db) == SQLITE_OK;
    QFile::remove(cut);
    QFile::remove(cut + QStringLiteral("-journal"));
    made = made && QFile::copy(work, cut) && QFile::copy(work + QStringLiteral("-journal"), cut + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(work);
    if (!made || !pageOne)
        return made;
    // The page 1 that commit writes, from a copy that makes it.
    if (!QFile::copy(path, work) || !exec(work, (QByteArray(kKilledCommit) + "COMMIT;").constData()))
        return false;
    QFile in(work);
    QFile out(cut);
    const bool written = in.open(QIODevice::ReadOnly) && out.open(QIODevice::ReadWrite) && out.write(in.read(4096)) == 4096;
    in.close();
    QFile::remove(work);
    return written;
}

// The start's wall time on `cut` put in place as kelm.db in `dir`, with
// what it did of the journal; -1 where it stopped.
double startOnce(const QString& cut, const QString& dir, QString* steps)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("Archives")));
    const QString path = QDir(dir).filePath(QStringLiteral("kelm.db"));
    if (!QFile::copy(cut, path) || !QFile::copy(cut + QStringLiteral("-journal"), path + QStringLiteral("-journal")))
        return -1;
    QElapsedTimer wall;
    wall.start();
    QVector<DatabaseStart::Step> found;
    {
        DatabaseHandle db(path);
        found = DatabaseStart::run(db, QDir(dir).filePath(QStringLiteral("Archives")));
    }
    const double ms = wall.nsecsElapsed() / 1e6;
    QStringList kinds;
    for (const DatabaseStart::Step& step : qAsConst(found))
        if (step.kind == DatabaseStart::Kind::JournalKept || step.kind == DatabaseStart::Kind::JournalPutBack
            || step.kind == DatabaseStart::Kind::Checked)
            kinds << (step.kind == DatabaseStart::Kind::JournalKept  ? QStringLiteral("kept")
                      : step.kind == DatabaseStart::Kind::Checked ? QStringLiteral("checked")
                                                                   : QStringLiteral("put back"));
    *steps = kinds.join(QLatin1Char(' '));
    return found.isEmpty() || DatabaseStart::stops(found.last().kind) ? -1 : ms;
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

    LocalSearch::registerSearch();
    std::printf("meters | kelm.db MiB | check | first wall ms | CPU ms | median of %d wall ms | CPU ms\n", runs);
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
        for (const Pragma pragma : {Pragma::Quick, Pragma::Integrity}) {
            QVector<double> wall;
            QVector<double> cpu;
            Check first;
            for (int r = 0; r < runs; ++r) {
                const Check c = checkOnce(path, pragma);
                if (c.wallMs < 0)
                    return 1;
                if (r == 0)
                    first = c;
                wall << c.wallMs;
                cpu << c.cpuMs;
            }
            std::printf("%d | %.1f | %s | %.1f | %.1f | %.1f | %.1f\n", meters, mib,
                        pragma == Pragma::Quick ? "quick_check" : "integrity_check", first.wallMs, first.cpuMs,
                        median(wall), median(cpu));
        }
        for (const bool pageOne : {false, true}) {
            const QString cut = QDir(dir.path()).filePath(QStringLiteral("cut.db"));
            if (!cutOff(path, cut, pageOne)) {
                std::printf("cannot cut a commit off\n");
                return 1;
            }
            QVector<double> wall;
            QString steps;
            for (int r = 0; r < runs; ++r) {
                const double ms = startOnce(cut, QDir(dir.path()).filePath(QStringLiteral("start")), &steps);
                if (ms < 0) {
                    std::printf("the start stopped (steps %s)\n", qPrintable(steps));
                    return 1;
                }
                wall << ms;
            }
            std::printf("%d | %.1f | start after a killed commit%s | steps %s | median of %d wall ms | %.1f\n", meters,
                        mib, pageOne ? ", page 1 written (kept, played, whole check)" : " (its own: played, quick check)",
                        qPrintable(steps), runs, median(wall));
        }
    }
    return 0;
}
