// Prints what the list of meter manufacturers costs (DatabaseHandle::
// searchMeterManufacturers, which the new-meter and the meter-site editors
// ask for as they open) on the user's kelm.db of the given numbers of
// meters, made as the program makes it: on disk in the data folder, its
// lookup indexes, the meters saved as an import saves them (a thousand a
// save, twelve manufacturers, every tenth meter with a newer revision of
// another one), then the search file made by the builder. In one process:
// the grouping of every meter's revisions it ran before ("old") and the
// walk of the names in their lookup index ("new"), for every name and for
// a piece of one, with their sets compared, and the other list the editors
// read (getAllUniqueMeterFunctionalityCodes); then the opening of each
// editor, with the index and without it (which runs the grouping). Each
// figure is the median of its runs, in wall milliseconds.
//
// bench_meter_manufacturers [meters ... (10000 200000 1000000)] [--runs N (5)]

#include "BenchArgs.h"
#include "BenchTimes.h"
#include "MixedFill.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/DatabaseHandleInternal.h"
#include "database/search/LocalSearch.h"
#include "ui/database/u_EditMeter.h"
#include "ui/database/u_EditMeterSitePopup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString kColumn = QStringLiteral("meterManufacturer");

double medianMs(int runs, const std::function<void()>& run)
{
    return BenchTimes::medianMs(
        [&run] {
            run();
            return true;
        },
        runs, 1e12);
}

// The statement the list ran before: the latest revision of every meter,
// grouped by serial.
QStringList grouped(DatabaseHandle& db, const QString& text)
{
    using namespace dbhandle_detail;
    const SqlStatement piece(SqlTemplate::quoteIdentifier(kColumn) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                             {likeContaining(text)});
    KeyValueArray rows;
    if (db.querySqlite3(latestSearch(QStringLiteral("Meter"), QStringLiteral("meterSerial"), piece, {kColumn},
                                     kInserted, QStringLiteral("ASC")),
                        &rows)
            .errorCode
        != 0)
        return {QStringLiteral("(failed)")};
    QStringList names;
    for (const QString& name : column(rows, kColumn))
        if (!names.contains(name))
            names << name;
    names.sort();
    return names;
}

QString maker(int i)
{
    return QStringLiteral("Maker %1").arg(i % 12);
}

bool fill(UserFile& file, int meters)
{
    if (!file.create())
        return false;
    constexpr int kBatch = 1000;
    QVector<Meter> revised;
    for (int from = 0; from < meters; from += kBatch) {
        QVector<Meter> batch;
        for (int i = from; i < std::min(meters, from + kBatch); ++i) {
            Meter m = MixedFill::meter(QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0')));
            m.meterManufacturer = maker(i);
            batch << m;
            if (i % 10 == 0) {
                Meter newer = m;
                newer.recordKey = DatabaseHandle::generateRecordKey();
                newer.insertedDateTime = m.insertedDateTime.addSecs(60);
                newer.previousKey = m.recordKey;
                newer.meterManufacturer = maker(i + 5);
                revised << newer;
            }
        }
        if (file.db().saveMeters(batch).errorCode != 0)
            return false;
    }
    for (int from = 0; from < revised.size(); from += kBatch)
        if (file.db().saveMeters(revised.mid(from, kBatch)).errorCode != 0)
            return false;
    return file.useSearchFile(false, 7200) && UserFile::waitTidied() >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    const int runs = BenchArgs::takeRuns(args, 5);
    const QVector<int> counts = BenchArgs::counts(args, {10000, 200000, 1000000});
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));

    std::printf("meters | names | old ms | new ms | same set | old ms, a piece | new ms, a piece | same set | the "
                "editors' functionality codes ms\n");
    QStringList editorRows;
    for (const int meters : qAsConst(counts)) {
        for (const QString& made : {path, LocalSearch::searchFileOf(path)})
            QFile::remove(made);
        UserFile file(path);
        if (!fill(file, meters)) {
            std::printf("cannot fill a file of %d meters\n", meters);
            return 1;
        }
        DatabaseHandle& db = file.db();
        QStringList walked;
        QStringList before;
        const double oldAll = medianMs(runs, [&] { before = grouped(db, QString()); });
        const double newAll = medianMs(runs, [&] { walked = db.searchMeterManufacturers(QString()); });
        walked.sort();
        const bool sameAll = walked == before;
        const int names = walked.size();
        const QString piece = QStringLiteral("ker 1");
        const double oldPiece = medianMs(runs, [&] { before = grouped(db, piece); });
        const double newPiece = medianMs(runs, [&] { walked = db.searchMeterManufacturers(piece); });
        walked.sort();
        // The other list the editors read as they open.
        const double codes = medianMs(runs, [&db] { db.getAllUniqueMeterFunctionalityCodes(); });
        std::printf("%d | %d | %.1f | %.2f | %s | %.1f | %.2f | %s | %.1f\n", meters, names, oldAll, newAll,
                    sameAll ? "yes" : "NO", oldPiece, newPiece, walked == before ? "yes" : "NO", codes);

        // The editors as they open, with the names' index, then without it.
        const auto opening = [runs] {
            const double meter = medianMs(runs, [] { u_EditMeter editor(KelmPreferences(), Meter(), false, nullptr); });
            const double site =
                medianMs(runs, [] { u_EditMeterSitePopup editor(KelmPreferences(), QString(), nullptr); });
            return qMakePair(meter, site);
        };
        const auto withIndex = opening();
        if (db.querySqlite3(QStringLiteral("DROP INDEX \"kelm_idx_Meter_meterManufacturer\""), nullptr).errorCode != 0)
            return 1;
        const auto without = opening();
        editorRows << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                          .arg(meters)
                          .arg(without.first, 0, 'f', 1)
                          .arg(withIndex.first, 0, 'f', 1)
                          .arg(without.second, 0, 'f', 1)
                          .arg(withIndex.second, 0, 'f', 1);
        file.closeBuilder();
    }
    std::printf("\nopening an editor, wall ms: meters | new meter, old | new meter, new | meter site, old | meter "
                "site, new\n");
    for (const QString& row : qAsConst(editorRows))
        std::printf("%s\n", qPrintable(row));
    return 0;
}
