// The drive panel of the manual testing page: test-type groups, drive
// service and views, the waveform set-up, channel coupling, live updates and
// the graphs. The decisions are in DrivePanelRules and its neighbours.
#include "ui/testing/u_ManualMeterTesting.h"

#include "app/PreferenceTables.h"
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "records/WfgChannels.h"
#include "ui/database/EditorFileGate.h"
#include "ui/devices/u_PhasorGraph.h"
#include "ui/devices/u_WaveformGraph.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/DrivePanelRules.h"
#include "ui/testing/MeterViewConversion.h"
#include "ui/testing/SpChannelCoupling.h"
#include "ui/testing/WaveformComboItems.h"
#include "ui/testing/WfgSetupFromUi.h"
#include "ui/testing/BoardActionGate.h"
#include "ui_u_ManualMeterTesting.h"

#include <QDebug>
#include <QGroupBox>
#include <QPointer>

namespace {
const QString notApplicable = QStringLiteral("phase-not-applicable");
// Stands in for a channel whose waveform has no name when updateMeterView fills the meter-view
// combos.
const QString sinusoidal = QStringLiteral("SINUSOIDAL");
} // namespace

// The widgets of one service-view channel or meter-view element.
struct u_ManualMeterTesting::DriveRow
{
    // The pointers refer to widgets reached through ui. A row is put together afresh on each call
    // and owns nothing, so copying it or letting it go out of scope leaves the widgets alone.
    QLabel* label = nullptr;
    QDoubleSpinBox* rms = nullptr;
    QDoubleSpinBox* phase = nullptr;
    QComboBox* combo = nullptr;
    // Null in the rows built by meterRow, so code that touches the legend has to take its row from
    // serviceRow.
    QLabel* legend = nullptr;
};

// Maps a channel number to its widgets: 0 to 2 are the voltages A, B, C and 3 to 5 the currents A,
// B, C. Loops across this class rely on that order. A number outside 0 to 4 falls to the default
// and gives the row of current C, with no range check.
u_ManualMeterTesting::DriveRow u_ManualMeterTesting::serviceRow(int channel) const
{
    switch (channel) {
    case 0:
        return {ui->lblSVVolA, ui->spnSVVolARms, ui->spnSVVolAPhase, ui->cmbSVVolAWvForm, ui->lblVALegend};
    case 1:
        return {ui->lblSVVolB, ui->spnSVVolBRms, ui->spnSVVolBPhase, ui->cmbSVVolBWvForm, ui->lblVBLegend};
    case 2:
        return {ui->lblSVVolC, ui->spnSVVolCRms, ui->spnSVVolCPhase, ui->cmbSVVolCWvForm, ui->lblVCLegend};
    case 3:
        return {ui->lblCurrA, ui->spnCurrARms, ui->spnCurrAPhase, ui->cmbCurrAWvForm, ui->lblIALegend};
    case 4:
        return {ui->lblCurrB, ui->spnCurrBRms, ui->spnCurrBPhase, ui->cmbCurrBWvForm, ui->lblIBLegend};
    default:
        return {ui->lblCurrC, ui->spnCurrCRms, ui->spnCurrCPhase, ui->cmbCurrCWvForm, ui->lblICLegend};
    }
}

// Elements 0 and 1 have their own cases and any other number gives the third row, so callers keep
// to 0 to 2.
u_ManualMeterTesting::DriveRow u_ManualMeterTesting::meterRow(int element) const
{
    switch (element) {
    case 0:
        return {ui->lblMVVolA, ui->spnMVVolARms, ui->spnMVVolAPhase, ui->cmbMVVolAWvForm, nullptr};
    case 1:
        return {ui->lblMVVolB, ui->spnMVVolBRms, ui->spnMVVolBPhase, ui->cmbMVVolBWvForm, nullptr};
    default:
        return {ui->lblMVVolC, ui->spnMVVolCRms, ui->spnMVVolCPhase, ui->cmbMVVolCWvForm, nullptr};
    }
}

