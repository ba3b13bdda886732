/*
 * Writes one PDF for each selected result into the export folder. writeBatch() resets the batch
 * state, picks the writer for the kind and runs it key by key; each writer loads the result and
 * its item, takes a fresh path, lets the report creator of the instrument print and records the
 * path as written or failed. Results of site instruments are passed on to the site report. After
 * each key the batch checks whether the database was held meanwhile, and if so drops its files and
 * stops.
 */
#include "ui/results/widgets/ResultPdfReports.h"

#include "core/SanitizeFileName.h"
#include "database/DatabaseHandle.h"
#include "reports/DallixReportCreator.h"
#include "reports/FennickReportCreator.h"
#include "reports/Ombrel3ReportCreator.h"
#include "reports/TrennicReportSequence.h"
#include "reports/VorelReportCreator.h"
#include "ui/results/widgets/ResultInventory.h"
#include "ui/results/widgets/ResultKind.h"
#include "ui/shell/PromptService.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

ResultPdfReports::ResultPdfReports(DatabaseHandle& db, const KelmPreferences& prefs, QWidget* parent)
    : db(db)
    , prefs(prefs)
    , parent(parent)
    , clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

// The clock must be callable, as nextPath() calls it without a test. A fixed clock still yields
// distinct file names.
void ResultPdfReports::setClock(std::function<qint64()> c)
{
    clock = std::move(c);
}

// Only the file name is sanitized, not the folder. Parts "A1", "B" and "7" make "A1-B-7.pdf"
// before sanitizing.
QString ResultPdfReports::filePath(const QString& exportPath, const QStringList& parts)
{
    return QDir(exportPath).filePath(sanitizeFileName(parts.join(QLatin1Char('-')) + QStringLiteral(".pdf")));
}

// The day is that of the local time zone, so it can differ from the day in UTC. An invalid time
// gives an empty text.
QString ResultPdfReports::dateText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// After stamp 999, a clock standing at 1000 gives 1000, 1001, 1002. The stamps also keep rising if
// the clock is set back, so two results with the same serial and day do not share a path.
QString ResultPdfReports::nextPath(QStringList parts)
{
    // A new stamp for every file, also within one millisecond.
    lastStamp = qMax(clock(), lastStamp + 1);
    parts << QString::number(lastStamp);
    return filePath(prefs.exportPath, parts);
}

ReportOptions ResultPdfReports::getReportOptions(bool includeAfAlTable, const QString& logo,
                                                 const QString& outputPath) const
{
    return ReportOptions(prefs, includeAfAlTable, logo, outputPath);
}

// Failed paths are kept as well, so that dropWhenHeld() can remove what a failed print may have
// left behind.
void ResultPdfReports::finish(const QString& path, bool ok)
{
    (ok ? written : failed).append(path);
    if (!ok)
        qWarning().noquote() << "ResultPdfReports: could not write" << path;
}

// A changed heldAnswers() means that some read since the start of the batch met a held file, so a
// report may have been made from incomplete records. The whole batch is dropped, including files
// finished earlier, and `held` tells the caller why both lists are empty.
bool ResultPdfReports::dropWhenHeld()
{
    if (db.heldAnswers() == heldAtStart)
        return false;
    for (const QString& path : written + failed)
        QFile::remove(path);
    written.clear();
    failed.clear();
    held = true;
    return true;
}

// The return value says only whether the kind is supported. A batch with failed files or one
// dropped as held also returns true; read the lists and `held` for the outcome.
bool ResultPdfReports::writeBatch(const QString& kind, const QVector<qint64>& keys)
{
    written.clear();
    failed.clear();
    held = false;
    // Taken before the first read, or a hold during that read would go unnoticed.
    heldAtStart = db.heldAnswers();
    logoPath = ReportOptions::findUserLogoPath();
    using Writer = void (ResultPdfReports::*)(qint64);
    Writer writer = nullptr;
    if (kind == ResultKind::meters())
        writer = &ResultPdfReports::writeMeter;
    else if (kind == ResultKind::cts())
        writer = &ResultPdfReports::writeCt;
    else if (kind == ResultKind::vts())
        writer = &ResultPdfReports::writeVt;
    else if (kind == ResultKind::evseChargers())
        writer = &ResultPdfReports::writeEvse;
    // Sites have their own loop because writeSite() takes the loaded record, not a key, and so
    // does not fit the Writer pointer.
    if (kind == ResultKind::meterSites()) {
        for (qint64 key : keys) {
            writeSite(db.getMeterStationSequenceResult(key));
            if (dropWhenHeld())
                break;
        }
        return true;
    }
    if (!writer) {
        qWarning() << "Unsupported sequence result";
        return false;
    }
    for (qint64 key : keys) {
        (this->*writer)(key);
        if (dropWhenHeld())
            break;
    }
    return true;
}

