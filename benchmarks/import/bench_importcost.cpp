// Prints what a meter import from a CSV file costs beside saveMeters of the
// same rows, in the same process, on the user's kelm.db as the program opens
// it (on disk, its own indexes, its search file, a builder open), at each
// size of stored meters. The import runs as the import page runs it: a new
// VorelDataImporter on the file reads the CSV, then saves. Its shapes: rows
// whose serials sort apart from the stored ones, rows whose serials all
// sort in one place among them (between "M-0005000" and "M-0005001"), and
// the first file imported again (every row already stored). Beside each
// new import, saveMeters of the same rows as the importer reads them, under
// serials of their own in the same place; the two alternate which goes
// first. Then meter sites imported through TrennicDataImporter, each a new
// site with a new meter and new CTs, whose lookups of stored meters go the
// same way.
// Each figure is the median of the runs, with the slowest.
//
// A file of each size is made once in the folder (by default
// "bench_importcost-files" beside the program) for all the runs, and used
// again by the next start given --keep (then holding the rows imported
// before as well); without --keep the files are deleted at the end.
//
// bench_importcost [sizes (10000,200000,1000000)] [rows an import (500)] [runs (5)] [--folder PATH] [--keep]

#include "BenchArgs.h"
#include "BenchTimes.h"
#include "ResultsFill.h"
#include "TimedImport.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "import/TrennicDataImporter.h"
#include "import/VorelDataImporter.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

const QString kMade = QStringLiteral("made");

// The file of `meters` stored meters in `folder`: the one made before when
// it is whole, else made anew.
bool prepare(QDir folder, int meters, std::unique_ptr<UserFile>& user)
{
    const QString path = folder.filePath(QStringLiteral("kelm.db"));
    QFile made(folder.filePath(kMade));
    if (made.open(QIODevice::ReadOnly) && made.readAll().trimmed().toInt() == meters && QFileInfo::exists(path)) {
        made.close();
        user = std::make_unique<UserFile>(path);
        std::printf("%d stored meters: the file made before\n", meters);
        // Its own indexes, as the program makes them at every start.
        return user->db().createLocalIndexes().errorCode == 0 && user->useSearchFile(false);
    }
    made.close();
    for (const QString& name : folder.entryList(QDir::Files))
        folder.remove(name);
    QElapsedTimer clock;
    clock.start();
    if (!fillMeters(path, meters)) {
        std::printf("cannot fill the file\n");
        return false;
    }
    std::printf("%d stored meters: filled in %.1f s\n", meters, clock.nsecsElapsed() / 1e9);
    user = std::make_unique<UserFile>(path);
    if (!user->useSearchFile(true, 7200))
        return false;
    return made.open(QIODevice::WriteOnly | QIODevice::Truncate) && made.write(QByteArray::number(meters)) > 0;
}

bool writeCsv(const QString& path, const QStringList& serials)
{
    QByteArray csv("meterSerialNumber,meterForm,meterManufacturer,meterModel,meterUtilitySerial,meterNotes\n");
    for (const QString& s : serials)
        csv += s.toUtf8() + ",2S,Maker,Model Y,U-" + s.toUtf8() + ",\"bench, row\"\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(csv) == csv.size();
}

bool writeSitesCsv(const QString& path, const QStringList& ids)
{
    QByteArray csv("siteId,siteService,siteName,meterSerialNumber,meterForm\n");
    for (const QString& id : ids)
        csv += id.toUtf8() + ",\"4-Wire, Wye\",Site " + id.toUtf8() + ",N-" + id.toUtf8() + ",9S\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(csv) == csv.size();
}

// saveMeters of the rows of `csv` as the importer reads them, each a new
// meter.
double saveMetersMs(DatabaseHandle& db, const QString& dbPath, const QString& csv, QString* error)
{
    VorelDataImporter reader(dbPath);
    if (reader.getMetersFromCsv(csv).errorCode != 0) {
        *error = QStringLiteral("cannot read ") + csv;
        return 0;
    }
    QVector<Meter> meters = reader.getMeters();
    const QDateTime now = DatabaseHandle::stampNow();
    for (Meter& m : meters) {
        m.recordKey = DatabaseHandle::generateRecordKey();
        m.insertedDateTime = now;
    }
    QElapsedTimer t;
    t.start();
    const ErrorCodeString r = db.saveMeters(meters);
    const double ms = t.nsecsElapsed() / 1e6;
    if (r.errorCode != 0)
        *error = r.toString();
    return ms;
}

struct Figures
{
    QVector<double> ms;
    QString counts;

