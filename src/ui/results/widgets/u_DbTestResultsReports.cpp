/*
 * Turns the selected results into PDF reports. A single result is read on the page's worker and
 * then opened in a modal report viewer, while several are written as one batch without a viewer
 * once the file is writable. A batch whose read was held is run again from the start.
 */
#include "ui/results/widgets/u_DbTestResults.h"

#include "reports/viewer/u_ReportViewer.h"
#include "database/DatabaseHandle.h"
#include "ui/results/widgets/ResultOpening.h"
#include "ui/results/widgets/ResultPdfReports.h"
#include "ui/shell/PromptService.h"
#include "ui_u_DbTestResults.h"

#include <QDebug>

namespace {

// Runs the report dialog on one result and its inventory record.
template <typename Result, typename Item>
void runViewer(const Result& result, const Item& item, const KelmPreferences& prefs, QWidget* parent)
{
    // One template serves the five pairs of result and inventory record. exec() blocks, so the
    // references stay valid for as long as the viewer is open.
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
        // The batch object is made anew on each run, so a repeat goes through all the keys and
        // starts with no failures noted.
        runOnceWritable([this, current, kind, keys] {
            ResultPdfReports batch(db, current, this);
            // True here means that the run is over, not that reports were written; it only
            // prevents a repeat.
            if (!batch.writeBatch(kind, keys))
                return true;
            // Asked before the failures are looked at, so that a held read leads to a repeat and
            // not to a warning.
            if (batch.heldRead())
                return false;
            if (batch.failedFiles().isEmpty())
                return true;
            // Two failures among five keys read "2 of 5 PDF reports could not be written:",
            // followed by one file on each line.
            PromptService::instance().showWarning(
                this, tr("Export Report Error"),
                tr("%1 of %2 PDF reports could not be written:\n").arg(batch.failedFiles().size()).arg(keys.size())
                    + batch.failedFiles().join(QLatin1Char('\n')));
            return true;
        });
        return;
    }

    const qint64 key = keys.first();
    const bool latest = current.useLatestRevisionsForReports;
    // The read runs on the worker, so it captures plain values and leaves the page and its widgets
    // alone.
    readResult([kind, key, latest](DatabaseHandle& handle) { return ResultOpening::forReport(handle, kind, key, latest); },
               [this](const ResultOpening& o) {
                   if (!o.logText.isEmpty())
                       qWarning().noquote() << o.logText;
                   // Fetched again, as the preferences may have changed while the read waited for
                   // the file.
                   const KelmPreferences_1_0_3 prefs = getKelmPreferences();
                   const ShownSequenceResult& r = o.records;
                   switch (o.shows) {
                   case ResultOpening::Shows::Meter:
                       runViewer(r.meterResult, r.meter, prefs, this);
                       break;
                   case ResultOpening::Shows::Site:
                       runViewer(r.siteResult, r.station, prefs, this);
                       break;
                   case ResultOpening::Shows::Ct:
                       runViewer(r.ctResult, r.ct, prefs, this);
                       break;
                   case ResultOpening::Shows::Vt:
                       runViewer(r.vtResult, r.vt, prefs, this);
                       break;
                   case ResultOpening::Shows::Evse:
                       runViewer(r.evseResult, r.charger, prefs, this);
                       break;
                   // A failed read arrives here as well, because readResult resets `shows`; no
                   // viewer opens then.
                   case ResultOpening::Shows::Nothing:
                       break;
                   }
               });
}
