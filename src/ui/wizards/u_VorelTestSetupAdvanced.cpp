// The advanced waveform page (stack index 2) of u_VorelTestSetup.
#include "ui/wizards/u_VorelTestSetup.h"

#include "app/PreferenceTables.h"
#include "instruments/tables/StdWaveform.h"
#include "ui/devices/u_PhasorGraph.h"
#include "ui/devices/u_WaveformGraph.h"
#include "ui/wizards/VorelWaveformRules.h"
#include "ui_u_VorelTestSetup.h"

#include <QDebug>
#include <QEvent>

#include <cmath>

namespace {

// The channel order is Va, Vb, Vc, Ia, Ib, Ic. Loops that start at 3 therefore walk the currents
// alone.
constexpr int channelCount = 6;

bool isCurrent(int channel)
{
    return channel >= 3 && channel <= 5;
}

} // namespace

// Until this has run the lists are empty, and handlers that can fire during form set-up take that
// as their sign to return: on_spnRmsVa_valueChanged() wants 3 boxes, iRms_valueChanged() and
// taToggled() want 6.
void u_VorelTestSetup::buildAdvancedPage()
{
    channelLabels = {ui->lblVa, ui->lblVb, ui->lblVc, ui->lblIa, ui->lblIb, ui->lblIc};
    enableBoxes = {ui->chkEnaVA, ui->chkEnaVB, ui->chkEnaVC, ui->chkEnaIA, ui->chkEnaIB, ui->chkEnaIC};
    rmsBoxes = {ui->spnRmsVa, ui->spnRmsVb, ui->spnRmsVc, ui->spnRmsIa, ui->spnRmsIb, ui->spnRmsIc};
    phaseBoxes = {ui->spnPhaseVa, ui->spnPhaseVb, ui->spnPhaseVc, ui->spnPhaseIa, ui->spnPhaseIb, ui->spnPhaseIc};
    harmonicBoxes = {ui->cmbHarmVa, ui->cmbHarmVb, ui->cmbHarmVc, ui->cmbHarmIa, ui->cmbHarmIb, ui->cmbHarmIc};
    taBoxes = {nullptr, nullptr, nullptr, ui->chkTaIa, ui->chkTaIb, ui->chkTaIc};
    legendLabels = {ui->lblVALegend, ui->lblVBLegend, ui->lblVCLegend,
                    ui->lblIALegend, ui->lblIBLegend, ui->lblICLegend};
    // Sized up front because resetAdvancedSetup() writes these entries by index.
    nominalRms = QVector<double>(channelCount, 0.0);
    nominalPhase = QVector<double>(channelCount, 0.0);
    for (QPushButton* button : {ui->btnIncVoltage, ui->btnDecVoltage, ui->btnIncCurrent, ui->btnDecCurrent,
                                ui->btnIncPhase, ui->btnDecPhase}) {
        // Enter can press a dialog's default or auto-default button, so finishing a typed value
        // with Enter could otherwise also shift the channels. Without a focus policy, a click on
        // the button leaves the focus in the box being edited.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
}

// SINUSOIDAL has to lead the list, since getWaveformSetup() reads box index 0 as "no named
// waveform". removeDuplicates() keeps the first of equal names, so the entry stays in front even
// if a library waveform shares its name.
QStringList u_VorelTestSetup::getHarmonicFiles()
{
    QStringList names = QStringList{QStringLiteral("SINUSOIDAL")} + stdWaveformNames() + db.getAllSynthWaveformNames();
    // A library waveform named like a built-in one is listed once.
    names.removeDuplicates();
    return names;
}

void u_VorelTestSetup::fillWaveformBoxes()
{
    const QStringList candidates = getHarmonicFiles();
    // A lookup that finds nothing comes back with an empty waveformName; such a name, for instance
    // one known only as a built-in, is reported as ChannelTypeUnknown.
    const auto storedType = [this](const QString& name) {
        const SynthWaveform stored = db.getSynthWaveform(name);
        return stored.waveformName.isEmpty() ? SynthWaveform::ChannelTypeUnknown : stored.waveformChannelType;
    };
    for (int k = 0; k < channelCount; ++k) {
        QComboBox* box = harmonicBoxes.at(k);
        // Clearing makes a refill replace the entries rather than append to them. It also drops
        // the selection, so a held waveform has to be selected again afterwards, as
        // resetAdvancedSetup() does.
        box->clear();
        box->addItems(VorelWaveformRules::waveformChoices(candidates, VorelWaveformRules::isVoltage(k), storedType));
    }
}

// Run this once per popup, after buildAdvancedPage(): a second run would create another pair of
// graphs and double the connections, so that each edit would be handled twice.
void u_VorelTestSetup::connectAdvancedPage()
{
    for (int k = 0; k < channelCount; ++k) {
        const QColor colour = VorelWaveformRules::channelColour(k, preferences.phaseAColor, preferences.phaseBColor,
                                                                preferences.phaseCColor);
        channelLabels.at(k)->setStyleSheet(VorelWaveformRules::labelStyle(colour));
        rmsBoxes.at(k)->setStyleSheet(VorelWaveformRules::boxStyle(colour));
        phaseBoxes.at(k)->setStyleSheet(VorelWaveformRules::boxStyle(colour));
    }

    phasorGraph = new u_PhasorGraph(ui->widPhasor);
    waveformGraph = new u_WaveformGraph(ui->widWaveform1);
    for (int k = 0; k < channelCount; ++k) {
        const QColor colour = VorelWaveformRules::channelColour(k, preferences.phaseAColor, preferences.phaseBColor,
                                                                preferences.phaseCColor);
        // The name given here is the channel's key from now on: pens, data, visibility and
        // highlighting all address the channel by graphName(k).
        phasorGraph->addChannel(VorelWaveformRules::graphName(k), VorelWaveformRules::channelPen(k, colour),
                                isCurrent(k) ? u_PhasorGraph::Current : u_PhasorGraph::Voltage, true);
    }
    for (int k = 0; k < channelCount; ++k) {
        const QColor colour = VorelWaveformRules::channelColour(k, preferences.phaseAColor, preferences.phaseBColor,
                                                                preferences.phaseCColor);
        waveformGraph->addChannel(VorelWaveformRules::graphName(k), VorelWaveformRules::channelPen(k, colour),
                                  isCurrent(k) ? u_WaveformGraph::Current : u_WaveformGraph::Voltage, true);
    }
    makePensAndLegends();
    for (QLabel* legend : legendLabels) {
        // Without mouse tracking a widget gets MouseMove only while a button is held, and hovering
        // over a legend would highlight nothing.
        legend->setMouseTracking(true);
        // Installed after both graphs are created because eventFilter() calls them directly.
        legend->installEventFilter(this);
    }

    // editingFinished comes on Enter or loss of focus, not on each keystroke and not from
    // setValue(). Code that changes these boxes must therefore ask for the redraw itself, as
    // shiftVoltage(), shiftPhase() and shiftCurrent() do.
    for (QDoubleSpinBox* box : rmsBoxes)
        connect(box, &QDoubleSpinBox::editingFinished, this, &u_VorelTestSetup::requestToUpdateGraphs);
    for (QDoubleSpinBox* box : phaseBoxes)
        connect(box, &QDoubleSpinBox::editingFinished, this, &u_VorelTestSetup::requestToUpdateGraphs);
    // This runs after the redraw request connected above, yet the graphs still show the copied
    // phases, because the redraw waits for the timer.
    for (int c = 3; c < channelCount; ++c)
        connect(phaseBoxes.at(c), &QDoubleSpinBox::editingFinished, this, [this, c] { currentPhaseEdited(c); });
    // activated reports only a choice made by the user, so the setCurrentIndex() calls in this
    // page do not request a redraw.
    for (QComboBox* box : harmonicBoxes)
        connect(box, QOverload<int>::of(&QComboBox::activated), this, &u_VorelTestSetup::requestToUpdateGraphs);
    for (int c = 3; c < channelCount; ++c)
        connect(taBoxes.at(c), &QCheckBox::toggled, this, &u_VorelTestSetup::requestToUpdateGraphs);
    for (int k = 0; k < channelCount; ++k) {
        if (!VorelWaveformRules::channelExists(service, k))
            continue;
        // toggled also fires when code changes the tick, so resetAdvancedSetup() passes through
        // here for each box whose state it flips.
        connect(enableBoxes.at(k), &QCheckBox::toggled, this, [this, k](bool checked) {
            applyChannelEnabled(k, checked);
            graphTimer.start();
        });
    }
    // start() on a running timer begins the 10 ms again, so a burst of changes, such as one edit
    // copied to three channels, ends in a single redraw.
    graphTimer.setSingleShot(true);
    graphTimer.setInterval(10);
    connect(&graphTimer, &QTimer::timeout, this, &u_VorelTestSetup::updateGraphs);
}

// The null tests let this run before the graphs exist, in which case only the legend texts are
// set.
void u_VorelTestSetup::makePensAndLegends()
{
    for (int k = 0; k < channelCount; ++k) {
        const QColor colour = VorelWaveformRules::channelColour(k, preferences.phaseAColor, preferences.phaseBColor,
                                                                preferences.phaseCColor);
        const QPen pen = VorelWaveformRules::channelPen(k, colour);
        if (phasorGraph)
            phasorGraph->setChannelPen(VorelWaveformRules::graphName(k), pen);
    }
    for (int k = 0; k < channelCount; ++k) {
        const QColor colour = VorelWaveformRules::channelColour(k, preferences.phaseAColor, preferences.phaseBColor,
                                                                preferences.phaseCColor);
        if (waveformGraph)
            waveformGraph->setChannelPen(VorelWaveformRules::graphName(k), VorelWaveformRules::channelPen(k, colour));
        legendLabels.at(k)->setText(VorelWaveformRules::legendText(k, colour));
    }
}

bool u_VorelTestSetup::isChannelActive(int index) const
{
    if (index < 0 || index > 5 || !VorelWaveformRules::channelExists(service, index))
        return false;
    // Vb and Vc have no tick of their own on an SP service and answer with the state of Va.
    if (service.isSpService() && (index == 1 || index == 2))
        index = 0;
    // value() gives null while enableBoxes is still empty, and a channel without a box counts as
    // active.
    QCheckBox* box = enableBoxes.value(index);
    return box ? box->isChecked() : true;
}

// Loads the page from the held test if that is an ADV one, otherwise from the defaults that
// WfgSetup(service) supplies. Setting widgets fires the same signals as editing them, so the order
// of the steps inside the loop matters.
void u_VorelTestSetup::resetAdvancedSetup()
{
    reportedMissing.clear();
    const bool sp = service.isSpService();
    const bool heldAdv = heldSetup.wfgSetupName == QLatin1String("ADV");
    const WfgSetup base(service);
    WfgSetup shown = base;
    if (heldAdv) {
        shown = heldSetup.wfgSetup;
        ui->txtTestTag->setText(heldSetup.mtTag);
    }
    ui->lblSPNote->setVisible(sp);
    // These are the steps of the shift buttons: 5 is added to a voltage as it stands, 1 is a
    // percentage of a current, and 10 is added to a phase.
    ui->spinVoltage->setValue(5);
    ui->spinCurrent->setValue(1);
    ui->spinPhase->setValue(10);

    // A negative stored current carries the TA mark. The three TA boxes move together on an SP
    // service, so one negative value is enough: currents of 1, -5 and 1 give allTa = true.
    const bool allTa = sp && (shown.rmsIa < 0.0 || shown.rmsIb < 0.0 || shown.rmsIc < 0.0);
    for (int k = 0; k < channelCount; ++k) {
        QCheckBox* enable = enableBoxes.value(k);
        QCheckBox* ta = taBoxes.value(k);
        // The hidden boxes keep whatever values they had; isChannelActive() and getWaveformSetup()
        // test channelExists() for themselves.
        if (!VorelWaveformRules::channelExists(service, k)) {
            if (enable) {
                enable->setChecked(false);
                enable->hide();
            }
            if (ta)
                ta->hide();
            rmsBoxes.at(k)->hide();
            phaseBoxes.at(k)->hide();
            harmonicBoxes.at(k)->hide();
            continue;
        }
        // On an SP service Vb and Vc only repeat Va: their tick is hidden but set, their boxes are
        // locked, and their values are read from channel 0.
        const bool mirror = sp && (k == 1 || k == 2);
        const WfgChannelConstRef own = static_cast<const WfgSetup&>(shown).getChannel(k);
        bool checked = true;
        if (enable) {
            enable->setVisible(!mirror);
            // For a held test the tick is worked out from the data. A named waveform with RMS 0 is
            // still ticked, while RMS 0 without a name is not. With no held ADV test, channels
            // start ticked.
            if (mirror)
                checked = true;
            else if (heldAdv)
                checked = !own.waveform.waveformName.isEmpty() || std::fabs(own.rms) > 1e-12;
            enable->setChecked(checked);
        }
        if (ta) {
            ta->show();
            // Changing this tick fires taToggled(), which rewrites the RMS box, so it has to come
            // before the stored RMS is set below.
            ta->setChecked(VorelWaveformRules::taCheckedAtReset(service, allTa, own.rms));
        }
        rmsBoxes.at(k)->show();
        phaseBoxes.at(k)->show();
        harmonicBoxes.at(k)->show();

        const WfgChannelConstRef source = static_cast<const WfgSetup&>(shown).getChannel(mirror ? 0 : k);
        if (mirror) {
            rmsBoxes.at(k)->setEnabled(false);
            phaseBoxes.at(k)->setEnabled(false);
            harmonicBoxes.at(k)->setEnabled(false);
        }
        // The box shows the magnitude, since the sign of a stored current only marks TA: -5
        // appears as 5 next to the TA tick.
        rmsBoxes.at(k)->setValue(std::fabs(source.rms));
        phaseBoxes.at(k)->setValue(source.phase);
        // findText() returns -1 for a name that is not listed; the box then keeps its current
        // entry, as it does for an empty name.
        const int listed = harmonicBoxes.at(k)->findText(source.waveform.waveformName, Qt::MatchExactly |
                                                                                         Qt::MatchCaseSensitive);
        if (!source.waveform.waveformName.isEmpty() && listed >= 0)
            harmonicBoxes.at(k)->setCurrentIndex(listed);

        // A held channel that is off would leave a nominal of 0, and ticking it again would bring
        // back nothing. Its nominal is therefore taken from the service defaults: a held Vb of 0
        // without a name gets the Vb magnitude of base.
        const WfgSetup& nominalSource = checked ? shown : (heldAdv ? base : shown);
        const WfgChannelConstRef nominal = nominalSource.getChannel(mirror ? 0 : k);
        nominalRms[k] = std::fabs(nominal.rms);
        nominalPhase[k] = nominal.phase;
        // The toggled signal may already have run this, but with the earlier nominals, and it
        // stays silent when the tick did not change. Calling it here settles the widgets in both
        // cases. Channel 0 comes first, so the mirrors copy a finished Va.
        applyChannelEnabled(k, enable ? enable->isChecked() : true);
    }
    // The fraction is cut rather than rounded, so 59.9 is shown as 59.
    ui->spnFrequency->setValue(static_cast<int>(std::trunc(shown.frequency)));
}

// Brings a channel's widgets in line with its tick. On switching on, a voltage returns to its
// nominal, a mirrored voltage copies Va, and an SP current joins the currents already running; a
// current on another service keeps the values it had.
void u_VorelTestSetup::applyChannelEnabled(int index, bool checked)
{
    if (index < 0 || index > 5 || !VorelWaveformRules::channelExists(service, index))
        return;
    const bool sp = service.isSpService();
    const bool mirror = sp && (index == 1 || index == 2);
    const bool editable = checked && !mirror;
    // Only voltages drop to 0 when unticked; a current keeps its number in the disabled box. On an
    // SP service the zero in Va travels on to Vb and Vc through on_spnRmsVa_valueChanged().
    if (!checked && VorelWaveformRules::isVoltage(index))
        rmsBoxes.at(index)->setValue(0.0);
    channelLabels.at(index)->setEnabled(checked);
    rmsBoxes.at(index)->setEnabled(editable);
    harmonicBoxes.at(index)->setEnabled(editable);
    // The phase of Va is the zero reference: it cannot be edited, neither setup reader takes it
    // from the box, and the phasor graph draws it at 0.
    phaseBoxes.at(index)->setEnabled(editable && index != 0);
    if (QCheckBox* ta = taBoxes.value(index))
        ta->setEnabled(checked);
    if (!checked)
        return;
    if (mirror) {
        rmsBoxes.at(index)->setValue(rmsBoxes.at(0)->value());
        phaseBoxes.at(index)->setValue(phaseBoxes.at(0)->value());
        harmonicBoxes.at(index)->setCurrentIndex(harmonicBoxes.at(0)->currentIndex());
        return;
    }
    if (VorelWaveformRules::isVoltage(index)) {
        rmsBoxes.at(index)->setValue(nominalRms.value(index, 0.0));
        return;
    }
    if (!sp)
        return;
    QCheckBox* ownTa = taBoxes.value(index);
    const bool own = ownTa && ownTa->isChecked();
    // Copies the first other active current whose TA tick matches, so a plain value is never taken
    // for a TA one. If Ia has TA ticked and Ib does not, a newly ticked Ic without TA passes over
    // Ia and takes Ib's values.
    for (int c = 3; c < channelCount; ++c) {
        if (c == index || !isChannelActive(c))
            continue;
        QCheckBox* otherTa = taBoxes.value(c);
        if ((otherTa && otherTa->isChecked()) != own)
            continue;
        rmsBoxes.at(index)->setValue(rmsBoxes.at(c)->value());
        phaseBoxes.at(index)->setValue(phaseBoxes.at(c)->value());
        harmonicBoxes.at(index)->setCurrentIndex(harmonicBoxes.at(c)->currentIndex());
        return;
    }
    // No matching current is running, so only the phase goes back to nominal; RMS and waveform
    // stay as they are.
    phaseBoxes.at(index)->setValue(nominalPhase.value(index, 0.0));
}

// valueChanged also fires for setValue(), so on an SP service changes made by code reach Vb and Vc
// too, not just typed ones.
void u_VorelTestSetup::on_spnRmsVa_valueChanged(double value)
{
    if (!service.isSpService() || rmsBoxes.size() < 3)
        return;
    rmsBoxes.at(1)->setValue(value);
    rmsBoxes.at(2)->setValue(value);
}

// This listens to currentIndexChanged, so the mirrors also follow selections made by code, whereas
// the current boxes react to the user's choice alone.
void u_VorelTestSetup::on_cmbHarmVa_currentIndexChanged(int index)
{
    if (!service.isSpService() || harmonicBoxes.size() < 3)
        return;
    harmonicBoxes.at(1)->setCurrentIndex(index);
    harmonicBoxes.at(2)->setCurrentIndex(index);
}

void u_VorelTestSetup::on_cmbHarmIa_activated(int index)
{
    currentWaveformChosen(3, index);
}

void u_VorelTestSetup::on_cmbHarmIb_activated(int index)
{
    currentWaveformChosen(4, index);
}

void u_VorelTestSetup::on_cmbHarmIc_activated(int index)
{
    currentWaveformChosen(5, index);
}

// On an SP service the currents share one waveform. Unticked channels are set as well, so they
// already agree when switched on. setCurrentIndex() does not emit activated, so the handlers do
// not call each other.
void u_VorelTestSetup::currentWaveformChosen(int channel, int index)
{
    if (!service.isSpService())
        return;
    for (int c = 3; c < channelCount; ++c)
        if (c != channel)
            harmonicBoxes.at(c)->setCurrentIndex(index);
}

// Gives the active currents of an SP service one common phase. setValue() does not emit
// editingFinished, so this does not re-enter; an unticked current picks up its phase in
// applyChannelEnabled().
void u_VorelTestSetup::currentPhaseEdited(int channel)
{
    if (!service.isSpService())
        return;
    const double value = phaseBoxes.at(channel)->value();
    for (int c = 3; c < channelCount; ++c)
        if (isChannelActive(c))
            phaseBoxes.at(c)->setValue(value);
}

void u_VorelTestSetup::on_spnRmsIa_valueChanged(double value)
{
    iRms_valueChanged(3, value);
}

void u_VorelTestSetup::on_spnRmsIb_valueChanged(double value)
{
    iRms_valueChanged(4, value);
}

void u_VorelTestSetup::on_spnRmsIc_valueChanged(double value)
{
    iRms_valueChanged(5, value);
}

void u_VorelTestSetup::iRms_valueChanged(int channel, double value)
{
    if (!isCurrent(channel)) {
        qWarning() << "void u_VorelTestSetup::iRms_valueChanged(int, double)"
                   << "Invalid current channel index: " << channel;
        return;
    }
    if (rmsBoxes.size() < channelCount)
        return; // still inside the form's own set-up
    // Each copy fires this handler for the channel written, which tries to copy back. That ends by
    // itself because setValue() emits nothing when the value is unchanged: 5 in Ia sets Ib to 5,
    // and Ib's attempt to set Ia to 5 has no effect.
    if (service.isSpService() && !groupShiftActive && isChannelActive(channel)) {
        for (int c = 3; c < channelCount; ++c)
            if (c != channel && isChannelActive(c))
                rmsBoxes.at(c)->setValue(value);
    }
    QDoubleSpinBox* box = rmsBoxes.at(channel);
    QCheckBox* ta = taBoxes.value(channel);
    // An empty suffix stands for "no affixes shown", which holds because setTaAffixes() changes
    // prefix and suffix as a pair. Keep leaves the text untouched while the user is typing.
    switch (VorelWaveformRules::affixesOnValue(ta && ta->isChecked(), value, box->suffix().isEmpty())) {
    case VorelWaveformRules::Affixes::Set:
        setTaAffixes(box, true);
        break;
    case VorelWaveformRules::Affixes::Clear:
        setTaAffixes(box, false);
        break;
    case VorelWaveformRules::Affixes::Keep:
        break;
    }
}

void u_VorelTestSetup::setTaAffixes(QDoubleSpinBox* box, bool shown)
{
    // Setting an affix rewrites the text; unchanged ones are left alone so
    // that typing "0.05" is not cut short at "0".
    const QString prefix = shown ? QStringLiteral("@") : QString();
    const QString suffix = shown ? QStringLiteral("TA") : QString();
    if (box->prefix() != prefix)
        box->setPrefix(prefix);
    if (box->suffix() != suffix)
        box->setSuffix(suffix);
}

void u_VorelTestSetup::on_chkTaIa_toggled(bool checked)
{
    taToggled(3, checked);
}

void u_VorelTestSetup::on_chkTaIb_toggled(bool checked)
{
    taToggled(4, checked);
}

void u_VorelTestSetup::on_chkTaIc_toggled(bool checked)
{
    taToggled(5, checked);
}

void u_VorelTestSetup::taToggled(int channel, bool checked)
{
    if (rmsBoxes.size() < channelCount)
        return; // still inside the form's own set-up
    // Ticks the other TA boxes too, including those of unticked channels. toggled fires only on a
    // real change, so the nested calls stop once all three agree.
    if (service.isSpService()) {
        for (int c = 3; c < channelCount; ++c)
            if (c != channel)
                taBoxes.at(c)->setChecked(checked);
    }
    QDoubleSpinBox* box = rmsBoxes.at(channel);
    box->setValue(VorelWaveformRules::taToggledValue(box->value(), checked));
    // Reads the box again because it may have rounded or limited the converted value. This call
    // comes last, so it overrides any affix change that setValue() caused through
    // iRms_valueChanged().
    setTaAffixes(box, VorelWaveformRules::taAffixesAfterToggle(checked, box->value()));
}

void u_VorelTestSetup::on_btnIncVoltage_clicked()
{
    shiftVoltage(true);
}

void u_VorelTestSetup::on_btnDecVoltage_clicked()
{
    shiftVoltage(false);
}

void u_VorelTestSetup::shiftVoltage(bool increase)
{
    const double step = ui->spinVoltage->value();
    if (std::fabs(step) <= 1e-12)
        return;
    shiftRmsChannels({0, 1, 2}, increase ? step : -step);
    // Needed because the mirrors get shifted twice. With Va at 120 and a step of 5, Va becomes 125
    // and its handler copies 125 to Vb, then the loop adds 5 to Vb as well, giving 130. Copying Va
    // once more brings both back to 125.
    if (service.isSpService()) {
        rmsBoxes.at(1)->setValue(rmsBoxes.at(0)->value());
        rmsBoxes.at(2)->setValue(rmsBoxes.at(0)->value());
    }
    requestToUpdateGraphs();
}

// Adds delta to the active channels only; each box limits the result to its own range. Redrawing
// is left to the caller.
void u_VorelTestSetup::shiftRmsChannels(const QVector<int>& channels, double delta)
{
    if (std::fabs(delta) <= 1e-12)
        return;
    if (rmsBoxes.size() < channelCount) {
        qWarning() << "void u_VorelTestSetup::shiftRmsChannels(const QVector<int>&, double)"
                   << "RMS widgets list is not initialized";
        return;
    }
    for (int index : channels) {
        if (index < 0 || index >= rmsBoxes.size()) {
            qWarning() << "void u_VorelTestSetup::shiftRmsChannels(const QVector<int>&, double)"
                       << "Invalid RMS channel index:" << index;
            continue;
        }
        QDoubleSpinBox* box = rmsBoxes.at(index);
        if (!box) {
            qWarning() << "void u_VorelTestSetup::shiftRmsChannels(const QVector<int>&, double)"
                       << "RMS widget is null for channel index:" << index;
            continue;
        }
        if (isChannelActive(index))
            box->setValue(box->value() + delta);
    }
}

void u_VorelTestSetup::on_btnIncPhase_clicked()
{
    shiftPhase(true);
}

void u_VorelTestSetup::on_btnDecPhase_clicked()
{
    shiftPhase(false);
}

void u_VorelTestSetup::shiftPhase(bool increase)
{
    const double step = ui->spinPhase->value();
    if (std::fabs(step) <= 1e-12)
        return;
    // The phase buttons turn the currents alone; the voltage phases stay where they are.
    shiftPhaseChannels({3, 4, 5}, increase ? step : -step);
    requestToUpdateGraphs();
}

void u_VorelTestSetup::shiftPhaseChannels(const QVector<int>& channels, double delta)
{
    if (std::fabs(delta) <= 1e-12)
        return;
    if (phaseBoxes.size() < channelCount) {
        qWarning() << "void u_VorelTestSetup::shiftPhaseChannels(const QVector<int>&, double)"
                   << "Phase widgets list is not initialized";
        return;
    }
    // On an SP service the currents are set to one phase instead of being shifted one by one,
    // which also removes any difference between them: 10, 20 and 30 with a delta of 5 all become
    // 15, taken from the first active current.
    if (service.isSpService() && channels.contains(3) && channels.contains(4) && channels.contains(5)) {
        int reference = -1;
        for (int c = 3; c < channelCount && reference < 0; ++c)
            if (isChannelActive(c))
                reference = c;
        // With no active current the code falls through to the loop below, which then changes
        // nothing.
        if (reference >= 0) {
            const double phase = phaseBoxes.at(reference)->value() + delta;
            for (int c = 3; c < channelCount; ++c)
                if (isChannelActive(c))
                    phaseBoxes.at(c)->setValue(phase);
            return;
        }
    }
    for (int index : channels) {
        if (index < 0 || index >= phaseBoxes.size()) {
            qWarning() << "void u_VorelTestSetup::shiftPhaseChannels(const QVector<int>&, double)"
                       << "Invalid phase channel index:" << index;
            continue;
        }
        QDoubleSpinBox* box = phaseBoxes.at(index);
        if (!box) {
            qWarning() << "void u_VorelTestSetup::shiftPhaseChannels(const QVector<int>&, double)"
                       << "Phase widget is null for channel index:" << index;
            continue;
        }
        // No wrap-around is done here; what happens at the end of the range is up to the spin box.
        if (isChannelActive(index))
            box->setValue(box->value() + delta);
    }
}

void u_VorelTestSetup::on_btnIncCurrent_clicked()
{
    shiftCurrent(true);
}

void u_VorelTestSetup::on_btnDecCurrent_clicked()
{
    shiftCurrent(false);
}

void u_VorelTestSetup::shiftCurrent(bool increase)
{
    const double percent = ui->spinCurrent->value();
    if (std::fabs(percent) <= 1e-12)
        return;
    shiftCurrentChannelsByPercent(percent, increase);
    requestToUpdateGraphs();
}

// Steps each current on its own, except on an SP service, where currents with the same TA state
// are stepped as a group and end up equal.
void u_VorelTestSetup::shiftCurrentChannelsByPercent(double percent, bool increase)
{
    static const char* const signature = "void u_VorelTestSetup::shiftCurrentChannelsByPercent(double, bool)";
    if (std::fabs(percent) <= 1e-12)
        return;
    if (rmsBoxes.size() < channelCount) {
        qWarning() << signature << "RMS widgets list is not initialized";
        return;
    }
    // Rejects -100, the one percentage whose factor comes to 0: -100 / 100 + 1 = 0.
    if (std::fabs(percent / 100.0 + 1.0) <= 1e-12) {
        qWarning() << signature << "Invalid percent factor:" << percent;
        return;
    }
    if (!service.isSpService()) {
        for (int c = 3; c < channelCount; ++c) {
            QDoubleSpinBox* box = rmsBoxes.at(c);
            if (!box) {
                qWarning() << signature << "RMS widget is null for channel index:" << c;
                continue;
            }
            if (!isChannelActive(c))
                continue;
            // stepValue() also receives the box's step and decimals, so it can work within what
            // the box is able to show. An empty result means the box is left alone.
            if (const auto next = VorelWaveformRules::stepValue(box->value(), increase, percent, box->singleStep(),
                                                                box->decimals()))
                box->setValue(*next);
        }
        return;
    }
    if (!rmsBoxes.at(3) || !rmsBoxes.at(4) || !rmsBoxes.at(5)) {
        qWarning() << signature << "RMS widget is null for current channel";
        return;
    }
    // Without the flag, writing a TA current would make iRms_valueChanged() copy the number into
    // the plain currents too. It must be cleared on the way out, so the loop below may skip a
    // group with continue but must not return.
    groupShiftActive = true;
    for (const bool taState : {true, false}) {
        QVector<int> members;
        double largest = 0.0;
        for (int c = 3; c < channelCount; ++c) {
            QCheckBox* ta = taBoxes.value(c);
            if (!isChannelActive(c) || (ta && ta->isChecked()) != taState)
                continue;
            // The first member seeds the maximum. The whole group is then stepped from its largest
            // value: with 4, 5 and 5 the step starts at 5 and all three boxes get the same result.
            largest = members.isEmpty() ? rmsBoxes.at(c)->value() : std::max(largest, rmsBoxes.at(c)->value());
            members << c;
        }
        if (members.isEmpty())
            continue;
        // Step and decimals come from the Ia box for both groups, even when Ia is not a member.
        const auto next = VorelWaveformRules::stepValue(largest, increase, percent, ui->spnRmsIa->singleStep(),
                                                        ui->spnRmsIa->decimals());
        if (!next)
            continue;
        for (int c : members)
            rmsBoxes.at(c)->setValue(*next);
    }
    groupShiftActive = false;
}

// Built-in names are tried before the library, so a library waveform with the same name is not
// reached, in keeping with the list showing that name once. An unknown name yields a default
// waveform, which lets the caller keep the channel's RMS and phase.
SynthWaveform u_VorelTestSetup::waveformNamed(const QString& name, const char* signature)
{
    if (name.isEmpty() || name == QLatin1String("SINUSOIDAL"))
        return SynthWaveform();
    if (stdWaveformNames().contains(name))
        return SynthWaveform(getStdWaveform(name));
    const SynthWaveform stored = db.getSynthWaveform(name);
    if (!stored.waveformName.isEmpty())
        return stored;
    // Reported once per name while the page stays filled: redraws ask again and again.
    if (!reportedMissing.contains(name)) {
        reportedMissing.insert(name);
        qWarning().noquote() << signature
                             << QStringLiteral("Failed to get SynthWaveform from DB with name '%1'").arg(name);
    }
    return SynthWaveform();
}

// Builds the setup used for drawing. Unlike getWaveformSetup() it starts from an empty setup,
// leaves inactive channels at their defaults and passes the RMS through graphSetupRms().
WfgSetup u_VorelTestSetup::getWfgSetupFromUI(bool keepCurrents)
{
    WfgSetup result;
    for (int k = 0; k < channelCount; ++k) {
        if (!VorelWaveformRules::channelExists(service, k) || !isChannelActive(k))
            continue;
        WfgChannelRef channel = result.getChannel(k);
        QCheckBox* ta = taBoxes.value(k);
        channel.rms = VorelWaveformRules::graphSetupRms(rmsBoxes.at(k)->value(), ta && ta->isChecked());
        if (k != 0)
            channel.phase = phaseBoxes.at(k)->value();
        channel.waveform = waveformNamed(harmonicBoxes.at(k)->currentText(),
                                         "WfgSetup u_VorelTestSetup::getWfgSetupFromUI(bool)");
    }
    if (!keepCurrents)
        result.clearCurrents();
    // Vb and Vc count as active whenever Va is, so the loop has filled them; their RMS and phase
    // are taken out again here.
    if (service.isSpService()) {
        result.rmsVb = result.phaseVb = 0.0;
        result.rmsVc = result.phaseVc = 0.0;
    }
    return result;
}

WfgSetup u_VorelTestSetup::getWaveformSetup()
{
    if (ui->cmbLoadType->currentText() != QLatin1String("ADV"))
        return WfgSetup();
    // Starting from the held setup carries over anything in it that the page has no widget for.
    WfgSetup result = heldSetup.wfgSetup;
    const bool sp = service.isSpService();
    for (int k = 0; k < channelCount; ++k) {
        WfgChannelRef channel = result.getChannel(k);
        QCheckBox* enable = enableBoxes.value(k);
        const bool taken = VorelWaveformRules::channelExists(service, k) && enable && enable->isChecked() &&
                           !(sp && (k == 1 || k == 2));
        // The result began as a copy of the held setup, so a channel that is off must be cleared
        // explicitly or its earlier values would come back. On an SP service this also keeps the
        // mirrored Vb and Vc out of the stored setup.
        if (!taken) {
            channel.rms = 0.0;
            if (k != 0)
                channel.phase = 0.0;
            channel.waveform = SynthWaveform();
            continue;
        }
        QCheckBox* ta = taBoxes.value(k);
        channel.rms = VorelWaveformRules::storedRms(rmsBoxes.at(k)->value(), ta && ta->isChecked());
        if (k != 0)
            channel.phase = phaseBoxes.at(k)->value();
        // Index 0 is the SINUSOIDAL entry. It is turned into an empty name, for which
        // waveformNamed() returns a default waveform without any lookup.
        const QString name = harmonicBoxes.at(k)->currentIndex() == 0 ? QString() : harmonicBoxes.at(k)->currentText();
        channel.waveform = waveformNamed(name, "WfgSetup u_VorelTestSetup::getWaveformSetup()");
    }
    result.frequency = ui->spnFrequency->value();
    return result;
}

void u_VorelTestSetup::requestToUpdateGraphs()
{
    graphTimer.start();
}

void u_VorelTestSetup::updateGraphs()
{
    // The drawing setup decides which channels are visible and which waveform they have; the
    // waveform graph takes RMS and phase straight from the boxes further down.
    const WfgSetup wfg = getWfgSetupFromUI(true);
    QVector<bool> visible(channelCount, false);
    for (int k = 0; k < channelCount; ++k) {
        const WfgChannelConstRef channel = wfg.getChannel(k);
        visible[k] = VorelWaveformRules::graphShows(isChannelActive(k), channel.rms);
        const QString name = VorelWaveformRules::graphName(k);
        phasorGraph->setShowChannel(name, visible.at(k));
        phasorGraph->channelData(name, k == 0 ? 0.0 : channel.phase);
    }
    for (int k = 0; k < channelCount; ++k) {
        const QString name = VorelWaveformRules::graphName(k);
        // The legend is hidden with its curve, so a channel that is not drawn cannot be hovered
        // over either.
        if (!visible.at(k)) {
            waveformGraph->setShowChannel(name, false);
            legendLabels.at(k)->hide();
            continue;
        }
        const SynthWaveform& waveform = wfg.getChannel(k).waveform;
        const double rms = rmsBoxes.at(k)->value();
        const double phase = phaseBoxes.at(k)->value();
        switch (waveform.waveformDataType) {
        case SynthWaveform::Harmonic:
        case SynthWaveform::Fourier:
        case SynthWaveform::Ansi: {
            QMap<int, QPair<double, double>> terms;
            // Orders 0 to 50 are scanned, and a term counts as present when its real part is not
            // zero. The order is the map key, so a waveform with terms at 1 and 5 yields two
            // entries.
            for (int j = 0; j <= 50; ++j) {
                const Complex& term = waveform.waveformHarmonics[j];
                if (term.real != 0.0)
                    terms.insert(j, qMakePair(term.real, term.imag));
            }
            // Fourier terms have their own drawing call, while Harmonic and Ansi share one.
            if (waveform.waveformDataType == SynthWaveform::Fourier)
                waveformGraph->channelFourierData(name, rms, phase, terms);
            else
                waveformGraph->channelHarmData(name, rms, phase, terms);
            break;
        }
        // Sampled data is passed with its RMS only, so here the phase box affects the phasor graph
        // but not this curve.
        case SynthWaveform::Wave:
            waveformGraph->channelWaveData(name, rms, waveform.waveformData);
            break;
        default:
            waveformGraph->channelPureSineData(name, rms, phase);
            break;
        }
        waveformGraph->setShowChannel(name, true);
        legendLabels.at(k)->show();
    }
    // Rendered once, after every channel has its data and visibility.
    waveformGraph->render();
}

bool u_VorelTestSetup::eventFilter(QObject* watched, QEvent* event)
{
    for (QLabel* legend : legendLabels) {
        if (legend != watched)
            continue;
        // The channel name is cut out of the label's object name: "lblVALegend" gives "VA". Legend
        // labels must keep this pattern, and the result has to equal graphName() for the highlight
        // to find its curve.
        const QString name = watched->objectName().mid(3, 2);
        if (event->type() == QEvent::MouseMove) {
            waveformGraph->activatePlots({name});
            phasorGraph->activatePlots({name});
        } else if (event->type() == QEvent::Leave) {
            // An empty list ends the highlight when the pointer leaves the legend.
            waveformGraph->activatePlots({});
            phasorGraph->activatePlots({});
        }
        break;
    }
    // Returning false lets the label go on to handle the event itself.
    return false;
}
