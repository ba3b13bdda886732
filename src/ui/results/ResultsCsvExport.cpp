/*
 * Turns the selected test results into CSV files and reports the outcome to the user. For each
 * key, load reads the result, lets ResultCsvRoute choose between the result's own layout and that
 * of its site visit, and returns the rows with the details for the file name. createCSVFiles adds
 * the rows to a shared line buffer and writes it out, after each key or once after the last. The
 * list of written files also serves to undo the export when a database read was held.
 */
#include "ui/results/ResultsCsvExport.h"

#include "core/SanitizeFileName.h"
#include "database/DatabaseHandle.h"
#include "ui/results/ResultCsvFile.h"
#include "ui/results/ResultCsvRoute.h"
#include "ui/results/ResultCsvRows.h"
#include "ui/results/ResultTitles.h"
#include "ui/shell/PromptService.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char kSignature[] = "void u_DbTestResults::createCSVFiles(int)";

QString tr(const char* text)
{
    return QCoreApplication::translate("u_DbTestResults", text);
}

} // namespace

// The preferences are copied, so a later change to the caller's object does not affect this
// exporter. The database is kept by reference and has to outlive it.
ResultsCsvExport::ResultsCsvExport(DatabaseHandle& db, const KelmPreferences_1_0_1& preferences, QWidget* parent)
    : db(db)
    , preferences(preferences)
    , parent(parent)
    , clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void ResultsCsvExport::setClock(std::function<qint64()> msClock)
{
    clock = std::move(msClock);
}

KeyValueArray ResultsCsvExport::buildMeterCsvRows(qint64 recordKey)
{
    const MeterSequenceResult result = db.getMeterSequenceResult(recordKey);
    return ResultCsvRows::buildMeterCsvRows(result, db.getMeter(result.meterSerial));
}

KeyValueArray ResultsCsvExport::buildEvseCsvRows(qint64 recordKey)
{
    const EvseSequenceResult result = db.getEvseSequenceResult(recordKey);
    if (result.recordKey == 0)
        return KeyValueArray();
    return ResultCsvRows::buildEvseCsvRows(result, db.getEvseCharger(result.evseChargerSerial));
}

KeyValueArray ResultsCsvExport::buildVtCsvRows(qint64 recordKey)
{
    const VtSequenceResult result = db.getVtSequenceResult(recordKey);
    return ResultCsvRows::buildVtCsvRows(result, db.getVt(result.vtSerial), ResultCsvVariant::Page);
}

KeyValueArray ResultsCsvExport::buildCtCsvRows(qint64 recordKey)
{
    const CtSequenceResult result = db.getCtSequenceResult(recordKey);
    return ResultCsvRows::buildCtCsvRows(result, db.getCt(result.ctSerial), ResultCsvVariant::Page);
}

KeyValueArray ResultsCsvExport::buildMeterSiteCsvRows(qint64 recordKey)
{
    return siteRows(db.getMeterStationSequenceResult(recordKey));
}

KeyValueArray ResultsCsvExport::siteRows(const MeterStationSequenceResult& result)
{
    ResultCsvRows::SiteOptions options;
    options.variant = ResultCsvVariant::Page;
    options.ctBySerial = [this](const QString& serial) { return db.getCt(serial); };
    return ResultCsvRows::buildMeterSiteCsvRows(result, db.getMeterStation(result.meterStationId, false), options);
}

// The file is named after the site and takes device and start time from the visit, not from the
// meter, CT or VT result that led here. ctLayout stays false, which matters for the blank lines in
// createCSVFiles.
void ResultsCsvExport::fillFromSite(Source& source, const MeterStationSequenceResult& site, int deviceType)
{
    source.rows = siteRows(site);
    source.deviceType = deviceType;
    source.item = site.meterStationId;
    source.deviceModel = site.deviceModel;
    source.deviceSerial = site.deviceSerial;
    source.startTime = site.startTime;
}

