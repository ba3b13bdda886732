// The live status of the manual testing page: each status of the selected
// board redraws only the views whose inputs changed (DeviceInfoChanges), the
// three ribbons (StatusRibbonRules) and the sequence result table
// (SequenceResultRows).
#include "ui/testing/u_ManualMeterTesting.h"

#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "ui/testing/DeviceInfoChanges.h"
#include "ui/testing/DrivePanelRules.h"
#include "ui/testing/SequenceResultRows.h"
#include "ui/testing/StatusRibbonRules.h"
#include "ui_u_ManualMeterTesting.h"

#include <QDebug>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidgetItem>

namespace {

void applyButton(QPushButton* button, const StatusRibbonRules::Button& state)
{
    button->setText(state.text);
    button->setStyleSheet(state.marker);
    button->setEnabled(state.enabled);
    button->setVisible(state.visible);
    button->setToolTip(state.toolTip);
}

// Refills a service combo with the candidates and selects the item of the
// service's text; false when the combo is left without a current item.
bool refillServices(QComboBox* combo, const QVector<Service>& candidates, const QString& serviceText)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const Service& service : candidates)
        combo->addItem(DrivePanelRules::serviceItemText(service.name), service.name);
    const int at = combo->findText(serviceText, Qt::MatchExactly);
    if (at >= 0)
        combo->setCurrentIndex(at);
    return combo->currentIndex() >= 0;
}

} // namespace

void u_ManualMeterTesting::systemStatusUpdated(const KelmStatus& status)
{
    const auto found = status.vorelDevices.constFind(m_devInfo.id);
    const VorelDeviceInfo* next = found != status.vorelDevices.constEnd() ? &found.value() : nullptr;
    const QMap<DeviceId, VorelDeviceInfo>& held = getKelmStatus().vorelDevices;
    const auto before = held.constFind(m_devInfo.id);
    const DeviceInfoChanges changes =
        DeviceInfoChanges::between(m_devInfo, before != held.constEnd() ? &before.value() : nullptr, next);

    switch (changes.outcome) {
    case DeviceInfoChanges::Outcome::Nothing:
        return;
    case DeviceInfoChanges::Outcome::ClearAndRefresh:
        m_devInfo = VorelDeviceInfo();
        refreshPage();
        return;
    case DeviceInfoChanges::Outcome::StoreOnly:
        m_devInfo = *next;
        return;
    case DeviceInfoChanges::Outcome::StoreAndRefresh:
        m_devInfo = *next;
        refreshPage();
        return;
    case DeviceInfoChanges::Outcome::Redraw:
        break;
    }

    // A copy: the calls below may run the event loop.
    const VorelDeviceInfo info = *next;
    if (changes.deviceRibbon)
        updateDeviceHeader(info);
    if (changes.socketsView) {
        updateSocketsView(info);
        if (changes.focusMeterSerial)
            ui->txtMeterSN->setFocus();
    }
    if (changes.sequenceRibbon)
        updateSequenceParametersRibbon(info);
    if (changes.activeTestRibbon)
        updateActiveTestInfoRibbon(info);
    if (changes.sequenceTable)
        updateSequenceTable(info);
    if (changes.driveRibbon) {
        updateDriveSetupRibbon(info, changes.driveReload);
        if (changes.manualTestControls)
            updateStartTestButton(info, false);
    }
    m_devInfo = info;
}