// Wires three kinds of reaction: the two views following each other, the coupling between
// channels, and the live update. The choice of signal matters in each, because some fire on writes
// made by code and others on user edits alone.
void u_ManualMeterTesting::connectDrivePanel()
{
    const auto valueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    const auto activated = QOverload<int>::of(&QComboBox::activated);
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    for (int i = 0; i < 3; ++i) {
        const DriveRow sv = serviceRow(i);
        // editingFinished and activated are not emitted by setValue or setCurrentText. That lets
        // updateMeterView and updateServiceView write into each other's rows without calling one
        // another in an endless loop.
        connect(sv.rms, &QDoubleSpinBox::editingFinished, this, &u_ManualMeterTesting::updateMeterView);
        connect(sv.phase, &QDoubleSpinBox::editingFinished, this, &u_ManualMeterTesting::updateMeterView);
        connect(sv.combo, activated, this, &u_ManualMeterTesting::updateMeterView);
        const DriveRow mv = meterRow(i);
        connect(mv.rms, &QDoubleSpinBox::editingFinished, this, &u_ManualMeterTesting::updateServiceView);
        connect(mv.phase, &QDoubleSpinBox::editingFinished, this, &u_ManualMeterTesting::updateServiceView);
        connect(mv.combo, activated, this, &u_ManualMeterTesting::updateServiceView);
    }
    // valueChanged and currentIndexChanged also fire when code changes the widget, so the coupling
    // slots run while setWfgSetupToUi loads a new set-up, not just when the user types.
    connect(ui->spnSVVolARms, valueChanged, this, &u_ManualMeterTesting::updateSpVoltageFromVa);
    connect(ui->cmbSVVolAWvForm, indexChanged, this, &u_ManualMeterTesting::updateSpVoltageFromVa);
    const std::array<void (u_ManualMeterTesting::*)(), 3> currentSlots{&u_ManualMeterTesting::updateSpCurrentFromIa,
                                                                      &u_ManualMeterTesting::updateSpCurrentFromIb,
                                                                      &u_ManualMeterTesting::updateSpCurrentFromIc};
    for (int i = 3; i < 6; ++i) {
        const DriveRow row = serviceRow(i);
        // Channels 3, 4, 5 pick slots 0, 1, 2, so each current row reports to the slot that names
        // it as the edited one.
        const auto slot = currentSlots[static_cast<std::size_t>(i - 3)];
        connect(row.rms, valueChanged, this, slot);
        connect(row.phase, valueChanged, this, slot);
        connect(row.combo, indexChanged, this, slot);
    }
    // Live updates run after the edit's own handlers.
    for (int i = 0; i < 6; ++i) {
        QList<DriveRow> rows{serviceRow(i)};
        if (i < 3)
            rows << meterRow(i);
        for (const DriveRow& row : rows) {
            // Queued delivery waits for the event loop. A set-up is read from the service rows
            // alone, so an edit in the meter view has to be carried over by updateServiceView
            // before liveUpdateWfg looks at them.
            connect(row.rms, &QDoubleSpinBox::editingFinished, this, &u_ManualMeterTesting::liveUpdateWfg,
                    Qt::QueuedConnection);
            connect(row.phase, &QDoubleSpinBox::editingFinished, this, &u_ManualMeterTesting::liveUpdateWfg,
                    Qt::QueuedConnection);
            connect(row.combo, activated, this, &u_ManualMeterTesting::liveUpdateWfg, Qt::QueuedConnection);
        }
    }
    connect(&m_graphUpdateTimer, &QTimer::timeout, this, &u_ManualMeterTesting::updateGraphs);
    if (mainWindow)
        connect(mainWindow, &u_MainWindow::refreshDB, this, &u_ManualMeterTesting::refreshSpecialWaveformsComboBoxes);
}

void u_ManualMeterTesting::on_cmbTestType_currentTextChanged(QString arg1)
{
    // A test type without an entry in the rules gives no list, and the groups then keep their
    // present visibility.
    const auto shown = DrivePanelRules::paramGroupsFor(arg1);
    if (!shown)
        return;
    // findChildren searches nested widgets too, and groups are matched by object name, so renaming
    // a group box in the form also needs a change in DrivePanelRules.
    for (QGroupBox* group : ui->grpTestParamFields->findChildren<QGroupBox*>())
        group->setVisible(shown->contains(group->objectName()));
}