void ResultPdfReports::writeMeter(qint64 key)
{
    const MeterSequenceResult result = db.getMeterSequenceResult(key);
    // The linked site report replaces the meter report. Two selected meter results of one site
    // visit each write that report, under different stamps.
    if (result.deviceModel.contains(QLatin1String("7281")) || result.deviceModel.contains(QLatin1String("Quibex"))) {
        writeSite(db.getMeterStationSequenceResultWithMeterSequenceResultId(result.sequenceResultId));
        return;
    }
    const Meter meter = ResultInventory(db, prefs.useLatestRevisionsForReports).meterOf(result);
    const QString path = nextPath({meter.meterSerial, dateText(result.startTime)});
    VorelReportCreator creator(getReportOptions(false, logoPath, path), result, meter);
    creator.printReportToPdf();
    finish(path, creator.ok());
}

void ResultPdfReports::writeCt(qint64 key)
{
    const CtSequenceResult result = db.getCtSequenceResult(key);
    if (result.deviceModel.contains(QLatin1String("7281"))) {
        writeSite(db.getMeterStationSequenceResultWithCtSequenceResultId(result.sequenceResultId));
        return;
    }
    const Ct ct = ResultInventory(db, prefs.useLatestRevisionsForReports).ctOf(result);
    const QString path = nextPath({result.ctSerial, dateText(result.startTime)});
    const ReportOptions options = getReportOptions(false, logoPath, path);
    bool ok = false;
    // Two unrelated creator types print here, so ok is taken from each before it goes out of
    // scope.
    if (result.deviceModel.contains(QLatin1String("ombrel3"), Qt::CaseInsensitive)) {
        Ombrel3ReportCreator creator(options, result, ct);
        creator.printReport();
        ok = creator.ok();
    } else {
        FennickReportCreator creator(options, result, ct);
        creator.printReport();
        ok = creator.ok();
    }
    finish(path, ok);
}

void ResultPdfReports::writeVt(qint64 key)
{
    const VtSequenceResult result = db.getVtSequenceResult(key);
    if (result.deviceModel.contains(QLatin1String("7281"))) {
        writeSite(db.getMeterStationSequenceResultWithVtSequenceResultId(result.sequenceResultId));
        return;
    }
    const Vt vt = ResultInventory(db, prefs.useLatestRevisionsForReports).vtOf(result);
    const QString path = nextPath({result.vtSerial, dateText(result.startTime)});
    const ReportOptions options = getReportOptions(false, logoPath, path);
    bool ok = false;
    // The same two creators as for CTs, here built from the VT result and its VT.
    if (result.deviceModel.contains(QLatin1String("ombrel3"), Qt::CaseInsensitive)) {
        Ombrel3ReportCreator creator(options, result, vt);
        creator.printReport();
        ok = creator.ok();
    } else {
        FennickReportCreator creator(options, result, vt);
        creator.printReport();
        ok = creator.ok();
    }
    finish(path, ok);
}

void ResultPdfReports::writeSite(const MeterStationSequenceResult& site)
{
    const QString path = nextPath({site.meterStationId, dateText(site.startTime)});
    finish(path, buildTrennicReportPdf(site, logoPath, path));
}

// The port name is part of the file name, so results from different ports of one charger can be
// told apart.
void ResultPdfReports::writeEvse(qint64 key)
{
    const EvseSequenceResult result = db.getEvseSequenceResult(key);
    const EvseCharger charger = ResultInventory(db, prefs.useLatestRevisionsForReports).chargerOf(result);
    const QString path = nextPath({charger.chargerSerial, result.evsePortName, dateText(result.startTime)});
    DallixReportCreator creator(getReportOptions(false, logoPath, path), charger, result);
    creator.printReport();
    finish(path, creator.ok());
}

// Returns the result of runPositioned(), which writeSite() records as written or failed. The
// station and the admittance history are read before the run starts; the callback only reports the
// steps that went wrong.
bool ResultPdfReports::buildTrennicReportPdf(const MeterStationSequenceResult& result, const QString& logo,
                                             const QString& outputPath)
{
    const MeterStation station = ResultInventory(db, prefs.useLatestRevisionsForReports).stationOf(result);
    const KeyValueArray history = TrennicReportSequence::admittanceHistory(db, result);
    return TrennicReportSequence::runPositioned(
        getReportOptions(false, logo, outputPath), result, station, TrennicReportSequence::resultsPageConditions(result),
        history,
        [&](TrennicReportSequence::Step step, const QString& message, const ErrorCodeString& error,
            const QString& position) {
            using Step = TrennicReportSequence::Step;
            switch (step) {
            case Step::InfoPage:
            case Step::SiteMeasurements:
            case Step::AsFoundAsLeft:
                qWarning().noquote() << message + outputPath + QStringLiteral(". ") + error.toString();
                break;
            case Step::HarmonicsLinear:
            case Step::HarmonicsLog: qWarning().noquote() << message + error.toString(); break;
            case Step::CtVerification:
            case Step::VtVerification:
                // Errors in the CT and VT verification steps are shown to the user; those of the
                // other steps go to the log alone.
                PromptService::instance().showWarning(
                    parent, QCoreApplication::translate("u_DbTestResults", "Export Report Error"),
                    message + position + error.toString());
                break;
            default: qWarning().noquote() << message + position + error.toString(); break;
            }
        });
}