void u_ManualMeterTesting::updateDriveSetupRibbon(const VorelDeviceInfo& info, bool reloadSetup)
{
    const VorelStatus& status = info.status;
    const MeterFormPreset preset = getMeterFormPreset(status.meterForm);
    const QVector<Service> candidates = DrivePanelRules::serviceCandidates(preset, info.config.synthType);
    const Service service = getService(status.activeService);

    if (!info.isConnected) {
        ui->cmbDrvService->clear();
        for (QPushButton* button : {ui->btnDrvVoltage, ui->btnDrvLoad, ui->btnDrvPulseAlign}) {
            button->setEnabled(false);
            button->setToolTip(StatusRibbonRules::disconnectedReason());
        }
        return;
    }
    const QString serviceText = DrivePanelRules::serviceItemText(status.activeService);
    if (!refillServices(ui->cmbDrvService, candidates, serviceText)) {
        qWarning().noquote() << "void u_ManualMeterTesting::updateDriveSetupRibbon(const VorelDeviceInfo&, bool)"
                             << "Failed to find drive service value " << serviceText;
        return;
    }

    const bool meterView = DrivePanelRules::meterViewOffered(preset, info.config.synthType);
    ui->grpViewType->setVisible(meterView);
    ui->cmbViewType->setCurrentIndex(meterView ? 0 : 1);

    const Meter meter = status.meterInfos.value(0);
    const bool active = status.isActiveMode();
    const bool loadOn = status.isOutputOn();
    if (active) {
        WfgSetup setup = status.activeWfgSetup;
        if (!loadOn) {
            const WfgSetup shown = reloadSetup ? WfgSetup(service) : shownWfgSetup(true);
            for (int i = 3; i < 6; ++i) {
                const double rms = shown.getChannel(i).rms;
                setup.getChannel(i).rms = rms == -1.0 ? meter.meterTA : rms;
                setup.getChannel(i).phase = shown.getChannel(i).phase;
            }
        }
        setWfgSetupToUi(service, setup, status.meterForm);
    } else if (reloadSetup) {
        setWfgSetupToUi(service,
                        DrivePanelRules::setupFromMeter(status.meterForm, meter.meterVoltage, meter.meterTA, service),
                        status.meterForm);
    }

    applyButton(ui->btnDrvVoltage, StatusRibbonRules::voltageButton(info));
    applyButton(ui->btnDrvLoad, StatusRibbonRules::loadButton(info));
    applyButton(ui->btnDrvPulseAlign, StatusRibbonRules::pulseAlignButton(info));
    ui->grpWfgSetup->setEnabled(status.operatingMode != VorelStatus::OpSequence);
    ui->cmbDrvService->setEnabled(!active);
}

void u_ManualMeterTesting::updateSequenceParametersRibbon(const VorelDeviceInfo& info)
{
    static const char* const signature =
        "void u_ManualMeterTesting::updateSequenceParametersRibbon(const VorelDeviceInfo&)";
    const VorelStatus& status = info.status;
    const bool sequenceMode = status.operatingMode == VorelStatus::OpSequence;
    const MeterFormPreset preset = getMeterFormPreset(status.meterForm);
    const QVector<Service> candidates = DrivePanelRules::serviceCandidates(preset, info.config.synthType);

    const QString seqName = sequenceMode ? status.activeSequence.sequenceName : ui->cmbSequence->currentText();
    const QString serviceText = DrivePanelRules::serviceItemText(status.activeService);
    if (!refillServices(ui->cmbSeqService, candidates, serviceText)) {
        qWarning().noquote() << signature << "Failed to find active sequence service with value " << serviceText;
        return;
    }
    if (!serviceText.isEmpty())
        readSequenceNames(seqName);

    ui->widSeqParam->setEnabled(!sequenceMode);
    applyButton(ui->btnSeqVoltage, StatusRibbonRules::voltageButton(info));
    applyButton(ui->btnSeqLoad, StatusRibbonRules::loadButton(info));
    applyButton(ui->btnSeqPulseAlign, StatusRibbonRules::pulseAlignButton(info));

    // The reasons are read off the window's thread: the list stays until the
    // file answers (one read on its way at a time; the next status asks
    // again).
    if (sequenceMode) {
        const MeterSequenceResult first =
            status.sequenceResults.isEmpty() ? MeterSequenceResult() : status.sequenceResults.first();
        ui->cmbTestReason->setCurrentText(first.testReason);
    }
    if (!m_testReasonsAsked) {
        m_testReasonsAsked = true;
        m_files->read<QStringList>(
            [](DatabaseHandle& handle) { return handle.searchTestReason(QString()); },
            [this](const QStringList& reasons) {
                m_testReasonsAsked = false;
                const QString remembered = ui->cmbTestReason->currentText();
                m_testReasons = reasons;
                ui->cmbTestReason->clear();
                ui->cmbTestReason->addItems(m_testReasons);
                ui->cmbTestReason->model()->sort(0, Qt::AscendingOrder);
                ui->cmbTestReason->setCurrentText(remembered);
            });
    }

    ui->cmbTestNoteSeq->setEnabled(!sequenceMode);
    applyButton(ui->btnStartSeq, StatusRibbonRules::startSequenceButton(info));
    ui->cmbSeqService->setEnabled(!status.isActiveMode());
}

