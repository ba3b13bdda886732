// Prints the times of single meter saves into a crowded place of the
// meters' first order, on the user's kelm.db with its search file: N stored
// meters ("M-nnnnnnn"), then imports of rising serials that all sort
// between two stored ones ("M-0005000-..."), then single saves going on
// rising among them, each into the gap the one before left. For the single
// saves: median, 90th percentile and the slowest (which save, and the rows
// it gave other ranks), the slowest over the median; then a few searches
// of the place, each from the search file beside its template.
//
// bench_crowdedgap [stored meters (200000)] [imports (64)] [meters an import (500)] [single saves (1000)]

#include "BenchTimes.h"
#include "ItemListing.h"
#include "MixedFill.h"
#include "OurSearch.h"
#include "ResultsFill.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "records/KeyValues.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QString imported(int i)
{
    return QStringLiteral("M-0005000-%1").arg(i, 6, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments().mid(1);
    const int stored = args.size() > 0 ? std::max(5002, args.at(0).toInt()) : 200000;
    const int imports = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 64;
    const int perImport = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 500;
    const int singles = args.size() > 3 ? std::max(1, args.at(3).toInt()) : 1000;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::printf("cannot make the folder\n");
        return 1;
    }
    const QString path = QDir(dir.path()).filePath(QStringLiteral("kelm.db"));
    std::printf("%d stored meters, %d imports of %d rising serials between two of them, %d single saves among them\n",
                stored, imports, perImport, singles);
    QElapsedTimer clock;
    clock.start();
    if (!fillMeters(path, stored)) {
        std::printf("cannot fill the file\n");
        return 1;
    }
    std::printf("  filled in %.1f s\n", clock.nsecsElapsed() / 1e9);
    UserFile user(path);
    if (!user.useSearchFile(true))
        return 1;

    QVector<double> importMs;
    const qint64 beforeImports = LocalSearch::reranked();
    for (int b = 0; b < imports; ++b) {
        QVector<Meter> batch;
        for (int i = 0; i < perImport; ++i)
            batch << MixedFill::meter(imported(b * perImport + i));
        clock.restart();
        if (user.db().saveMeters(batch).errorCode != 0) {
            std::printf("import %d failed\n", b);
            return 1;
        }
        importMs << clock.nsecsElapsed() / 1e6;
    }
    const BenchTimes::Spread imp = BenchTimes::spreadOf(importMs);
    std::printf("  imports: median %.1f ms, 90th percentile %.1f ms, slowest %.1f ms, %lld rows ranked again\n",
                imp.median, imp.p90, *std::max_element(importMs.begin(), importMs.end()),
                LocalSearch::reranked() - beforeImports);

    const auto spacing = [&](const char* when) {
        KeyValueArray rows;
        user.db().querySqlite3(
            SqlStatement(QStringLiteral(
                "SELECT COUNT(*) AS \"n\", MIN(\"d\") AS \"least\", MAX(\"d\") AS \"most\", AVG(\"d\") AS \"mean\" FROM "
                "(SELECT \"rank\" - LAG(\"rank\") OVER (ORDER BY \"rank\") AS \"d\" FROM \"kelm_mi_row\" WHERE "
                "\"Meter Serial\" LIKE 'M-0005000-%') WHERE \"d\" IS NOT NULL")),
            &rows);
        if (rows.size() == 1)
            std::printf("  %s: the place's ranks apart: least %s, most %s, mean %s\n", when,
                        qPrintable(rows.first().value(QStringLiteral("least"))),
                        qPrintable(rows.first().value(QStringLiteral("most"))),
                        qPrintable(rows.first().value(QStringLiteral("mean"))));
    };
    spacing("after the imports");
    // Rising, each just above the one before: in the first order (serial
    // descending) each lands between the last one saved and the imported
    // row above them.
    const QString among = imported(imports * perImport / 2);
    QVector<double> saveMs;
    qint64 slowestMoved = 0;
    int slowest = 0;
    qint64 mostMoved = 0;
    int mostMovedAt = 0;
    const qint64 rerankedBefore = LocalSearch::reranked();
    // The saves that gave other rows other ranks: save, rows, ms.
    QStringList moves;
    QVector<double> movingMs;
    for (int j = 0; j < singles; ++j) {
        const Meter m = MixedFill::meter(QStringLiteral("%1-%2").arg(among).arg(j, 6, 10, QLatin1Char('0')));
        const qint64 moved = LocalSearch::reranked();
        clock.restart();
        if (user.db().saveMeter(m).errorCode != 0) {
            std::printf("single save %d failed\n", j);
            return 1;
        }
        saveMs << clock.nsecsElapsed() / 1e6;
        const qint64 movedNow = LocalSearch::reranked() - moved;
        if (saveMs.last() >= saveMs.at(slowest)) {
            slowest = j;
            slowestMoved = movedNow;
        }
        if (movedNow > 0)
            movingMs << saveMs.last();
        if (movedNow > 0)
            moves << QStringLiteral("%1:%2:%3").arg(j + 1).arg(movedNow).arg(saveMs.last(), 0, 'f', 0);
        if (movedNow > mostMoved) {
            mostMoved = movedNow;
            mostMovedAt = j;
        }
    }
    const BenchTimes::Spread spread = BenchTimes::spreadOf(saveMs);
    {
        QVector<double> worst = saveMs;
        std::sort(worst.begin(), worst.end(), std::greater<double>());
        std::printf("  the slowest single saves, ms:");
        for (int i = 0; i < 10 && i < worst.size(); ++i)
            std::printf(" %.1f", worst.at(i));
        std::printf("\n");
    }
    std::printf("  single saves: median %.2f ms, 90th percentile %.2f ms, slowest %.2f ms (save %d, %lld rows "
                "ranked again), slowest / median %.1f x\n",
                spread.median, spread.p90, saveMs.at(slowest), slowest + 1, slowestMoved,
                BenchTimes::ratio(saveMs.at(slowest), spread.median));
    std::printf("  rows ranked again: %lld over the single saves, at most %lld in one (save %d)\n",
                LocalSearch::reranked() - rerankedBefore, mostMoved, mostMovedAt + 1);
    if (!movingMs.isEmpty())
        std::printf("  the slowest of the saves that moved rows: %.2f ms, %.1f x the median\n",
                    *std::max_element(movingMs.begin(), movingMs.end()),
                    BenchTimes::ratio(*std::max_element(movingMs.begin(), movingMs.end()), spread.median));
    std::printf("  saves that moved rows (save:rows:ms), %d: %s\n", int(moves.size()),
                qPrintable(moves.mid(0, 60).join(QLatin1Char(' '))));

    spacing("after the single saves");
    // The place searched, from the search file beside the template.
    OurSearch search(path);
    const Listing meters = ItemListing::of(QStringLiteral("Meters"));
    bool same = true;
    for (const QString& typed : {QString(), QStringLiteral("M-0005000-"), among, among + QStringLiteral("-0001"),
                                 QStringLiteral("M-00050"), QStringLiteral("5000-0"), QStringLiteral("00_-")}) {
        const SearchFigures ours = search.measure(meters.query(ItemListing::patternOf(typed), true));
        const SearchFigures plain = search.measure(meters.query(ItemListing::patternOf(typed), false), false);
        const bool alike = ours.sameAs(plain) && !ours.fromTemplate;
        same = same && alike;
        std::printf("  \"%s\": %lld found, %s%s, count and first page %.1f ms, the template's %.1f ms\n", qPrintable(typed),
                    ours.found, alike ? "as the template" : "NOT as the template",
                    ours.fromTemplate ? " (ran the template)" : "", ours.ms(), plain.ms());
    }
    std::printf("  the search file still paired: %s\n", user.searchPaired() ? "yes" : "no");
    user.closeBuilder();
    return same ? 0 : 1;
}