void u_ManualMeterTesting::refreshDrvServiceComboBox()
{
    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(ui->cmbMeterForm->currentText().toInt()));
    const QVector<Service> candidates = DrivePanelRules::serviceCandidates(preset, synthType());
    QStringList held;
    // The comparison uses the service names stored as item data, not the displayed text, which
    // serviceItemText may word differently.
    for (int i = 0; i < ui->cmbDrvService->count(); ++i)
        held << ui->cmbDrvService->itemData(i).toString();
    // The list is rebuilt only if the candidates changed, so the chosen service and view type
    // survive a refresh that brings nothing new. The drive values below are reloaded in both
    // cases.
    if (!DrivePanelRules::comboHoldsCandidates(held, candidates)) {
        ui->cmbDrvService->clear();
        for (const Service& service : candidates)
            ui->cmbDrvService->addItem(DrivePanelRules::serviceItemText(service.name), service.name);
        applyDriveViewType(preset);
    }
    // Filling the combo from code does not emit activated, so on_cmbDrvService_activated will not
    // do this load.
    loadDriveSetupFromMeter();
}

void u_ManualMeterTesting::applyDriveViewType(const MeterFormPreset& preset)
{
    // With the meter view on offer the selector is shown and put on index 0; otherwise it is
    // hidden and forced to index 1. Each call therefore discards the view the user had picked.
    const bool meterView = DrivePanelRules::meterViewOffered(preset, synthType());
    ui->grpViewType->setVisible(meterView);
    ui->cmbViewType->setCurrentIndex(meterView ? 0 : 1);
}

void u_ManualMeterTesting::on_cmbDrvService_activated(QString arg1)
{
    if (arg1.isEmpty())
        return;
    applyDriveViewType(getMeterFormPreset(static_cast<quint8>(ui->cmbMeterForm->currentData().toInt())));
    loadDriveSetupFromMeter();
}

void u_ManualMeterTesting::loadDriveSetupFromMeter()
{
    // Derives the whole set-up from the meter's form, voltage and test amps plus the selected
    // service, then overwrites the rows with it. Values the user typed into them before are lost.
    const int form = ui->cmbMeterForm->currentData().toInt();
    const double voltage = ui->cmbMeterVoltage->currentData().toDouble();
    const Service service = getService(ui->cmbDrvService->currentData().toString());
    const WfgSetup setup = DrivePanelRules::setupFromMeter(form, voltage, ui->spnMeterTA->value(), service);
    setWfgSetupToUi(service, setup, form);
}

void u_ManualMeterTesting::setWfgSetupToUi(const Service& service, const WfgSetup& setup, int meterForm)
{
    const QColor phaseColours[3] = {colorFromName(m_prefs.phaseAColor), colorFromName(m_prefs.phaseBColor),
                                    colorFromName(m_prefs.phaseCColor)};
    // The service rows must be filled before the meter rows, which copy their waveform text.
    // Writing the rms of voltage A can trigger updateSpVoltageFromVa and change rows 1 and 2, but
    // their own turns in this loop come later and set the values from the set-up.
    for (int i = 0; i < 6; ++i) {
        const DriveRow row = serviceRow(i);
        const DrivePanelRules::ChannelView v = DrivePanelRules::serviceChannelView(i, service, setup, synthType());
        row.rms->setEnabled(v.rmsEnabled);
        row.phase->setEnabled(v.phaseEnabled);
        row.combo->setEnabled(v.comboEnabled);
        row.rms->setValue(v.rms);
        row.phase->setValue(v.phase);
        // An empty style removes the mark left by an earlier service in which this channel did not
        // apply.
        const QString style = v.applicable ? QString() : notApplicable;
        row.rms->setStyleSheet(style);
        row.phase->setStyleSheet(style);
        row.combo->setStyleSheet(style);
        if (v.applicable) {
            row.label->setStyleSheet(
                DrivePanelRules::phaseLabelStyle(phaseColours[DrivePanelRules::phaseOfChannel(i)]));
            // On a combo that is not editable, setCurrentText selects a matching item and changes
            // nothing if there is none, so the lists have to be filled before a special waveform
            // can be shown.
            row.combo->setCurrentText(v.waveformText);
        } else {
            row.label->setStyleSheet(notApplicable);
        }
        row.combo->setVisible(v.applicable);
        row.rms->setVisible(v.applicable);
        row.phase->setVisible(v.applicable);
    }

    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(meterForm));
    for (int k = 0; k < 3; ++k) {
        const DriveRow row = meterRow(k);
        const DrivePanelRules::ElementView v = DrivePanelRules::meterElementView(k, preset, setup);
        if (v.enabled) {
            row.label->setText(v.label);
            row.rms->show();
            row.rms->setValue(v.rms);
            row.rms->setStyleSheet(QString());
            row.rms->setEnabled(true);
            row.phase->show();
            row.phase->setValue(v.phase);
            row.phase->setStyleSheet(QString());
            row.phase->setEnabled(v.phaseEnabled);
            row.combo->show();
            // The element has no waveform text of its own here; it repeats what the service row of
            // its source channel now shows.
            row.combo->setCurrentText(serviceRow(v.sourceChannel).combo->currentText());
            row.combo->setStyleSheet(QString());
            row.combo->setEnabled(true);
            row.label->setStyleSheet(DrivePanelRules::phaseLabelStyle(phaseColours[k]));
        } else {
            for (QWidget* field : {static_cast<QWidget*>(row.rms), static_cast<QWidget*>(row.phase)}) {
                field->hide();
                field->setStyleSheet(notApplicable);
                field->setEnabled(false);
            }
            row.combo->hide();
            // Leaves no selection, which showSpecialWaveforms later reads as an empty remembered
            // name.
            row.combo->setCurrentIndex(-1);
            row.combo->setEnabled(false);
            row.label->setStyleSheet(notApplicable);
        }
    }
}

