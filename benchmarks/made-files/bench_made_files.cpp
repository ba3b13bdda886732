// Prints what a single saveMeter costs on the user's kelm.db after its search
// file was made in one pass (DatabaseHandle::createLocalSearch(), as the
// tests and the other benchmarks make it), beside one whose search file the
// builder made as the program's start makes it, and beside a file without a
// search file, in the same process. The three files first hold the same
// stored meters (saveMeters, batches of 1000, every 50th not "M-..."); both
// search files are tidied by the builder before the saves, which take turns
// ("SAVE-U-..."). Each figure is a median over the saves, with the 90th
// percentile, and the ratio against the file without a search file. With
// --layout, the two search files' pages first (dbstat: pages, cells, unused
// bytes by table and index), their statistics and their trigram indexes'
// structure records, which differ as the makings' piece sizes do.
//
// bench_made_files [stored meters (10000)] [saves (300)] [--layout]

#include "BenchTimes.h"
#include "MixedFill.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

QString storedSerial(int i)
{
    return i % 50 == 49 ? MixedFill::serialOf(i) : QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0'));
}

bool fill(UserFile& f, int stored)
{
    if (!f.create())
        return false;
    for (int from = 0; from < stored; from += 1000) {
        QVector<Meter> meters;
        for (int i = from; i < std::min(stored, from + 1000); ++i)
            meters << MixedFill::meter(storedSerial(i));
        if (f.db().saveMeters(meters).errorCode != 0)
            return false;
    }
    return true;
}

// Each row of `sql` on `db`, its columns apart.
void printRows(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
        std::printf("  (%s)\n", sqlite3_errmsg(db));
        return;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::printf(" ");
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const unsigned char* v = sqlite3_column_text(s, c);
            std::printf(" | %.120s", v ? reinterpret_cast<const char*>(v) : "NULL");
        }
        std::printf("\n");
    }
    sqlite3_finalize(s);
}

void printLayout(const char* what, const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::printf("cannot open %s\n", qPrintable(path));
        sqlite3_close(db);
        return;
    }
    std::printf("the search file %s:\n", what);
    printRows(db, QStringLiteral("SELECT 'pages', page_count FROM pragma_page_count UNION ALL "
                                 "SELECT 'free', freelist_count FROM pragma_freelist_count"));
    std::printf(" table or index | pages | leaves | inner | cells | unused bytes | unused %%:\n");
    printRows(db, QStringLiteral("SELECT name, count(*), sum(pagetype = 'leaf'), sum(pagetype = 'internal'), sum(ncell), "
                                 "sum(unused), round(100.0 * sum(unused) / sum(pgsize), 1) FROM dbstat GROUP BY name "
                                 "HAVING count(*) > 1 ORDER BY 2 DESC"));
    std::printf(" statistics:\n");
    printRows(db, QStringLiteral("SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY 1, 2"));
    std::printf(" trigram indexes' structure records (hex) and rows:\n");
    QStringList indexes;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%\\_fts\\_config' ESCAPE '\\'",
                           -1, &s, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            indexes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).chopped(7);
    }
    sqlite3_finalize(s);
    for (const QString& index : qAsConst(indexes))
        printRows(db, QStringLiteral("SELECT '%1', (SELECT hex(block) FROM \"%1_data\" WHERE id = 10), "
                                     "(SELECT count(*) FROM \"%1_data\")")
                          .arg(index));
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    const bool layout = args.removeAll(QStringLiteral("--layout")) > 0;
    const int stored = args.size() > 0 ? std::max(1, args.at(0).toInt()) : 10000;
    const int saves = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 300;
    QTemporaryDir dir;
    QDir root(dir.path());
    if (!dir.isValid() || !root.mkpath(QStringLiteral("plain")) || !root.mkpath(QStringLiteral("one-pass"))
        || !root.mkpath(QStringLiteral("builder"))) {
        std::printf("cannot make the folders\n");
        return 1;
    }
    UserFile plain(root.filePath(QStringLiteral("plain/kelm.db")));
    UserFile onePass(root.filePath(QStringLiteral("one-pass/kelm.db")));
    UserFile built(root.filePath(QStringLiteral("builder/kelm.db")));
    std::printf("%d stored meters, %d single saves on each file\n", stored, saves);
    if (!fill(plain, stored) || !fill(onePass, stored) || !fill(built, stored)) {
        std::printf("cannot fill the files\n");
        return 1;
    }
    if (!onePass.useSearchFile(true, 7200) || !built.useSearchFile(false, 7200))
        return 1;
    std::printf("tidied by the builders, %.1f s later\n", UserFile::waitTidied());
    if (layout) {
        printLayout("made in one pass", LocalSearch::searchFileOf(onePass.path()));
        printLayout("made by the builder", LocalSearch::searchFileOf(built.path()));
    }
    UserFile* files[3] = {&plain, &onePass, &built};
    const char* names[3] = {"without a search file", "search file made in one pass", "search file made by the builder"};
    QVector<double> ms[3];
    for (int i = 0; i < saves; ++i) {
        for (int which = 0; which < 3; ++which) {
            const Meter m = MixedFill::meter(QStringLiteral("SAVE-U-%1").arg(i, 6, 10, QLatin1Char('0')));
            QElapsedTimer t;
            t.start();
            if (files[which]->db().saveMeter(m).errorCode != 0) {
                std::printf("a save failed\n");
                return 1;
            }
            ms[which] << t.nsecsElapsed() / 1e6;
        }
    }
    const BenchTimes::Spread without = BenchTimes::spreadOf(ms[0]);
    for (int which = 0; which < 3; ++which) {
        const BenchTimes::Spread s = BenchTimes::spreadOf(ms[which]);
        std::printf("  one saveMeter, %-32s median %7.3f ms (%5.2f x), 90th percentile %7.3f ms (%5.2f x)\n", names[which],
                    s.median, BenchTimes::ratio(s.median, without.median), s.p90, BenchTimes::ratio(s.p90, without.p90));
    }
    std::printf("  both search files still paired: %s\n", onePass.searchPaired() && built.searchPaired() ? "yes" : "no");
    return 0;
}