ResultsCsvExport::Source ResultsCsvExport::load(const QString& kind, qint64 key)
{
    Source source;
    auto fill = [&source](const auto& result, const QString& item) {
        source.item = item;
        source.deviceModel = result.deviceModel;
        source.deviceSerial = result.deviceSerial;
        source.startTime = result.startTime;
    };
    if (kind == QLatin1String("Meters")) {
        const MeterSequenceResult result = db.getMeterSequenceResult(key);
        const ResultCsvRoute route = ResultCsvRoute::route(kind, result.deviceModel);
        // A site layout means that the selected meter result belongs to a visit, so the visit is
        // looked up through the result's id and exported as a whole.
        if (route.layout == ResultCsvRoute::SiteLayout) {
            fillFromSite(source, db.getMeterStationSequenceResultWithMeterSequenceResultId(result.sequenceResultId),
                         route.deviceType);
        } else {
            source.rows = ResultCsvRows::buildMeterCsvRows(result, db.getMeter(result.meterSerial));
            source.deviceType = route.deviceType;
            fill(result, result.meterSerial);
        }
    } else if (kind == QLatin1String("Cts")) {
        const CtSequenceResult result = db.getCtSequenceResult(key);
        const ResultCsvRoute route = ResultCsvRoute::route(kind, result.deviceModel);
        if (route.layout == ResultCsvRoute::SiteLayout) {
            fillFromSite(source, db.getMeterStationSequenceResultWithCtSequenceResultId(result.sequenceResultId),
                         route.deviceType);
        } else {
            source.rows = ResultCsvRows::buildCtCsvRows(result, db.getCt(result.ctSerial), ResultCsvVariant::Page);
            source.deviceType = route.deviceType;
            source.ctLayout = true;
            fill(result, result.ctSerial);
        }
    } else if (kind == QLatin1String("Vts")) {
        const VtSequenceResult result = db.getVtSequenceResult(key);
        const ResultCsvRoute route = ResultCsvRoute::route(kind, result.deviceModel);
        if (route.layout == ResultCsvRoute::SiteLayout) {
            fillFromSite(source, db.getMeterStationSequenceResultWithVtSequenceResultId(result.sequenceResultId),
                         route.deviceType);
        } else {
            source.rows = ResultCsvRows::buildVtCsvRows(result, db.getVt(result.vtSerial), ResultCsvVariant::Page);
            source.deviceType = route.deviceType;
            fill(result, result.vtSerial);
        }
    } else if (kind == QLatin1String("Meter Sites")) {
        const MeterStationSequenceResult result = db.getMeterStationSequenceResult(key);
        fillFromSite(source, result, ResultCsvRoute::route(kind, result.deviceModel).deviceType);
    } else {
        // A kind not named above is read as a charger result, so unknown kinds have to be refused
        // before this point, as createCSVFiles does with its route check.
        const EvseSequenceResult result = db.getEvseSequenceResult(key);
        source.rows = result.recordKey == 0
            ? KeyValueArray()
            : ResultCsvRows::buildEvseCsvRows(result, db.getEvseCharger(result.evseChargerSerial));
        source.deviceType = ResultCsvRoute::route(kind, result.deviceModel).deviceType;
        fill(result, result.evseChargerSerial);
    }
    return source;
}

// Takes the first free name: for "S-7" it tries S-7.csv, then S-7-2.csv, then S-7-3.csv, passing
// over paths that exist on disk or were written in this run. The closing comparison of folders
// yields an empty path if the name led elsewhere, which createCSVFiles reports as error 3.
QString ResultsCsvExport::filePath(const QString& name)
{
    const QDir folder(QDir::cleanPath(QFileInfo(preferences.exportPath).absoluteFilePath()));
    const QString safe = sanitizeFileName(name);
    QString path = folder.filePath(safe + QStringLiteral(".csv"));
    for (int n = 2; written.contains(path) || QFileInfo::exists(path); ++n)
        path = folder.filePath(safe + QStringLiteral("-%1.csv").arg(n));
    if (QFileInfo(path).absolutePath() != folder.absolutePath())
        return QString();
    return path;
}

