// Prints what imports into one crowded place of the meters' first order
// cost, and the single saves after them, on the user's kelm.db as the
// program makes it (on disk, with its own indexes, the stored meters saved
// as an import saves them, the search file made by the builder in its
// pieces, a builder open on it), beside the same imports and saves into a
// plain kelm.db without a search file, in the same process. For each size:
// N stored meters ("M-nnnnnnn"), then imports through VorelDataImporter of
// rising serials that all sort between two stored ones, each into the gap
// the one before left; each import's time, the saving thread's CPU time
// and the rows it gave other ranks, the first beside the last; then single
// saves going on rising among them: the first after the imports beside the
// median, the slowest beside the median (time and CPU); then a few searches of the place, each from
// the search file beside its template. With --trace, the statements that
// took longest in the first and last imports and in the first and slowest
// single saves, and the merges of the trigram index each import made.
//
// bench_crowdedgap [stored meters, comma-separated (200,10000,200000,1000000)] [imports (65)]
//                  [meters an import (500)] [single saves (300)] [--trace]

#include "BenchTimes.h"
#include "ItemListing.h"
#include "MixedFill.h"
#include "OurSearch.h"
#include "StatementTrace.h"
#include "TimedImport.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "import/VorelDataImporter.h"
#include "records/KeyValues.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

