/*
 * Runs CSV imports away from the requesting thread. parse() and save() queue their work on this
 * object, where runParse() and runSave() do it and post the outcome back. The importers kept from
 * a parse are the only link to the next save, which gets no kind or path; queued calls run in
 * order, so a save requested after a parse finds its data. cancel() bypasses the queue, where it
 * would wait behind the very save it is meant to stop, and acts through a shared ImportControl.
 */
#include "ui/database/browser/ImportWorker.h"

#include "database/HeldFileWait.h"
#include "import/DallixDataImporter.h"
#include "import/FennickDataImporter.h"
#include "import/ImportControl.h"
#include "import/TrennicDataImporter.h"
#include "import/VorelDataImporter.h"
#include "ui/database/browser/ImportPreview.h"

#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>

#include <optional>

// Holds what the last parse read. runParse() makes a new one each time and fills at most one of
// the four importers; runSave() picks the one that has a value.
struct ImportWorker::Importers
{
    QString kind;
    std::optional<VorelDataImporter> meters;
    std::optional<FennickDataImporter> transformers;
    std::optional<TrennicDataImporter> sites;
    std::optional<DallixDataImporter> chargers;
};

namespace {

QString userDbPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}

template <typename Records>
QVector<QStringList> previewOf(const Records& records)
{
    QVector<QStringList> rows;
    rows.reserve(records.size());
    for (const auto& record : records)
        rows.append(ImportPreview::cells(record));
    return rows;
}

} // namespace

ImportWorker::ImportWorker(const QString& dbPath)
    : ThreadedWorker(QStringLiteral("ImportWorker")), dbPath(dbPath.isEmpty() ? userDbPath() : dbPath)
{
}

// Defined here because deleting the Importers needs its full definition, which exists only in this
// source.
ImportWorker::~ImportWorker() = default;

void ImportWorker::parse(const QString& kind, const QString& path, QObject* receiver, std::function<void(Parsed)> done)
{
    QMetaObject::invokeMethod(
        this,
        [this, kind, path, receiver, done] {
            const Parsed parsed = runParse(kind, path);
            post(receiver, [done, parsed] { done(parsed); });
        },
        Qt::QueuedConnection);
}

// progress and waits may be empty and are then skipped, but done is called untested and must hold
// a function.
void ImportWorker::save(QObject* receiver, std::function<void(int, int)> progress, std::function<void(bool)> waits,
                        std::function<void(Saved)> done)
{
    running = std::make_shared<ImportControl>();
    // The queued job shares ownership, so the control outlives a later save() that replaces
    // running. Made before the job is queued, it also gives cancel() something to act on while the
    // save still waits its turn.
    const std::shared_ptr<ImportControl> control = running;
    control->onProgress = [this, receiver, progress](int doneItems, int total) {
        if (progress)
            post(receiver, [progress, doneItems, total] { progress(doneItems, total); });
        if (batchHook)
            batchHook(doneItems);
    };
    control->onWaiting = [this, receiver, waits](bool on) {
        if (waits)
            post(receiver, [waits, on] { waits(on); });
    };
    QMetaObject::invokeMethod(
        this,
        [this, control, receiver, done] {
            const Saved saved = runSave(*control);
            post(receiver, [done, saved] { done(saved); });
        },
        Qt::QueuedConnection);
}

void ImportWorker::cancel()
{
    if (running)
        running->cancel();
}

ImportWorker::Parsed ImportWorker::runParse(const QString& kind, const QString& path)
{
    // Drops whatever an earlier parse read, even if this kind proves unsupported. A save after
    // that finds no importer filled and answers with code 3.
    importers = std::make_unique<Importers>();
    importers->kind = kind;
    Parsed out;
    QVector<QPair<QString, QString>> defaulted;
    if (kind == QLatin1String("Meters")) {
        VorelDataImporter& importer = importers->meters.emplace(dbPath);
        out.result = importer.getMetersFromCsv(path);
        out.rows = previewOf(importer.getMeters());
        if (!importer.getFormDefaults().isEmpty())
            out.report = ImportPreview::defaultsReport(importer.getFormDefaults());
    } else if (kind == QLatin1String("Cts") || kind == QLatin1String("Vts")) {
        const bool isCt = kind == QLatin1String("Cts");
        FennickDataImporter& importer = importers->transformers.emplace(isCt, dbPath);
        out.result = importer.getTransformersFromCsv(path);
        out.rows = isCt ? previewOf(importer.getCts()) : previewOf(importer.getVts());
        defaulted = importer.getAssignedDefaults();
    } else if (kind == QLatin1String("Meter Sites")) {
        TrennicDataImporter& importer = importers->sites.emplace(dbPath);
        out.result = importer.getSiteMapsFromCsv(path);
        out.rows = previewOf(importer.getMeterStations());
        defaulted = importer.getAssignedDefaults();
    } else if (kind == QLatin1String("EVSE Chargers")) {
        DallixDataImporter& importer = importers->chargers.emplace(dbPath);
        out.result = importer.getSiteMapsFromCsv(path);
        out.rows = previewOf(importer.getChargers());
        defaulted = importer.getAssignedDefaults();
    } else {
        out.result = ErrorCodeString(3, QStringLiteral("Unsupported import object"));
    }
    if (out.report.isEmpty() && !defaulted.isEmpty())
        out.report = ImportPreview::defaultsReport(defaulted);
    return out;
}

ImportWorker::Saved ImportWorker::runSave(ImportControl& control)
{
    Saved out;
    DatabaseHandle probe(dbPath);
    const auto take = [&out, &control, &probe](auto& importer) {
        // Items saved by tries before the last, which it found stored.
        int savedBefore = 0;
        for (;;) {
            // The count is compared across the save: unchanged means this try met no held file, so
            // its outcome stands. A cancel ends the loop either way.
            const int held = importer.heldAnswers();
            out.result = importer.save(&control);
            out.lines = importer.getErrorList();
            out.counts = importer.getCounts();
            if (importer.heldAnswers() == held || out.counts.cancelled)
                break;
            // Another program held the file: the batch that met it wrote
            // nothing, and the save runs again, from its reads, once the
            // file is free.
            ErrorCodeString failure;
            const HeldFileWait::End end = HeldFileWait::untilWritable(
                probe, [&control] { return control.cancelRequested(); }, control.onWaiting, 0, &failure);
            if (end == HeldFileWait::End::Cancelled) {
                // A cancelled wait is reported as a cancel and not as an error, so the result and
                // lines of the held try are dropped. Its counts stay, since they tell what was
                // saved before the hold.
                out.result = ErrorCodeString();
                out.lines.clear();
                out.counts.cancelled = true;
                break;
            }
            if (end != HeldFileWait::End::Free) {
                out.result = failure;
                break;
            }
            savedBefore += out.counts.saved;
        }
        // If the first try saves 40 items before the hold and the second reports 60 saved and 45
        // already stored, those 40 are among the 45. The totals become 100 saved and 5 already
        // stored.
        out.counts.saved += savedBefore;
        out.counts.alreadyStored = qMax(0, out.counts.alreadyStored - savedBefore);
    };
    if (!importers)
        out.result = ErrorCodeString(3, QStringLiteral("Nothing read to save"));
    else if (importers->meters)
        take(*importers->meters);
    else if (importers->transformers)
        take(*importers->transformers);
    else if (importers->sites)
        take(*importers->sites);
    else if (importers->chargers)
        take(*importers->chargers);
    else
        out.result = ErrorCodeString(3, QStringLiteral("Nothing read to save"));
    return out;
}