ErrorCodeString ResultsCsvExport::createCSVFiles(const QString& kind, const QVector<qint64>& keys, int mode)
{
    written.clear();
    held = false;
    // The held-read count is compared with this starting value later, so reads held before this
    // export do not count against it.
    const int heldAtStart = db.heldAnswers();
    if (keys.isEmpty()) {
        qWarning().noquote() << kSignature << "Failed to obtain recordKey";
        return ErrorCodeString();
    }
    QDir().mkpath(preferences.exportPath);
    // An empty device model is enough here, as only the kind is being checked; the real model is
    // routed in load.
    if (ResultCsvRoute::route(kind, QString()).layout == ResultCsvRoute::None) {
        qWarning().noquote() << kSignature << "Unsupported sequence result";
        return ErrorCodeString();
    }

    const bool unified = mode == 1 || mode == 2;
    ErrorCodeString error;
    for (const qint64 key : keys) {
        // With mode 1 and keys 4, 7 and 9, key 4 clears the buffer, 4 and 7 ask for a blank after
        // them, and only 9 triggers the write. In mode 0 each key clears the buffer, asks for no
        // blank and writes its own file.
        const bool clearFirst = !unified || key == keys.first();
        bool blankAfter = unified && key != keys.last();
        const bool writeNow = !unified || key == keys.last();

        const Source source = load(kind, key);
        QStringList titles;
        ResultTitles::pageTitlesFor(kind, source.deviceType, titles);
        if (mode == 2) {
            // In one-line mode, CT results in their own layout follow each other without a blank;
            // those routed to a site visit keep it.
            if (kind == QLatin1String("Cts") && source.ctLayout)
                blankAfter = false;
            lines.buildCsvOneLine(source.rows, titles, preferences, clearFirst, blankAfter);
        } else {
            lines.buildCsv(source.rows, titles, preferences, clearFirst, blankAfter);
        }
        if (!writeNow)
            continue;
        // This has to come before the write, since a held read may have left the rows incomplete.
        // Files from earlier keys of this run are removed too, and no prompt is shown; the caller
        // learns of it from the returned error and heldRead().
        if (db.heldAnswers() != heldAtStart) {
            for (const QString& path : qAsConst(written))
                QFile::remove(path);
            written.clear();
            held = true;
            return ErrorCodeString(1005, QStringLiteral("database is locked: another program holds it"));
        }

        // The date is in local time. In a grouped file the model, serial and date are those of the
        // last key, as the name is made only when that key is reached.
        const QString date = source.startTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
        const QString ms = QString::number(clock());
        const QStringList parts = unified ? QStringList{source.deviceModel, source.deviceSerial, date, ms}
                                          : QStringList{source.item, date, ms};
        const QString path = filePath(parts.join(QLatin1Char('-')));
        error = path.isEmpty() ? ErrorCodeString(3, tr("Failed to open created export file."))
                               : ResultCsvFile::write(path, lines.lines());
        // Stops at the first failed write. Files finished before it stay on disk and in the
        // written list, unlike after a held read.
        if (!error.isOk())
            break;
        written.append(path);
    }

    if (!error.isOk()) {
        PromptService::instance().showWarning(parent, tr("Export Failed"),
                                              tr("Failed to export csv file(s):\n") + error.errorString);
        return error;
    }
    // The count is of selected results, not of files: three keys in mode 1 are reported as 3
    // sequence results although one file was written.
    const QString word = keys.size() < 2 ? tr("sequence result") : tr("sequence results");
    PromptService::instance().showMessage(parent, tr("Export ") + word,
                                          QString::number(keys.size()) + QLatin1Char(' ') + word + tr(" exported to ")
                                              + preferences.exportPath);
    return error;
}
