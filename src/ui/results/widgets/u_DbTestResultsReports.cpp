#include "ui/results/widgets/u_DbTestResults.h"

#include "reports/viewer/u_ReportViewer.h"
#include "ui/results/widgets/ResultInventory.h"
#include "ui/results/widgets/ResultKind.h"
#include "ui/results/widgets/ResultPdfReports.h"
#include "ui/shell/PromptService.h"
#include "ui_u_DbTestResults.h"

#include <QDebug>

namespace {

// Runs the report dialog on one result and its inventory record.
template <typename Result, typename Item>
void runViewer(const Result& result, const Item& item, const KelmPreferences& prefs, QWidget* parent)
{
    u_ReportViewer viewer(result, item, prefs, parent);
    viewer.exec();
}

} // namespace

ReportOptions u_DbTestResults::getReportOptions(bool includeAfAlTable, const QString& logoPath,
                                                const QString& outputPath) const
{
    return ReportOptions(getKelmPreferences(), includeAfAlTable, logoPath, outputPath);
}

void u_DbTestResults::buildTrennicReportPdf(const MeterStationSequenceResult& result, const QString& logoPath,
                                            const QString& outputPath)
{
    ResultPdfReports(db, getKelmPreferences(), this).buildTrennicReportPdf(result, logoPath, outputPath);
}

void u_DbTestResults::createPdfReport()
{
    const QVector<qint64> keys = selectedKeys("void u_DbTestResults::createPdfReport()");
    if (keys.isEmpty())
        return;
    const QString kind = ui->cmbItem->currentText();
    const KelmPreferences_1_0_3 current = getKelmPreferences();
    if (keys.size() > 1) {
        ResultPdfReports batch(db, current, this);
        if (!batch.writeBatch(kind, keys) || batch.failedFiles().isEmpty())
            return;
        PromptService::instance().showWarning(
            this, tr("Export Report Error"),
            tr("%1 of %2 PDF reports could not be written:\n").arg(batch.failedFiles().size()).arg(keys.size())
                + batch.failedFiles().join(QLatin1Char('\n')));
        return;
    }

    ResultInventory inventory(db, current.useLatestRevisionsForReports);
    const qint64 key = keys.first();
    const auto openSite = [&](const MeterStationSequenceResult& site) {
        runViewer(site, inventory.stationOf(site), current, this);
    };
    if (kind == ResultKind::meters()) {
        const MeterSequenceResult r = db.getMeterSequenceResult(key);
        if (r.deviceModel.contains(QLatin1String("7281")) || r.deviceModel.contains(QLatin1String("Quibex")))
            openSite(db.getMeterStationSequenceResultWithMeterSequenceResultId(r.sequenceResultId));
        else
            runViewer(r, inventory.meterOf(r), current, this);
    } else if (kind == ResultKind::cts()) {
        const CtSequenceResult r = db.getCtSequenceResult(key);
        if (r.deviceModel.contains(QLatin1String("7281")))
            openSite(db.getMeterStationSequenceResultWithCtSequenceResultId(r.sequenceResultId));
        else
            runViewer(r, inventory.ctOf(r), current, this);
    } else if (kind == ResultKind::vts()) {
        const VtSequenceResult r = db.getVtSequenceResult(key);
        if (r.deviceModel.contains(QLatin1String("7281")))
            openSite(db.getMeterStationSequenceResultWithVtSequenceResultId(r.sequenceResultId));
        else
            runViewer(r, inventory.vtOf(r), current, this);
    } else if (kind == ResultKind::meterSites()) {
        openSite(db.getMeterStationSequenceResult(key));
    } else if (kind == ResultKind::evseChargers()) {
        const EvseSequenceResult r = db.getEvseSequenceResult(key);
        runViewer(r, inventory.chargerOf(r), current, this);
    } else {
        qWarning() << "Unsupported sequence result";
    }
}
