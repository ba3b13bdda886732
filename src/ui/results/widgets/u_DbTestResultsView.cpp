#include "ui/results/widgets/u_DbTestResults.h"

#include "ui/database/u_DatabaseTable.h"
#include "ui/results/widgets/ResultInventory.h"
#include "ui/results/widgets/ResultKind.h"
#include "ui/results/widgets/u_ViewSequenceResultPopup.h"
#include "ui/shell/PromptService.h"
#include "ui_u_DbTestResults.h"

#include <QDebug>

namespace {

bool has(const QString& model, const char* word)
{
    return model.contains(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

void u_DbTestResults::rowDblClicked(KeyValues)
{
    const QModelIndex current = resultsTable->currentIndex();
    resultsTable->clearSelection();
    resultsTable->setCurrentIndex(current);
    viewSequenceResult();
}

void u_DbTestResults::viewSequenceResult()
{
    const QVector<qint64> keys = selectedKeys("void u_DbTestResults::viewSequenceResult()");
    if (keys.isEmpty())
        return;
    const qint64 key = keys.first();
    const QString kind = ui->cmbItem->currentText();
    const KelmPreferences_1_0_3 current = getKelmPreferences();
    ResultInventory inventory(db, current.useLatestRevisionsForReports);
    const auto fail = [this](const QString& text) { PromptService::instance().showWarning(this, tr("KELM"), text); };
    bool shown = false;
    const auto run = [&](u_ViewSequenceResultPopup& popup) {
        popup.exec();
        shown = true;
    };
    const auto openSite = [&](const MeterStationSequenceResult& found, const QString& failText) {
        MeterStationSequenceResult site = db.getMeterStationSequenceResult(found.recordKey);
        if (site.recordKey == 0)
            site = found;
        const MeterStation station = db.getMeterStation(site.meterStationId, false);
        if (station.meterStationId.isEmpty()) {
            fail(failText);
            return;
        }
        u_ViewSequenceResultPopup popup(site, station, current, this);
        run(popup);
    };
    const auto siteFound = [](const MeterStationSequenceResult& s) {
        return s.recordKey != 0 && !s.meterStationId.isEmpty();
    };

    if (kind == ResultKind::meters()) {
        const MeterSequenceResult r = db.getMeterSequenceResult(key);
        if (r.recordKey == 0) {
            fail(tr("Failed to open sequence result.\nCould not load Meter Sequence Result."));
            return;
        }
        if (has(r.deviceModel, "7281") || has(r.deviceModel, "Quibex")) {
            const MeterStationSequenceResult site =
                db.getMeterStationSequenceResultWithMeterSequenceResultId(r.sequenceResultId);
            if (siteFound(site)) {
                openSite(site, tr("Failed to open sequence result.\nCould not resolve Meter Station for the resolved "
                                  "Meter Station Sequence Result."));
                return;
            }
            if (has(r.deviceModel, "7281")) {
                fail(tr("Failed to open sequence result.\nCould not resolve Meter Station Sequence Result for this "
                        "Meter Sequence Result."));
                return;
            }
        }
        const Meter meter = inventory.meterOf(r);
        if (meter.meterSerial.isEmpty()) {
            fail(tr("Failed to open sequence result.\nCould not resolve Meter for this Meter Sequence Result."));
            return;
        }
        u_ViewSequenceResultPopup popup(r, meter, current, this);
        run(popup);
    } else if (kind == ResultKind::cts() || kind == ResultKind::vts()) {
        const bool ct = kind == ResultKind::cts();
        const QString item = ct ? QStringLiteral("CT") : QStringLiteral("VT");
        const CtSequenceResult ctResult = ct ? db.getCtSequenceResult(key) : CtSequenceResult();
        const VtSequenceResult vtResult = ct ? VtSequenceResult() : db.getVtSequenceResult(key);
        const qint64 loaded = ct ? ctResult.recordKey : vtResult.recordKey;
        const QString model = ct ? ctResult.deviceModel : vtResult.deviceModel;
        if (loaded == 0) {
            fail(tr("Failed to open %1 sequence result.\nCould not load %1 Sequence Result.").arg(item));
            return;
        }
        if (has(model, "Quibex")) {
            fail(tr("This Quibex result does not include %1 data.").arg(item));
            return;
        }
        const Ct ctItem = ct ? inventory.ctOf(ctResult) : Ct();
        const Vt vtItem = ct ? Vt() : inventory.vtOf(vtResult);
        if ((ct ? ctItem.recordKey : vtItem.recordKey) == 0) {
            fail(tr("Failed to open %1 sequence result.\nCould not resolve %1 for this %1 Sequence Result.").arg(item));
            return;
        }
        const auto openItem = [&](int mode) {
            if (ct) {
                u_ViewSequenceResultPopup popup(ctResult, ctItem, mode, current, this);
                run(popup);
            } else {
                u_ViewSequenceResultPopup popup(vtResult, vtItem, mode, current, this);
                run(popup);
            }
        };
        if (has(model, "ombrel3")) {
            openItem(5);
        } else if (!has(model, "7281")) {
            openItem(1);
        } else {
            const MeterStationSequenceResult site =
                ct ? db.getMeterStationSequenceResultWithCtSequenceResultId(ctResult.sequenceResultId)
                   : db.getMeterStationSequenceResultWithVtSequenceResultId(vtResult.sequenceResultId);
            if (siteFound(site)) {
                openSite(site, tr("Failed to open %1 sequence result.\nCould not resolve Meter Station for the "
                                  "resolved Meter Station Sequence Result.")
                                   .arg(item));
                return;
            }
            qWarning().noquote() << "void u_DbTestResults::viewSequenceResult()"
                                 << QStringLiteral("Missing MeterStationSequenceResult linkage for CAT7281 %1 result. "
                                                   "Falling back to direct %1 popup.")
                                        .arg(item);
            openItem(1);
        }
    } else if (kind == ResultKind::meterSites()) {
        const MeterStationSequenceResult r = db.getMeterStationSequenceResult(key);
        if (r.recordKey == 0) {
            fail(tr("Failed to open sequence result.\nCould not load Meter Station Sequence Result."));
            return;
        }
        openSite(r, tr("Failed to open sequence result.\nCould not resolve Meter Station for this Meter Station "
                       "Sequence Result."));
    } else if (kind == ResultKind::evseChargers()) {
        const EvseSequenceResult r = db.getEvseSequenceResult(key);
        if (r.recordKey == 0) {
            fail(tr("Failed to open sequence result.\nCould not load EVSE Sequence Result."));
            return;
        }
        const EvseCharger charger = inventory.chargerOf(r);
        if (charger.recordKey == 0) {
            fail(tr("Failed to open sequence result.\nCould not resolve Charger for this EVSE Sequence Result."));
            return;
        }
        u_ViewSequenceResultPopup popup(r, charger, current, this);
        run(popup);
    }
    // A removal or edit in the popup saves a new revision under new keys.
    if (shown)
        refreshPage();
}