    double median() const { return BenchTimes::spreadOf(ms).median; }
    double slowest() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void printLine(const char* what, const Figures& f, const Figures* peer)
{
    std::printf("  %-42s median %9.1f ms, slowest %9.1f ms", what, f.median(), f.slowest());
    if (peer)
        std::printf("  | %5.2f x saveMeters", BenchTimes::ratio(f.median(), peer->median()));
    if (!f.counts.isEmpty())
        std::printf("  (%s)", qPrintable(f.counts));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    const bool keep = args.removeAll(QStringLiteral("--keep")) > 0;
    QString root = BenchArgs::takeValue(args, QStringLiteral("--folder"));
    if (root.isEmpty())
        root = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_importcost-files"));
    QVector<int> sizes{10000, 200000, 1000000};
    if (args.size() > 0) {
        sizes.clear();
        for (const QString& s : args.at(0).split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes << std::max(5002, s.toInt());
    }
    const int rows = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 500;
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;
    // Serials of this run of the program, apart from those of runs before
    // on a file used again.
    const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).toUpper();

    std::printf("imports of %d rows beside saveMeters of them, %d runs each, files in %s\n", rows, runs,
                qPrintable(QDir::toNativeSeparators(root)));
    int failures = 0;
    for (const int meters : qAsConst(sizes)) {
        const QDir folder(QDir(root).filePath(QStringLiteral("meters-%1").arg(meters)));
        if (!folder.mkpath(QStringLiteral("."))) {
            std::printf("cannot make %s\n", qPrintable(folder.path()));
            return 1;
        }
        std::unique_ptr<UserFile> user;
        if (!prepare(folder, meters, user)) {
            std::printf("cannot prepare the file of %d meters\n", meters);
            return 1;
        }
        // A file used again holds what earlier runs imported as well.
        std::printf("  %d meter rows in the file\n", user->db().getNumTableRecords(QStringLiteral("Meter")));
        Figures apart, among, again, apartPeer, amongPeer, sites;
        QString error;
        for (int run = 0; run < runs && error.isEmpty(); ++run) {
            const QString at = QStringLiteral("%1-%2").arg(tag).arg(run);
            QStringList serials[5];
            for (int i = 0; i < rows; ++i) {
                const QString n = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
                serials[0] << QStringLiteral("N-%1-%2").arg(at, n);
                serials[1] << QStringLiteral("N-%1-S-%2").arg(at, n);
                serials[2] << QStringLiteral("M-0005000-%1-%2").arg(at, n);
                serials[3] << QStringLiteral("M-0005000-%1-S-%2").arg(at, n);
                serials[4] << QStringLiteral("MS-%1-%2").arg(at, n);
            }
            QString csv[5];
            for (int k = 0; k < 5; ++k) {
                csv[k] = folder.filePath(QStringLiteral("run-%1.csv").arg(k));
                if (!(k < 4 ? writeCsv(csv[k], serials[k]) : writeSitesCsv(csv[k], serials[k]))) {
                    std::printf("cannot write %s\n", qPrintable(csv[k]));
                    return 1;
                }
            }
            const bool importFirst = run % 2 == 0;
            const auto pair = [&](Figures& imported, Figures& peer, const QString& importCsv, const QString& peerCsv) {
                if (!importFirst)
                    peer.ms << saveMetersMs(user->db(), user->path(), peerCsv, &error);
                imported.ms << timedImport(user->path(), &VorelDataImporter::getMetersFromCsv, importCsv,
                                           &imported.counts, &error);
                if (importFirst)
                    peer.ms << saveMetersMs(user->db(), user->path(), peerCsv, &error);
            };
            pair(apart, apartPeer, csv[0], csv[1]);
            pair(among, amongPeer, csv[2], csv[3]);
            again.ms << timedImport(user->path(), &VorelDataImporter::getMetersFromCsv, csv[0], &again.counts,
                                    &error);
            sites.ms << timedImport(user->path(), &TrennicDataImporter::getSiteMapsFromCsv, csv[4], &sites.counts,
                                    &error);
        }
        for (int k = 0; k < 5; ++k)
            QFile::remove(folder.filePath(QStringLiteral("run-%1.csv").arg(k)));
        if (!error.isEmpty()) {
            std::printf("  failed: %s\n", qPrintable(error.left(300)));
            ++failures;
        }
        printLine("import, serials apart from the stored", apart, &apartPeer);
        printLine("saveMeters of the same rows", apartPeer, nullptr);
        printLine("import, serials in one place among them", among, &amongPeer);
        printLine("saveMeters of the same rows", amongPeer, nullptr);
        printLine("the first import again, all stored", again, &apartPeer);
        printLine("meter sites import, new sites and meters", sites, nullptr);
        std::printf("  the search file still paired: %s\n", user->searchPaired() ? "yes" : "no");
        user->printSizes();
        user.reset();
        if (!keep) {
            QDir(folder).removeRecursively();
            std::printf("  the file deleted (--keep keeps it for the next run)\n");
        }
    }
    if (!keep)
        QDir().rmdir(root);
    return failures == 0 ? 0 : 1;
}
