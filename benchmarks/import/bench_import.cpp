// Prints figures of the CSV imports: meters and meter sites parsed from a
// CSV file and saved through the importers, first into an empty kelm.db and
// then into one that already holds as many other records, beside plain
// sqlite3 inserts of the same rows (one prepared INSERT per table, one
// transaction) into copies of the same databases. The importers' kelm.db is
// the user's (LocalSearch::useSearchFile), on disk, with its search file and
// a builder open on it as the program keeps one, and holds 1 % more meters,
// serials "SAVE-S-...", saved through the program's saves before the
// imports. The sizes of the files are printed as the imports left them, and
// again once the builder tidied the search file after them.
//
// Then the import page's way with a large meter file: the preview and the
// save through the page's import worker, into the user's kelm.db (a new one
// with its search file and a builder) and into a kelm.db without a search
// file, while a 2 ms timer on the GUI thread measures the longest gap
// between its ticks and a one-row query of the GUI thread every 10 ms
// measures its longest wait on the database; beside it the same import on
// the GUI thread (the preview one table row per meter, then the importer's
// save), as the page did it before.
//
// Last, on the first user's kelm.db: the bare peer of the meters listing
// (BarePeer), its build time and size beside the search file's, and the
// meters' keystrokes ours beside the bare peer and the LIKE scan (LikePeer).
//
// bench_import [meters (100000)] [meter sites (20000)] [meters of the page's import (200000)] [--keep DIR]
// (--keep: the page import's kelm.db and search file copied to DIR)

#include "BenchArgs.h"
#include "ItemListing.h"
#include "MixedFill.h"
#include "OurSearch.h"
#include "PeerComparison.h"
#include "UserFile.h"
#include "database/search/LocalSearch.h"
#include "database/DatabaseHandle.h"
#include "database/SqlTemplate.h"
#include "import/TrennicDataImporter.h"
#include "import/VorelDataImporter.h"
#include "ui/database/browser/ImportPreview.h"
#include "ui/database/browser/ImportPreviewModel.h"
#include "ui/database/browser/ImportWorker.h"
#include "ui/database/u_CustomTableWidget.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

double perSecond(qint64 rows, qint64 ns)
{
    return ns > 0 ? double(rows) * 1e9 / double(ns) : 0.0;
}

class PlainInserter
{
public:
    explicit PlainInserter(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ok_ = false;
    }
    ~PlainInserter()
    {
        for (sqlite3_stmt* s : qAsConst(statements_))
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    PlainInserter(const PlainInserter&) = delete;
    PlainInserter& operator=(const PlainInserter&) = delete;

    bool ok() const { return ok_; }
    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            ok_ = false;
    }
    void insert(const I_DbMiniRecord& record) { insertRow(record.getTableName(), record.toKeyValue()); }
    void insert(const I_DbRecord& record) { insertRow(record.getTableName(), record.toKeyValue()); }

private:
    void insertRow(const QString& table, const KeyValues& row)
    {
        QString key = table;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            key += QLatin1Char(',') + it.key();
        sqlite3_stmt*& stmt = statements_[key];
        if (!stmt) {
            QStringList columns;
            QStringList marks;
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                columns.append(SqlTemplate::quoteIdentifier(it.key()));
                marks.append(QStringLiteral("?"));
            }
            const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(SqlTemplate::quoteIdentifier(table), columns.join(QLatin1Char(',')),
                                            marks.join(QLatin1Char(',')))
                                       .toUtf8();
            if (sqlite3_prepare_v2(db_, sql.constData(), sql.size(), &stmt, nullptr) != SQLITE_OK) {
                ok_ = false;
                return;
            }
        }
        int i = 0;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            const QByteArray text = it.value().toUtf8();
            sqlite3_bind_text(stmt, ++i, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            ok_ = false;
        sqlite3_reset(stmt);
    }

    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_;
    bool ok_ = true;
};

QString writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return QString();
    return path;
}

QByteArray metersCsv(const QString& prefix, int count)
{
    QByteArray csv("meterSerialNumber,meterForm,meterManufacturer,meterModel,meterNotes\n");
    for (int i = 0; i < count; ++i)
        csv += (prefix + QString::number(i)).toUtf8() + ",2S,Maker,Model X,\"bench, row\"\n";
    return csv;
}

