// Prints how long the search file's builder takes to stop (as the program's
// quit stops it) while it makes the search file of a kelm.db that has no
// lookup indexes (a start could not make them): a file of N meter results
// (a tenth as many meters, and sites with their results) filled straight
// through SQL, its kelm_idx_ indexes dropped, with the damage check the
// program's core gives its builder. The builder is stopped a few
// times after its start (milliseconds), each on a fresh copy; beside each
// stop, its percent and the longest piece the builder made before it (a
// piece of this file's making may run for minutes).
//
// bench_builder_stop [meter results (100000)] [--after MS,MS,...]

#include "ResultsFill.h"
#include "database/FileDamage.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "database/sqlite/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>

namespace {

bool dropLookupIndexes(const QString& path, int* dropped)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'kelm\\_idx\\_%' ESCAPE '\\'",
                                  -1, &stmt, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    for (const QString& name : names)
        ok = ok && sqlite3_exec(db, QStringLiteral("DROP INDEX \"%1\"").arg(name).toUtf8().constData(), nullptr, nullptr,
                                nullptr) == SQLITE_OK;
    sqlite3_close(db);
    *dropped = names.size();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int results = 100000;
    QList<int> at{500, 2000, 5000, 15000};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--after") && i + 1 < argc) {
            at.clear();
            for (const QString& p : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(',')))
                at << p.toInt();
        } else {
            results = arg.toInt();
        }
    }
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.db"));
    int dropped = 0;
    if (!fillResults(made, results, results / 10) || !dropLookupIndexes(made, &dropped)) {
        std::printf("the file could not be made\n");
        return 1;
    }
    std::printf("kelm.db of %d meter results, %d lookup indexes dropped, %lld bytes\n", results, dropped,
                static_cast<long long>(QFileInfo(made).size()));
    qint64 slowest = 0;
    for (int n = 0; n < at.size(); ++n) {
        const QString folder = dir.filePath(QStringLiteral("run-%1").arg(n));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));
        if (!QFile::copy(made, path))
            return 1;
        LocalSearch::useSearchFile(path);
        auto builder = std::make_unique<BackgroundBuilder>(path, LocalSearch::build());
        // As the program's core has it: damage a piece meets is looked for.
        builder->setDamageCheck(&FileDamage::of);
        builder->setOnDamage([](const ErrorCodeString& damage) {
            std::printf("damage: %s\n", qPrintable(damage.toString()));
        });
        QElapsedTimer making;
        making.start();
        builder->start();
        QThread::msleep(static_cast<unsigned long>(at.at(n)));
        const int percent = builder->percent();
        const qint64 longest = builder->longestStepMs();
        QElapsedTimer stop;
        stop.start();
        builder.reset();
        const qint64 stopMs = stop.elapsed();
        slowest = qMax(slowest, stopMs);
        std::printf("stopped at %3d %% (%6lld ms after its start): the stop took %6lld ms; longest piece before it "
                    "%6lld ms\n",
                    percent, static_cast<long long>(making.elapsed() - stopMs), static_cast<long long>(stopMs),
                    static_cast<long long>(longest));
    }
    std::printf("slowest stop of the %d: %lld ms\n", int(at.size()), static_cast<long long>(slowest));
    return 0;
}