void u_ManualMeterTesting::updateActiveTestInfoRibbon(const VorelDeviceInfo& info)
{
    const StatusRibbonRules::ActiveTest view = StatusRibbonRules::activeTest(info);
    ui->lblSeqATStatus->setStyleSheet(StatusRibbonRules::statusLabelStyle(ui->lblSeqATStatus->styleSheet(),
                                                                          view.running));
    if (!view.running) {
        for (QLabel* label : {ui->lblSeqATStatus, ui->lblSeqATTag, ui->lblSeqATActual, ui->lblSeqATRemaining,
                              ui->lblSeqATEnergy, ui->lblSeqATTRunPulses})
            label->clear();
        ui->lblSeqATTRunPulsesLabel->hide();
        ui->lblSeqATTRunPulses->hide();
        ui->btnSkipTest->hide();
        ui->btnViewResults->setVisible(view.viewResultsShown);
        return;
    }

    ui->lblSeqATTag->setText(view.tag);
    ui->lblSeqATStatus->setText(view.status);
    if (view.paramKnown) {
        ui->lblSeqATParam->setText(view.param);
        ui->lblSeqATActual->setText(view.actual);
        ui->lblSeqATRemaining->setText(view.remaining);
    }
    ui->lblSeqATEnergyUnit->setText(view.energyName);
    if (view.energyValueKnown)
        ui->lblSeqATEnergy->setText(view.energyValue);
    ui->lblSeqATTRunPulsesLabel->setVisible(view.timeRunPulsesShown);
    ui->lblSeqATTRunPulses->setVisible(view.timeRunPulsesShown);
    if (view.timeRunPulsesShown)
        ui->lblSeqATTRunPulses->setText(view.timeRunPulses);
    ui->lblSeqATEnergyUnit->setVisible(view.energyShown);
    ui->lblSeqATEnergy->setVisible(view.energyShown);
    ui->btnSkipTest->show();
    ui->btnViewResults->hide();
}

void u_ManualMeterTesting::updateSequenceTable(const VorelDeviceInfo& info)
{
    const Sequence& sequence = info.status.activeSequence;
    if (sequence.sequenceName.isEmpty()) {
        ui->tblSequence->setRowCount(0);
        m_resultRows.clear();
        return;
    }
    SequenceResultRows rows(sequence);
    rows.writeResults(info.status, m_prefs.useRegistration);
    showSequenceRows(rows);
}

void u_ManualMeterTesting::showSequenceRows(const SequenceResultRows& rows)
{
    QTableWidget* table = ui->tblSequence;
    table->setRowCount(0);
    for (const SequenceResultRows::Row& row : rows.rows()) {
        appendTableRow(row.cells, row.bold);
        const int at = table->rowCount() - 1;
        if (row.height > 0) {
            // The header would keep the row at its minimum otherwise.
            if (table->verticalHeader()->minimumSectionSize() > row.height)
                table->verticalHeader()->setMinimumSectionSize(row.height);
            table->setRowHeight(at, row.height);
        }
        if (row.style != SequenceResultRows::Style::None)
            setTableRowStyle(at, SequenceResultRows::background(row.style), SequenceResultRows::foreground(row.style));
        for (auto cell = row.cellStyles.constBegin(); cell != row.cellStyles.constEnd(); ++cell)
            setTableCellStyle(at, cell.key(), SequenceResultRows::background(cell.value()),
                              SequenceResultRows::foreground(cell.value()));
        table->setRowHidden(at, row.hidden);
    }
    m_resultRows = rows.rowOfRun();
    for (int column = 0; column < table->columnCount(); ++column)
        table->setColumnWidth(column, 150);
}

void u_ManualMeterTesting::appendTableRow(const QStringList& cells, bool bold)
{
    QTableWidget* table = ui->tblSequence;
    const int row = table->rowCount();
    table->insertRow(row);
    const int count = qMin(table->columnCount(), cells.size());
    for (int column = 0; column < count; ++column)
        table->setItem(row, column, makeTableItem(cells.at(column), bold));
}

QTableWidgetItem* u_ManualMeterTesting::makeTableItem(const QString& text, bool bold)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont font = item->font();
    font.setWeight(bold ? 75 : 50);
    item->setFont(font);
    return item;
}