QByteArray sitesCsv(const QString& prefix, int count)
{
    QByteArray csv("siteId,siteService,siteName,siteCity,meterSerialNumber,meterForm,ctASerial,ctAPriNoml,"
                   "ctBSerial,ctBPriNoml,ctCSerial,ctCPriNoml\n");
    for (int i = 0; i < count; ++i) {
        const QByteArray n = (prefix + QString::number(i)).toUtf8();
        csv += "ST" + n + ",\"4-Wire, Wye\",SITE" + n + ",Town,SM" + n + ",9S,CA" + n + ",200,CB" + n + ",200,CC"
               + n + ",200\n";
    }
    return csv;
}

struct Figures
{
    qint64 rows = 0;
    qint64 parseNs = 0;
    qint64 importNs = 0;
    qint64 plainNs = 0;
};

void print(const char* what, const Figures& f)
{
    std::printf("%s (%lld rows):\n", what, f.rows);
    std::printf("  parse + save through the importer: %10.0f rows/s (%lld ms, parse %lld ms)\n",
                perSecond(f.rows, f.importNs), f.importNs / 1000000, f.parseNs / 1000000);
    std::printf("  plain sqlite3 inserts:             %10.0f rows/s (%lld ms)\n", perSecond(f.rows, f.plainNs),
                f.plainNs / 1000000);
    std::printf("  importer / plain:                  %10.2f x\n",
                f.plainNs > 0 ? double(f.importNs) / double(f.plainNs) : 0.0);
}

bool runMeters(const QString& importDb, const QString& plainDb, const QString& csvPath, Figures& f)
{
    QElapsedTimer t;
    t.start();
    VorelDataImporter importer(importDb);
    const ErrorCodeString parsed = importer.getMetersFromCsv(csvPath);
    f.parseNs = t.nsecsElapsed();
    const ErrorCodeString saved = parsed.errorCode == 0 ? importer.save() : parsed;
    f.importNs = t.nsecsElapsed();
    if (saved.errorCode != 0 || !importer.getErrorList().isEmpty()) {
        std::printf("meter import failed: %s\n", qPrintable(saved.toString()));
        return false;
    }
    f.rows = importer.getMeters().size();
    PlainInserter plain(plainDb);
    t.restart();
    plain.exec("BEGIN");
    for (const Meter& m : importer.getMeters())
        plain.insert(m);
    plain.exec("COMMIT");
    f.plainNs = t.nsecsElapsed();
    return plain.ok();
}

bool runSites(const QString& importDb, const QString& plainDb, const QString& csvPath, Figures& f)
{
    QElapsedTimer t;
    t.start();
    TrennicDataImporter importer(importDb);
    const ErrorCodeString parsed = importer.getSiteMapsFromCsv(csvPath);
    f.parseNs = t.nsecsElapsed();
    const ErrorCodeString saved = parsed.errorCode == 0 ? importer.save() : parsed;
    f.importNs = t.nsecsElapsed();
    if (saved.errorCode != 0 || !importer.getErrorList().isEmpty()) {
        std::printf("meter site import failed: %s\n", qPrintable(saved.toString()));
        return false;
    }
    PlainInserter plain(plainDb);
    f.rows = 0;
    t.restart();
    plain.exec("BEGIN");
    for (const MeterStation& s : importer.getMeterStations()) {
        plain.insert(s);
        plain.insert(s.site);
        plain.insert(s.meter);
        f.rows += 3;
        for (int phase = 0; phase < 3; ++phase) {
            plain.insert(s.ct[phase]);
            for (const CtRatio& r : s.ct[phase].ctRatios)
                plain.insert(r);
            f.rows += 1 + s.ct[phase].ctRatios.size();
        }
    }
    plain.exec("COMMIT");
    f.plainNs = t.nsecsElapsed();
    return plain.ok();
}

// What the GUI thread sees of one page import.
struct PageImport
{
    qint64 previewMs = 0;
    qint64 saveMs = 0;
    qint64 longestStallMs = 0;
    qint64 previewStallMs = 0; // the longest of the preview
    double longestDbCallMs = -1; // -1: not measured
    int rows = 0;
    QString end;
};