// Shared by getWfgSetupFromUi and shownWfgSetup, which differ only in where library finds a
// waveform by name. The values come from the service rows; the meter rows are not read, so an edit
// there counts once updateServiceView has carried it over.
WfgSetup u_ManualMeterTesting::wfgSetupFromUi(bool withCurrents,
                                              const std::function<SynthWaveform(const QString&)>& library) const
{
    const Service service = getService(ui->cmbDrvService->currentData().toString());
    WfgSetupFromUi::Rows rows;
    for (int i = 0; i < 6; ++i) {
        const DriveRow row = serviceRow(i);
        // The array index is the channel number of serviceRow, so rows 0 to 2 are voltages and 3
        // to 5 currents.
        rows[static_cast<std::size_t>(i)] = {row.rms->value(), row.phase->value(), row.combo->currentText()};
    }
    return WfgSetupFromUi::build(service, rows, synthType(), withCurrents, library);
}

// Looks waveforms up in the database, as needed for a set-up that is sent to a device. A name that
// is not found is logged, and the nameless waveform is still handed to the builder.
WfgSetup u_ManualMeterTesting::getWfgSetupFromUi(bool withCurrents)
{
    return wfgSetupFromUi(withCurrents, [this](const QString& name) {
        SynthWaveform stored = db.getSynthWaveform(name);
        if (stored.getWaveformName().isEmpty())
            qWarning().noquote() << "WfgSetup u_ManualMeterTesting::getWfgSetupFromUi(bool)"
                                 << QStringLiteral("Failed to get SynthWaveform from DB with name '%1'").arg(name);
        return stored;
    });
}

// Looks waveforms up in the copies kept by showSpecialWaveforms, so the repeated graph updates and
// the view conversions need no database read. An unknown name gives a default-constructed
// waveform, without a warning.
WfgSetup u_ManualMeterTesting::shownWfgSetup(bool withCurrents) const
{
    return wfgSetupFromUi(withCurrents, [this](const QString& name) { return m_shownWaveforms.value(name); });
}