namespace {

bool tracing = false;

QString storedSerial(int i)
{
    return QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Rising serials between storedSerial(mid) and storedSerial(mid + 1).
QString imported(int mid, int i)
{
    return QStringLiteral("%1-%2").arg(storedSerial(mid)).arg(i, 6, 10, QLatin1Char('0'));
}

// A figure's time and the saving thread's CPU time.
struct Timed
{
    QVector<double> ms, cpu;
    void add(double wall, double thread)
    {
        ms << wall;
        cpu << thread;
    }
    int slowest() const { return int(std::max_element(ms.begin(), ms.end()) - ms.begin()); }
};

void printSpacing(UserFile& user, int mid, const char* when)
{
    KeyValueArray rows;
    user.db().querySqlite3(
        SqlStatement(QStringLiteral("SELECT COUNT(*) AS \"n\", MIN(\"d\") AS \"least\", MAX(\"d\") AS \"most\", "
                                    "AVG(\"d\") AS \"mean\", (SELECT MAX(\"rank\") - MIN(\"rank\") FROM \"kelm_mi_row\" WHERE "
                                    "\"Meter Serial\" LIKE '%1-%') AS \"span\" FROM "
                                    "(SELECT \"rank\" - LAG(\"rank\") OVER (ORDER BY \"rank\") AS \"d\" FROM \"kelm_mi_row\" "
                                    "WHERE \"Meter Serial\" LIKE '%1-%') WHERE \"d\" IS NOT NULL")
                         .arg(storedSerial(mid))),
        &rows);
    if (rows.size() == 1)
        std::printf("  %s: the place's %s ranks apart: least %s, most %s, mean %s; all of them within %s\n", when,
                    qPrintable(rows.first().value(QStringLiteral("n"))), qPrintable(rows.first().value(QStringLiteral("least"))),
                    qPrintable(rows.first().value(QStringLiteral("most"))),
                    qPrintable(rows.first().value(QStringLiteral("mean"))),
                    qPrintable(rows.first().value(QStringLiteral("span"))));
}

// The levels of the meters' trigram index: segments (leaves) of each, and
// those being merged.
QString indexLevels(const QString& dbPath)
{
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(LocalSearch::searchFileOf(dbPath).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT block FROM kelm_mi_fts_data WHERE id = 10", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW) {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
            const int n = sqlite3_column_bytes(st, 0);
            int i = 4;
            const auto varint = [&]() -> quint64 {
                quint64 x = 0;
                for (int b = 0; b < 9 && i < n; ++b) {
                    const unsigned char c = p[i++];
                    if (b == 8)
                        return (x << 8) | c;
                    x = (x << 7) | (c & 0x7f);
                    if (!(c & 0x80))
                        return x;
                }
                return x;
            };
            const quint64 levels = varint();
            varint();
            varint();
            for (quint64 l = 0; l < levels && i < n; ++l) {
                const quint64 merging = varint();
                const quint64 segs = varint();
                quint64 leaves = 0;
                for (quint64 g = 0; g < segs; ++g) {
                    varint();
                    const quint64 first = varint();
                    const quint64 last = varint();
                    leaves += last + 1 - first;
                }
                out += QStringLiteral(" L%1:%2(%3)%4").arg(l).arg(segs).arg(leaves).arg(merging ? QStringLiteral("m%1").arg(merging) : QString());
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The time of the trigram index's merges among the statements traced.
double mergeMs()
{
    double ms = 0;
    for (const StatementTrace::Statement& s : StatementTrace::statements())
        ms += s.sql.contains(QLatin1String("'merge'")) ? s.ms : 0;
    return ms;
}

// One size: both files made, the imports and the single saves into both.
bool runSize(int stored, int imports, int perImport, int singles)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    if (!dir.isValid() || !root.mkpath(QStringLiteral("user")) || !root.mkpath(QStringLiteral("plain"))) {
        std::printf("cannot make the folders\n");
        return false;
    }
    std::printf("\n%d stored meters, %d imports of %d rising serials between two of them, %d single saves among "
                "them\n",
                stored, imports, perImport, singles);
    UserFile user(root.filePath(QStringLiteral("user/kelm.db")));
    UserFile plain(root.filePath(QStringLiteral("plain/kelm.db")));
    QElapsedTimer clock;
    clock.start();
    const auto storedMeter = [](int i) { return MixedFill::meter(storedSerial(i)); };
    if (!plain.fill(stored, storedMeter, false) || !user.fill(stored, storedMeter, true)) {
        std::printf("cannot fill the files\n");
        return false;
    }
    std::printf("  both files made in %.1f s\n", clock.nsecsElapsed() / 1e9);
    const int mid = stored / 2;

    clock.restart();
    Timed imp[2];
    QVector<qint64> importMoved;
    // With --trace, the time of the trigram index's merges in each import.
    QVector<double> importMerges;
    const qint64 rerankedBefore = LocalSearch::reranked();
    const QString csv = dir.filePath(QStringLiteral("import.csv"));
    for (int b = 0; b < imports; ++b) {
        QStringList serials;
        for (int i = 0; i < perImport; ++i)
            serials << imported(mid, b * perImport + i);
        if (!UserFile::writeMetersCsv(csv, serials)) {
            std::printf("cannot write the CSV file\n");
            return false;
        }
        for (int which = 1; which >= 0; --which) {
            QString error;
            const qint64 movedBefore = LocalSearch::reranked();
            const bool traced = tracing && which == 0;
            if (traced)
                StatementTrace::start();
            const double cpu = BenchTimes::threadCpuMs();
            const double ms = timedImport(which == 0 ? user.path() : plain.path(), &VorelDataImporter::getMetersFromCsv,
                                          csv, nullptr, &error);
            imp[which].add(ms, BenchTimes::threadCpuMs() - cpu);
            if (which == 0)
                importMoved << LocalSearch::reranked() - movedBefore;
            if (traced) {
                StatementTrace::stop();
                if (b == 0 || b == imports - 1)
                    StatementTrace::print(b == 0 ? "the first import" : "the last import");
                importMerges << mergeMs();
            }
            if (!error.isEmpty()) {
                std::printf("import %d failed: %s\n", b, qPrintable(error));
                return false;
            }
        }
    }
    const double importsS = clock.nsecsElapsed() / 1e9;
    for (int which = 0; which < 2; ++which) {
        const Timed& t = imp[which];
        const BenchTimes::Spread wall = BenchTimes::spreadOf(t.ms);
        std::printf("  imports %s: first %.1f ms (CPU %.1f), last (%d.) %.1f ms (CPU %.1f), last / first %.2f x (CPU %.2f "
                    "x); median %.1f ms, slowest %.1f ms (import %d)\n",
                    which == 0 ? "with the search file" : "without          ", t.ms.first(), t.cpu.first(), int(t.ms.size()),
                    t.ms.last(), t.cpu.last(), BenchTimes::ratio(t.ms.last(), t.ms.first()),
                    BenchTimes::ratio(t.cpu.last(), t.cpu.first()), wall.median, t.ms.at(t.slowest()), t.slowest() + 1);
    }
    std::printf("  each import with the search file, ms (rows ranked again):");
    for (int b = 0; b < imp[0].ms.size(); ++b)
        std::printf("%s%.0f (%lld)", b % 16 == 0 && b > 0 ? "\n      " : " ", imp[0].ms.at(b), importMoved.at(b));
    if (!importMerges.isEmpty()) {
        std::printf("\n  each import's merges of the trigram index, ms:");
        for (int b = 0; b < importMerges.size(); ++b)
            std::printf("%s%.1f", b % 32 == 0 && b > 0 ? "\n      " : " ", importMerges.at(b));
    }
    std::printf("\n  the imports took %.1f s in all; rows ranked again by them: %lld\n", importsS,
                LocalSearch::reranked() - rerankedBefore);
    printSpacing(user, mid, "after the imports");

    // Rising, each just above the one before: in the first order (serial
    // descending) each lands between the last one saved and the imported
    // row above them.
    const QString among = imported(mid, imports * perImport / 2);

    Timed saves[2];
    QVector<qint64> moved;
    QVector<StatementTrace::Statement> slowestTraced;
    double slowestTracedCpu = -1;
    for (int j = 0; j < singles; ++j) {
        const Meter m = MixedFill::meter(QStringLiteral("%1-%2").arg(among).arg(j, 6, 10, QLatin1Char('0')));
        for (int which = 1; which >= 0; --which) {
            const qint64 before = LocalSearch::reranked();
            const bool traced = tracing && which == 0;
            if (traced)
                StatementTrace::start();
            const QString levelsBefore = traced ? indexLevels(user.path()) : QString();
            QElapsedTimer t;
            const double cpu = BenchTimes::threadCpuMs();
            t.start();
            if ((which == 0 ? user : plain).db().saveMeter(m).errorCode != 0) {
                std::printf("single save %d failed\n", j);
                return false;
            }
            saves[which].add(t.nsecsElapsed() / 1e6, BenchTimes::threadCpuMs() - cpu);
            if (traced) {
                StatementTrace::stop();
                if (saves[0].cpu.last() > 8)
                    std::printf("    save %d, %.1f ms: levels before%s, after%s\n", j + 1, saves[0].cpu.last(),
                                qPrintable(levelsBefore), qPrintable(indexLevels(user.path())));
                if (j == 0) {
                    StatementTrace::print("the first single save after the imports");
                    std::printf("      its merges of the trigram index: %.2f ms\n", mergeMs());
                }
                else if (saves[0].cpu.last() > slowestTracedCpu) {
                    slowestTracedCpu = saves[0].cpu.last();
                    slowestTraced = StatementTrace::statements();
                }
            }
            if (which == 0)
                moved << LocalSearch::reranked() - before;
        }
    }
    std::printf("  the first single save ranked %lld rows again\n", moved.first());
    for (int which = 0; which < 2; ++which) {
        const Timed& t = saves[which];
        const BenchTimes::Spread wall = BenchTimes::spreadOf(t.ms);
        const BenchTimes::Spread cpu = BenchTimes::spreadOf(t.cpu);
        const int worst = t.slowest();
        const int worstCpu = int(std::max_element(t.cpu.begin(), t.cpu.end()) - t.cpu.begin());
        std::printf("  single saves %s: median %.2f ms (CPU %.2f); the first after the imports %.2f ms = %.1f x (CPU %.2f "
                    "ms = %.1f x); slowest %.2f ms = %.1f x (save %d%s), slowest CPU %.2f ms = %.1f x (save %d)\n",
                    which == 0 ? "with the search file" : "without          ", wall.median, cpu.median, t.ms.first(),
                    BenchTimes::ratio(t.ms.first(), wall.median), t.cpu.first(), BenchTimes::ratio(t.cpu.first(), cpu.median),
                    t.ms.at(worst), BenchTimes::ratio(t.ms.at(worst), wall.median), worst + 1,
                    which == 0 ? qPrintable(QStringLiteral(", %1 rows ranked again").arg(moved.at(worst))) : "",
                    t.cpu.at(worstCpu), BenchTimes::ratio(t.cpu.at(worstCpu), cpu.median), worstCpu + 1);
    }
    if (tracing)
        StatementTrace::print("the slowest single save but the first", slowestTraced);
    {
        QVector<double> worst = saves[0].ms;
        std::sort(worst.begin(), worst.end(), std::greater<double>());
        std::printf("  the slowest single saves with the search file, ms:");
        for (int i = 0; i < 10 && i < worst.size(); ++i)
            std::printf(" %.1f", worst.at(i));
        std::printf("; rows ranked again by them: %lld\n", std::accumulate(moved.begin(), moved.end(), qint64(0)));
    }
    printSpacing(user, mid, "after the single saves");

    // The place searched, from the search file beside the template.
    OurSearch search(user.path());
    const Listing meters = ItemListing::of(QStringLiteral("Meters"));
    bool same = true;
    for (const QString& typed : {imported(mid, 0).left(10), among, among + QStringLiteral("-0001"), storedSerial(mid) + QStringLiteral("-00"),
                                 QStringLiteral("0-0"), QStringLiteral("00_-")}) {
        const SearchFigures ours = search.measure(meters.query(ItemListing::patternOf(typed), true));
        const SearchFigures bare = search.measure(meters.query(ItemListing::patternOf(typed), false), false);
        const bool alike = ours.sameAs(bare) && !ours.fromTemplate;
        same = same && alike;
        std::printf("  \"%s\": %lld found, %s%s, count and first page %.1f ms, the template's %.1f ms\n", qPrintable(typed),
                    ours.found, alike ? "as the template" : "NOT as the template",
                    ours.fromTemplate ? " (ran the template)" : "", ours.ms(), bare.ms());
    }
    std::printf("  the search file still paired: %s\n", user.searchPaired() ? "yes" : "no");
    user.closeBuilder();
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    tracing = args.removeAll(QStringLiteral("--trace")) > 0;
    if (tracing)
        StatementTrace::install();
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QVector<int> sizes;
    for (const QString& s : (args.size() > 0 ? args.at(0) : QStringLiteral("200,10000,200000,1000000")).split(QLatin1Char(',')))
        sizes << std::max(2, s.toInt());
    const int imports = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 65;
    const int perImport = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 500;
    const int singles = args.size() > 3 ? std::max(1, args.at(3).toInt()) : 300;
    QElapsedTimer all;
    all.start();
    bool same = true;
    for (const int stored : qAsConst(sizes))
        same = runSize(stored, imports, perImport, singles) && same;
    std::printf("\nran in %.0f s\n", all.nsecsElapsed() / 1e9);
    return same ? 0 : 1;
}