// Measures the GUI thread while `run` goes: the longest gap of a 2 ms
// timer and, with `probe`, the longest one-row query every 10 ms.
class GuiWatch
{
public:
    explicit GuiWatch(DatabaseHandle* probe)
    {
        clock.start();
        QObject::connect(&ticker, &QTimer::timeout, [this] { tick(); });
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.start(2);
        if (probe) {
            QObject::connect(&prober, &QTimer::timeout, [this, probe] {
                QElapsedTimer call;
                call.start();
                KeyValueArray rows;
                probe->querySqlite3(QStringLiteral("SELECT 1"), &rows);
                longestCall = qMax(longestCall, call.nsecsElapsed() / 1e6);
            });
            prober.start(10);
        }
    }
    void tick()
    {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
    }
    static void waitFor(const std::function<bool()>& done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    double longestCall = -1;

private:
    QTimer ticker;
    QTimer prober;
};

// The preview, then the save: each begins with its function, which sets
// its flag when it has ended.
void measure(GuiWatch& watch, PageImport& out, const std::function<void(bool&)>& preview,
             const std::function<void(bool&)>& save)
{
    bool parsed = false;
    preview(parsed);
    GuiWatch::waitFor([&] { return parsed; });
    QCoreApplication::processEvents();
    out.previewMs = watch.clock.elapsed();
    watch.tick();
    out.previewStallMs = watch.longest;

    bool saved = false;
    const qint64 saveFrom = watch.clock.elapsed();
    save(saved);
    GuiWatch::waitFor([&] { return saved; });
    out.saveMs = watch.clock.elapsed() - saveFrom;
    watch.tick();
    out.longestStallMs = watch.longest;
    out.longestDbCallMs = watch.longestCall;
}

QString endText(const ErrorCodeString& result, const QStringList& lines, const ImportCounts& counts)
{
    return result.errorCode == 0 && lines.isEmpty() ? counts.text()
                                                    : result.toString() + QStringLiteral(" ") + counts.text();
}

PageImport throughWorker(const QString& dbPath, const QString& csvPath)
{
    PageImport out;
    KelmPreferences prefs;
    ImportPreviewModel model;
    model.setCaptions(ImportPreview::captions(QStringLiteral("Meters"), prefs));
    QTableView view;
    view.setModel(&model);
    view.resize(1200, 600);
    view.show();
    DatabaseHandle probe(dbPath);
    QObject context;
    ImportWorker* worker = new ImportWorker(dbPath);
    worker->startWorker(false);
    GuiWatch watch(&probe);
    measure(
        watch, out,
        [&](bool& parsed) {
            worker->parse(QStringLiteral("Meters"), csvPath, &context, [&](const ImportWorker::Parsed& p) {
                model.setRows(p.rows);
                out.rows = p.rows.size();
                if (p.result.errorCode != 0)
                    out.end = p.result.toString();
                parsed = true;
            });
        },
        [&](bool& saved) {
            worker->save(
                &context, [](int, int) {}, nullptr,
                [&](const ImportWorker::Saved& s) {
                    out.end = endText(s.result, s.lines, s.counts);
                    saved = true;
                });
        });
    worker->deleteLater();
    return out;
}

PageImport onGuiThread(const QString& dbPath, const QString& csvPath)
{
    PageImport out;
    KelmPreferences prefs;
    const QStringList captions = ImportPreview::captions(QStringLiteral("Meters"), prefs);
    u_CustomTableWidget table(QRect(0, 0, 1200, 600), nullptr);
    table.setColumnCount(captions.size());
    table.setColumnHeaders(captions);
    table.show();
    GuiWatch watch(nullptr);
    VorelDataImporter importer(dbPath);
    measure(
        watch, out,
        [&](bool& parsed) {
            QTimer::singleShot(0, [&] {
                const ErrorCodeString read = importer.getMetersFromCsv(csvPath);
                if (read.errorCode != 0)
                    out.end = read.toString();
                for (const Meter& m : importer.getMeters())
                    table.addRow(ImportPreview::cells(m));
                out.rows = table.rowCount();
                parsed = true;
            });
        },
        [&](bool& saved) {
            QTimer::singleShot(0, [&] {
                const ErrorCodeString result = importer.save();
                out.end = endText(result, importer.getErrorList(), importer.getCounts());
                saved = true;
            });
        });
    return out;
}

void print(const char* label, const PageImport& p)
{
    std::printf("  %-44s preview %6lld ms | save %6lld ms | longest GUI stall %6lld ms (preview %6lld ms) | longest "
                "GUI-thread database call %s | %d rows: %s\n",
                label, p.previewMs, p.saveMs, p.longestStallMs, p.previewStallMs,
                p.longestDbCallMs < 0 ? "     -" : qPrintable(QString::asprintf("%6.1f ms", p.longestDbCallMs)),
                p.rows, qPrintable(p.end));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    const QString keep = BenchArgs::takeValue(args, QStringLiteral("--keep"));
    const int meterCount = args.size() > 0 ? qMax(1, args.at(0).toInt()) : 100000;
    const int siteCount = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 20000;
    const int pageCount = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 200000;
    QTemporaryDir dir;
    QDir root(dir.path());
    if (!root.mkpath(QStringLiteral("user")) || !root.mkpath(QStringLiteral("worker"))
        || !root.mkpath(QStringLiteral("peers"))) {
        std::printf("cannot make the folders\n");
        return 1;
    }
    const QString importDb = root.filePath(QStringLiteral("user/kelm.db"));
    const QString plainDb = dir.filePath(QStringLiteral("plain.db"));
    UserFile user(importDb);
    if (!user.create() || !QFile::copy(importDb, plainDb) || !user.useSearchFile(false)
        || !MixedFill::saveMeters(user.db(), MixedFill::shareOf(meterCount))) {
        std::printf("cannot make the databases\n");
        return 1;
    }

    const QString metersA = writeFile(dir.filePath(QStringLiteral("metersA.csv")), metersCsv(QStringLiteral("A"), meterCount));
    const QString metersB = writeFile(dir.filePath(QStringLiteral("metersB.csv")), metersCsv(QStringLiteral("B"), meterCount));
    const QString sitesA = writeFile(dir.filePath(QStringLiteral("sitesA.csv")), sitesCsv(QStringLiteral("A"), siteCount));
    const QString sitesB = writeFile(dir.filePath(QStringLiteral("sitesB.csv")), sitesCsv(QStringLiteral("B"), siteCount));
    if (metersA.isEmpty() || metersB.isEmpty() || sitesA.isEmpty() || sitesB.isEmpty()) {
        std::printf("cannot write the CSV files\n");
        return 1;
    }

    Figures f;
    std::printf("%d meters, %d meter sites\n\n", meterCount, siteCount);
    if (!runMeters(importDb, plainDb, metersA, f))
        return 1;
    print("meters into an empty database", f);
    if (!runSites(importDb, plainDb, sitesA, f))
        return 1;
    print("meter sites into a database holding the meters", f);
    if (!runMeters(importDb, plainDb, metersB, f))
        return 1;
    print("meters into a filled database", f);
    if (!runSites(importDb, plainDb, sitesB, f))
        return 1;
    print("meter sites into a filled database", f);

    user.printSizes();
    std::printf("tidied by the builder once the saves paused, %.1f s later: ", user.waitTidied());
    user.printSizes();

    // The page's import, each run into its own empty database.
    const QString workerDb = root.filePath(QStringLiteral("worker/kelm.db"));
    const QString plainWorkerDb = dir.filePath(QStringLiteral("worker-plain.db"));
    const QString guiDb = dir.filePath(QStringLiteral("gui.db"));
    UserFile worker(workerDb);
    if (!worker.create() || !QFile::copy(workerDb, plainWorkerDb) || !QFile::copy(workerDb, guiDb)
        || !worker.useSearchFile(false)) {
        std::printf("cannot make the databases\n");
        return 1;
    }
    const QString pageCsv =
        writeFile(dir.filePath(QStringLiteral("page.csv")), metersCsv(QStringLiteral("P"), pageCount));
    if (pageCsv.isEmpty()) {
        std::printf("cannot write the CSV file\n");
        return 1;
    }
    std::printf("\nthe import page, %d meters into an empty database:\n", pageCount);
    print("through the import worker, user's file:", throughWorker(workerDb, pageCsv));
    worker.printSizes();
    std::printf("tidied by the builder once the saves paused, %.1f s later: ", worker.waitTidied());
    worker.printSizes();
    if (!keep.isEmpty()) {
        // The page's import's files, for a look at them afterwards.
        QDir().mkpath(keep);
        for (const QString& file : {workerDb, LocalSearch::searchFileOf(workerDb)}) {
            const QString copy = QDir(keep).filePath(QFileInfo(file).fileName());
            QFile::remove(copy);
            QFile::copy(file, copy);
        }
    }
    print("through the import worker, no search file:", throughWorker(plainWorkerDb, pageCsv));
    print("on the GUI thread (before), no search file:", onGuiThread(guiDb, pageCsv));

    std::printf("\nthe meters listing of the first user's file:\n");
    const Listing meters = ItemListing::of(QStringLiteral("Meters"));
    PeerComparison peers(importDb, root.filePath(QStringLiteral("peers")));
    // The search file was made empty, so its making is not set beside the peer's.
    if (!peers.add(meters, user.searchFileBytes()))
        return 1;
    OurSearch ours(importDb);
    peers.printKeystrokes(ours, meters, QStringList{QString()} + MixedFill::keystrokes(QStringLiteral("A12345"), true),
                          &ItemListing::patternOf);
    return 0;
}