void u_ManualMeterTesting::refreshSpecialWaveformsComboBoxes()
{
    // Read off the window's thread; the lists stay until the file answers,
    // and of the reads asked only the latest's answer is shown.
    const quint64 asked = ++m_waveformReads;
    // The first callable does the reading and captures nothing, so it works through the handle it
    // is given and not through the page's members. The second receives the result and updates the
    // page.
    m_files->read<QVector<SynthWaveform>>(
        [](DatabaseHandle& handle) {
            QVector<SynthWaveform> stored;
            for (const QString& name : handle.getAllSynthWaveformNames()) {
                const SynthWaveform waveform = handle.getSynthWaveform(name);
                // An empty name marks a failed read. That entry is logged and skipped, so the
                // other waveforms still reach the lists.
                if (waveform.getWaveformName().isEmpty()) {
                    qWarning().noquote() << "void u_ManualMeterTesting::refreshSpecialWaveformsComboBoxes()"
                                         << QStringLiteral("Failed to get data from DB of SynthWaveform named '%1'")
                                                .arg(name);
                    continue;
                }
                stored << waveform;
            }
            return stored;
        },
        [this, asked](const QVector<SynthWaveform>& stored) {
            // If reads 4 and 5 are both under way, the counter stands at 5, so the answer to 4 is
            // dropped even if it arrives last.
            if (asked == m_waveformReads)
                showSpecialWaveforms(stored);
        });
}

void u_ManualMeterTesting::showSpecialWaveforms(const QVector<SynthWaveform>& stored)
{
    // Clearing first drops waveforms that are no longer stored. The map is refilled before the
    // combos, so a name picked from the new lists can be resolved by shownWfgSetup.
    m_shownWaveforms.clear();
    for (const SynthWaveform& waveform : stored)
        m_shownWaveforms.insert(waveform.getWaveformName(), waveform);
    const WaveformComboItems::Library library = WaveformComboItems::groupLibrary(stored);
    QList<QComboBox*> combos;
    for (int i = 0; i < 6; ++i)
        combos << serviceRow(i).combo;
    for (int k = 0; k < 3; ++k)
        combos << meterRow(k).combo;
    for (QComboBox* combo : combos) {
        // The three current combos are recognised by pointer; the other six, meter view included,
        // get the voltage items.
        const bool voltage = combo != ui->cmbCurrAWvForm && combo != ui->cmbCurrBWvForm && combo != ui->cmbCurrCWvForm;
        // Has to be read before clear(), which wipes the selection. With no current item the
        // remembered name is empty.
        const QString remembered = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        combo->clear();
        const QStringList items = WaveformComboItems::items(voltage, library);
        for (const QString& name : items)
            combo->addItem(name, name);
        combo->setCurrentIndex(WaveformComboItems::selectionAfterRebuild(items, remembered));
    }
}

void u_ManualMeterTesting::liveUpdateWfg()
{
    // The sending is handed over as a callable, so that sendLiveUpdate can ask m_board afterwards
    // whether a read met the lock.
    m_board->press(QStringLiteral("live update"), [this] { sendLiveUpdate(); });
}

void u_ManualMeterTesting::sendLiveUpdate()
{
    // decide receives a reader instead of a finished set-up, so it can choose whether the currents
    // are included.
    const WfgLiveUpdate::Decision decision =
        m_liveUpdate.decide(m_devInfo.status, [this](bool withCurrents) { return getWfgSetupFromUi(withCurrents); });
    // A waveform read that met the lock: nothing is sent, and the next
    // change sends the whole set-up.
    if (m_board->metHeld()) {
        // The decided request is dropped here, so the state is reset; otherwise m_liveUpdate would
        // go on as if that set-up had been sent. With no request there is nothing to take back.
        if (decision.request != WfgLiveUpdate::Request::None)
            m_liveUpdate.reset();
        return;
    }
    if (decision.request == WfgLiveUpdate::Request::None || !mainWindow)
        return;
    const DeviceId devId = m_devInfo.id;
    const QString service = ui->cmbDrvService->currentData().toString();
    // A refused set-up may be sent again.
    const eLambda warn = failureReply(tr("Failed to update with message: "));
    // The reply can arrive after the page has been closed. The QPointer is null by then, and the
    // reset is skipped.
    const QPointer<u_ManualMeterTesting> page(this);
    // Any nonzero error code resets m_liveUpdate, and every result, success included, is passed on
    // to warn.
    const eLambda reply = [page, warn](ErrorCodeString result) {
        if (page && result.errorCode != 0)
            page->m_liveUpdate.reset();
        warn(result);
    };
    // None has already returned above, so whatever is not Drive goes out as a pulse alignment
    // request. Both carry the same set-up, service and reply.
    if (decision.request == WfgLiveUpdate::Request::Drive)
        emit mainWindow->vorelGotoDriveMode(devId, QStringLiteral("ADV"), decision.setup, service, reply);
    else
        emit mainWindow->vorelGotoPulseAlign(devId, QStringLiteral("ADV"), decision.setup, service, reply);
}

WfgSetup u_ManualMeterTesting::getMeterViewWfgSetup()
{
    // Takes the voltages from the service rows, without currents, and converts them to what the
    // elements of the selected meter form see.
    return MeterViewConversion::meterViewSetup(
        shownWfgSetup(false), getMeterFormPreset(static_cast<quint8>(ui->cmbMeterForm->currentData().toInt())));
}

void u_ManualMeterTesting::updateMeterView()
{
    const WfgSetup m = getMeterViewWfgSetup();
    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(ui->cmbMeterForm->currentText().toInt()));
    for (int k = 0; k < 3; ++k) {
        // Elements the form does not use are hidden by setWfgSetupToUi, and their rows are left as
        // they are.
        if (!preset.powerPairs[static_cast<std::size_t>(k)].ena)
            continue;
        const DriveRow row = meterRow(k);
        // In the converted set-up, channel k holds the values of meter element k, not those of
        // service voltage k.
        const WfgChannelConstRef channel = m.getChannel(k);
        row.rms->setValue(channel.rms);
        row.phase->setValue(channel.phase);
        const QString& name = channel.waveform.getWaveformName();
        row.combo->setCurrentText(name.isEmpty() ? sinusoidal : name);
    }
}

void u_ManualMeterTesting::updateServiceView()
{
    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(ui->cmbMeterForm->currentData().toInt()));
    const MetPowerPair& first = preset.powerPairs[0];
    // Only forms whose first element spans two voltage channels offer it.
    if (!first.ena || first.v1 < 0 || first.v1 > 2 || first.v2 < 0 || first.v2 > 2)
        return;
    // The edit is worked out from the first element's rms and the service rows as they stand, so
    // those rows must not be written before this call.
    const MeterViewConversion::ServiceEdit edit =
        MeterViewConversion::serviceEdit(ui->spnMVVolARms->value(), shownWfgSetup(false), preset);
    // Without scaling the two rms boxes keep their values, but the waveform below is still copied
    // to both channels. Their phases are not touched in either case.
    if (edit.scaled) {
        serviceRow(edit.a).rms->setValue(edit.rmsA);
        serviceRow(edit.b).rms->setValue(edit.rmsB);
    }
    serviceRow(edit.a).combo->setCurrentText(ui->cmbMVVolAWvForm->currentText());
    serviceRow(edit.b).combo->setCurrentText(ui->cmbMVVolAWvForm->currentText());
    // The third element is copied straight to its service channel, rms and phase unchanged. The
    // range test keeps c on a voltage row, since serviceRow would take 3 to 5 as currents.
    if (edit.third && edit.c >= 0 && edit.c <= 2) {
        const DriveRow row = serviceRow(edit.c);
        row.rms->setValue(ui->spnMVVolCRms->value());
        row.phase->setValue(ui->spnMVVolCPhase->value());
        row.combo->setCurrentText(ui->cmbMVVolCWvForm->currentText());
    }
}

void u_ManualMeterTesting::updateSpVoltageFromVa()
{
    if (!SpChannelCoupling::couplesVoltages(synthType()))
        return;
    const Service service = getService(ui->cmbDrvService->currentData().toString());
    for (int i = 1; i <= 2; ++i) {
        // A magnitude of zero means the service does not drive this channel, so it does not follow
        // voltage A. If only B has a magnitude, for example, B is written and C is left alone.
        if (service.channel(static_cast<unsigned>(i)).magnitude == 0.0)
            continue;
        const DriveRow row = serviceRow(i);
        // These writes do not call the slot again, because connectDrivePanel attaches it to the
        // widgets of voltage A and not to those of B and C.
        row.rms->setValue(ui->spnSVVolARms->value());
        row.phase->setValue(ui->spnSVVolAPhase->value());
        row.combo->setCurrentText(ui->cmbSVVolAWvForm->currentText());
    }
}

// The three current slots take no arguments so they fit the one array of member pointers in
// connectDrivePanel; each passes on its channel number, 3 for current A.
void u_ManualMeterTesting::updateSpCurrentFromIa()
{
    updateSpCurrentFrom(3);
}

void u_ManualMeterTesting::updateSpCurrentFromIb()
{
    updateSpCurrentFrom(4);
}

void u_ManualMeterTesting::updateSpCurrentFromIc()
{
    updateSpCurrentFrom(5);
}

void u_ManualMeterTesting::updateSpCurrentFrom(int edited)
{
    if (!SpChannelCoupling::couplesCurrents(synthType()))
        return;
    const Service service = getService(ui->cmbDrvService->currentData().toString());
    const DriveRow source = serviceRow(edited);
    // A snapshot taken before the loop. Writing a follower can run this method again for that
    // follower and change the source row, yet the remaining followers are still worked out from
    // the values that were edited.
    const SpChannelCoupling::Field from{source.rms->value(), source.phase->value(), source.combo->currentText()};
    for (int other = 3; other < 6; ++other) {
        if (!SpChannelCoupling::follows(edited, other, service))
            continue;
        const DriveRow row = serviceRow(other);
        const SpChannelCoupling::Field now{row.rms->value(), row.phase->value(), row.combo->currentText()};
        const SpChannelCoupling::Field next = SpChannelCoupling::followCurrent(edited, from, other, now, service);
        // Each write that changes a value emits a signal and enters this method again with the
        // follower as the edited channel, before the next field is written. Setting an equal value
        // emits nothing, which ends the chain once the rows agree.
        row.rms->setValue(next.rms);
        row.phase->setValue(next.phase);
        row.combo->setCurrentText(next.waveform);
    }
}

void u_ManualMeterTesting::updateGraphs()
{
    // Called from a timer, so it uses the stored waveforms and not the database. The currents are
    // included because all six channels are drawn.
    const WfgSetup setup = shownWfgSetup(true);
    for (int i = 0; i < 6; ++i) {
        const QString name = WfgChannels<WfgSetup>::channelName(i);
        const WfgChannelConstRef channel = setup.getChannel(i);
        // A channel with zero rms is hidden in the phasor graph, though its phase is still passed
        // on below.
        m_phasorGraph->setShowChannel(name, channel.rms != 0.0);
        m_phasorGraph->channelData(name, channel.phase);
    }
    for (int i = 0; i < 6; ++i) {
        const QString name = WfgChannels<WfgSetup>::channelName(i);
        const WfgChannelConstRef channel = setup.getChannel(i);
        const DriveRow row = serviceRow(i);
        // Skips the plot data for an idle channel and hides its curve and legend together, so the
        // legend does not name a curve that is not drawn.
        if (channel.rms == 0.0) {
            m_waveformGraph->setShowChannel(name, false);
            row.legend->hide();
            continue;
        }
        const double rms = row.rms->value();
        const double phase = row.phase->value();
        const SynthWaveform& waveform = channel.waveform;
        // plotOf picks how the waveform is drawn. Harmonics and Fourier both use harmonicTerms but
        // go to different graph calls.
        switch (DrivePanelRules::plotOf(waveform)) {
        case DrivePanelRules::Plot::Harmonics:
            m_waveformGraph->channelHarmData(name, rms, phase, DrivePanelRules::harmonicTerms(waveform));
            break;
        case DrivePanelRules::Plot::Fourier:
            m_waveformGraph->channelFourierData(name, rms, phase, DrivePanelRules::harmonicTerms(waveform));
            break;
        case DrivePanelRules::Plot::Samples:
            // Stored samples are passed with the rms alone, so the phase box has no part in this
            // curve.
            m_waveformGraph->channelWaveData(name, rms, waveform.waveformData);
            break;
        case DrivePanelRules::Plot::PureSine:
            m_waveformGraph->channelPureSineData(name, rms, phase);
            break;
        }
        m_waveformGraph->setShowChannel(name, true);
        row.legend->show();
    }
    // Rendering once after the loop draws the six channels from the same pass, instead of
    // redrawing after each one.
    m_waveformGraph->render();
}
