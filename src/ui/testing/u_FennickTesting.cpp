/*
 * Shows the readings of one selected comparator, either as live figures or as an engineering view.
 * The page keeps its own copy of the comparator's record in info; each system status is compared
 * with that copy, the parts that changed are redrawn, and the copy is replaced last. Selecting,
 * losing or reconnecting a comparator, or a changed configuration, goes through refreshPage
 * instead, which rebuilds the whole view. The option buttons set units and flags that the
 * formatting methods read whenever values are next shown.
 */
#include "ui/testing/u_FennickTesting.h"

#include "ui/database/PageFileAccess.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/u_DevicePicker.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/FennickViewRules.h"
#include "ui/testing/TestingPageStyle.h"
#include "ui_u_FennickTesting.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QStyle>

namespace {

const QStringList& resultColumns()
{
    static const QStringList columns{QStringLiteral("#"), QStringLiteral("RCF"), QStringLiteral("Phase Error"),
                                     QStringLiteral("Acc. Class")};
    return columns;
}

// The number picks the page's layout: 0 leads to the CT fields and 1 to the VT fields. Code that
// tests for both leaves other values alone.
int ombTypeOf(const FennickDeviceInfo& d)
{
    return static_cast<int>(d.fixedConfig.comparatorDevInfo.m_ombrelType);
}

} // namespace

// The order matters: the widgets must exist before the table replaces its placeholder, and the
// option buttons must be connected before their defaults are checked at the end.
u_FennickTesting::u_FennickTesting(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_FennickTesting)
    , preferences(getKelmPreferences())
    , blinkTimer(this)
{
    DeviceId::registerMetaType();
    ui->setupUi(this);
    setStyleSheet(TestingPageStyle::pageSheet());

    // The results table takes the placeholder's place.
    QLabel* placeholder = ui->lblTblPlaceholder;
    resultsTable = new u_CustomTableWidget(placeholder->geometry(), placeholder->parentWidget());
    resultsTable->setObjectName(QStringLiteral("resultsTable"));
    resultsTable->setSizePolicy(placeholder->sizePolicy());
    // replaceWidget hands back the placeholder's old layout item, which the caller owns, hence the
    // delete. It returns null if the placeholder was not found, and deleting null does nothing.
    if (QLayout* layout = placeholder->parentWidget()->layout())
        delete layout->replaceWidget(placeholder, resultsTable, Qt::FindChildrenRecursively);
    placeholder->hide();
    resultsTable->setColumnHeaders(resultColumns());
    resultsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics headerMetrics(resultsTable->horizontalHeader()->font());
    // Each column gets the width of its title plus 50 pixels, so a title 40 pixels wide gives a
    // column of 90. The user can still drag it, as the header is interactive.
    for (int column = 0; column < resultColumns().size(); ++column)
        resultsTable->setColumnWidth(column, headerMetrics.horizontalAdvance(resultColumns().at(column)) + 50);
    resultsTable->setStyleSheet(QStringLiteral(
        "QTableView { border : 2px solid gray; }; QTableView:hover, QTableView:focus{border : 2px solid #3B82F6}"));

    ui->btnUnitInput->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    ui->btnUnitInput->hide();

    setupTutFields();

    ui->stkOpMode->setCurrentWidget(ui->liveMeasPage);

    // Only set up here. updateDeviceLabels starts and stops the timer with the comparator's wait
    // for user input.
    blinkTimer.setInterval(200);
    connect(&blinkTimer, &QTimer::timeout, this, &u_FennickTesting::blinkUnitInput);

    connectOptionButtons();

    // setChecked emits toggled when the state changes but does not emit clicked. The RCF, raw data
    // and accuracy class handlers can therefore run here, while those for phase and amplitude
    // units wait for a real click.
    for (QRadioButton* button : {ui->radDegrees, ui->radRCF, ui->radRawData, ui->radAccClass, ui->radAmps})
        button->setChecked(true);
}

u_FennickTesting::~u_FennickTesting()
{
    // Its answers name this page: it goes first.
    delete files;
    delete ui;
}

void u_FennickTesting::registerPage()
{
    DeviceId::registerMetaType();
    PageRegistry::registerPage(QStringLiteral("u_FennickTesting"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_FennickTesting(window); });
}

// Buttons with more than two choices each have a clicked handler. Two-way choices listen to
// toggled on one button, which also reports when its partner is picked. A new phase unit redraws
// the results table at once; the live figures follow with the next status.
void u_FennickTesting::connectOptionButtons()
{
    connect(ui->radDegrees, &QRadioButton::clicked, this, [this] {
        phaseUnit = QStringLiteral("\u00B0");
        renderPhaseColumn();
    });
    connect(ui->radMillRads, &QRadioButton::clicked, this, [this] {
        phaseUnit = QStringLiteral("mrad");
        renderPhaseColumn();
    });
    connect(ui->radMinutes, &QRadioButton::clicked, this, [this] {
        phaseUnit = QStringLiteral("'");
        renderPhaseColumn();
    });
    connect(ui->radRCF, &QRadioButton::toggled, this, [this](bool checked) {
        showRcf = checked;
        const QString title = checked ? tr("RCF") : tr("%ERR");
        ui->grpRCF->setTitle(title);
        ui->lblRCFEngg->setText(title);
    });
    connect(ui->radRawData, &QRadioButton::toggled, this, [this](bool checked) { showRawData = checked; });
    connect(ui->radAccClass, &QRadioButton::toggled, this, [this](bool checked) {
        showAccClass = checked;
        const QString title = checked ? tr("ACC. CLASS") : tr("TCF");
        ui->grpAccClass->setTitle(title);
        ui->lblTCFEngg->setText(title);
    });
    connect(ui->radAmps, &QRadioButton::clicked, this, [this] { setAmplitudeUnit(tr("Amps"), 5, true); });
    connect(ui->radVolts, &QRadioButton::clicked, this, [this] { setAmplitudeUnit(tr("Volts"), 5, true); });
    connect(ui->radPerFS, &QRadioButton::clicked, this,
            [this] { setAmplitudeUnit(tr("% Ratio Full Scale"), 3, false); });
}

// Changes the labels, the precision and the flag, but not the numbers in the boxes. showLiveValues
// writes them in the new unit the next time it runs.
void u_FennickTesting::setAmplitudeUnit(const QString& unitText, int decimals, bool absolute)
{
    showAbsoluteAmplitude = absolute;
    ui->lblUnitsRef->setText(unitText);
    ui->lblUnitsTut->setText(unitText);
    ui->spnRef->setDecimals(decimals);
    ui->spnTut->setDecimals(decimals);
}

// Takes a copy of the comparator's record. A blank or unknown id gives an empty record, and
// refreshPage then shows the page without a device.
void u_FennickTesting::setSelectedDevice(const DeviceId& devId)
{
    const QMap<DeviceId, FennickDeviceInfo>& comparators = getKelmStatus().fennickDevices;
    const auto found = comparators.constFind(devId);
    info = found != comparators.constEnd() ? found.value() : FennickDeviceInfo();
    // The open measurements belong to the comparator they came from.
    if (!info.id.deviceSerial.isEmpty() && info.id != sessionDevice) {
        // Selecting nothing leaves sessionDevice as it is. Going from A to none and back to A
        // keeps the open results, while going from A to B drops them. On the first selection there
        // is nothing to drop.
        if (!sessionDevice.isBlank())
            resetOpenResults();
        sessionDevice = info.id;
    }
    refreshPage();
}

// The results are emptied first, because the table and the save buttons are then brought in line
// with them.
void u_FennickTesting::resetOpenResults()
{
    ctSequenceResult = CtSequenceResult();
    vtSequenceResult = VtSequenceResult();
    dropUnplaced();
    rebuildResultsTable();
    updateSaveButtons();
}

void u_FennickTesting::userPrefUpdated(const KelmPreferences& prefs)
{
    preferences = prefs;
}

// Handles three states: no device, a device that is disconnected, and a connected one. The first
// two hide the measuring views; a disconnected device stays selected, so the page can return to
// it.
void u_FennickTesting::refreshPage()
{
    const auto hideViews = [this] {
        ui->grpResults->hide();
        ui->stkOpMode->hide();
        ui->grpOptions->hide();
    };
    if (info.id.deviceSerial.isEmpty()) {
        updateDeviceLabels(info);
        selectTutPage(info);
        hideViews();
        return;
    }
    // The comparator may have left the system since info was copied. The blank selection calls
    // this method again, which then ends in the branch above.
    if (!getKelmStatus().fennickDevices.contains(info.id)) {
        setSelectedDevice(DeviceId());
        return;
    }
    if (!info.isConnected) {
        updateDeviceLabels(info);
        selectTutPage(info);
        hideViews();
        return;
    }
    ui->stkOpMode->show();
    ui->grpResults->show();
    ui->grpOptions->show();
    // Comes before the values are shown, since it stores the configuration that percentOfFullScale
    // reads to choose between the CT and VT secondary.
    applyComparatorModel(info);
    updateDeviceLabels(info);
    selectTutPage(info);
    // An empty measurement clears the live figures of an earlier comparator until the next status
    // brings new ones.
    showLiveValues(FennickOmbrel());
    showEngineeringValues(info);
    refreshSerialCompleters();
    const int ombType = ombTypeOf(info);
    if (ombType == 0)
        ui->txtCTSN->setFocus(Qt::OtherFocusReason);
    else if (ombType == 1)
        ui->txtVTSN->setFocus(Qt::OtherFocusReason);
}

// Runs for each system status. Cases that change the page as a whole store the new record, call
// refreshPage and return, so such a status does not reach the measurement collection at the end.
void u_FennickTesting::systemStatusUpdated(const KelmStatus& status)
{
    if (info.id.deviceSerial.isEmpty())
        return;
    const auto found = status.fennickDevices.constFind(info.id);
    if (found == status.fennickDevices.constEnd()) {
        info = FennickDeviceInfo();
        refreshPage();
        return;
    }
    const FennickDeviceInfo next = found.value();
    if (!next.isConnected) {
        // Only the change from connected to disconnected redraws the page. Later statuses of a
        // comparator that stays disconnected just update the copy.
        const bool wasConnected = info.isConnected;
        info = next;
        if (wasConnected)
            refreshPage();
        return;
    }
    if (!info.isConnected) {
        info = next;
        refreshPage();
        return;
    }
    // The configuration is compared with the record in getKelmStatus(), not with info. A
    // difference in either part redraws everything, because the transformer type decides which
    // fields, units and burden boxes are shown.
    const QMap<DeviceId, FennickDeviceInfo>& previousTick = getKelmStatus().fennickDevices;
    const auto previous = previousTick.constFind(info.id);
    if (previous != previousTick.constEnd()
        && (previous->fixedConfig != next.fixedConfig || !(previous->config == next.config))) {
        info = next;
        refreshPage();
        return;
    }

    // This refers into info, so info must not be assigned before the comparisons are done;
    // otherwise old and new would look the same.
    const FennickStatus& was = info.status;
    const FennickStatus& now = next.status;
    if (was.operatingMode != now.operatingMode || was.holdAndMeasureMode != now.holdAndMeasureMode
        || was.userInputState != now.userInputState || was.userInputStateMsg != now.userInputStateMsg)
        updateDeviceLabels(next);
    if (was.operatingMode != now.operatingMode)
        selectTutPage(next);
    // Only the visible view is filled. With hold and measure active, the live view shows the
    // summary average instead of the running one.
    if (ui->stkOpMode->currentWidget() == ui->liveMeasPage)
        showLiveValues(now.holdAndMeasureMode != FNK_HAM_MODE::hamIdle ? now.ombrelSummaryAvg : now.ombrelAvg);
    else
        showEngineeringValues(next);
    checkTut(next);
    collectMeasurement(next);
    updateSaveButtons();
    info = next;
}

// Works on the record passed in, because systemStatusUpdated calls it before storing the new one
// in info.
void u_FennickTesting::updateDeviceLabels(const FennickDeviceInfo& d)
{
    if (d.id.deviceSerial.isEmpty() || !d.isConnected) {
        ui->lblDevModel->clear();
        ui->lblDevSerial->clear();
        ui->lblXfrmType->clear();
        ui->lblOperatingMode->clear();
        blinkTimer.stop();
        ui->btnUnitInput->hide();
        return;
    }
    ui->lblDevModel->setText(d.id.deviceModel);
    ui->lblDevSerial->setText(d.id.deviceSerial);
    ui->lblHAMMode->setText(FennickViewRules::holdAndMeasureText(d.status.holdAndMeasureMode));
    ui->lblXfrmType->setText(FennickViewRules::transformerTypeText(ombTypeOf(d)));
    ui->lblOperatingMode->setText(FennickViewRules::operatingModeText(d.status.operatingMode));
    if (d.status.userInputState != FNK_USER_WAIT_STATE::none) {
        // Starting a running timer would restart its interval, so repeated calls could hold back
        // the blink.
        if (!blinkTimer.isActive())
            blinkTimer.start();
        ui->btnUnitInput->show();
    } else {
        blinkTimer.stop();
        ui->btnUnitInput->hide();
    }
}

// The button's own style sheet serves as the blink state: it is read, switched and written back,
// so no separate flag is needed.
void u_FennickTesting::blinkUnitInput()
{
    if (ui->btnUnitInput->isHidden())
        ui->btnUnitInput->show();
    ui->btnUnitInput->setStyleSheet(FennickViewRules::toggledBlinkSheet(ui->btnUnitInput->styleSheet()));
}

void u_FennickTesting::applyComparatorModel(const FennickDeviceInfo& d)
{
    const ComparatorDevInfo& model = d.fixedConfig.comparatorDevInfo;
    // The fields are reset only for a different model. A refresh with the same one keeps the
    // serials already typed.
    if (model != lastFixedConfig.comparatorDevInfo) {
        const int ombType = static_cast<int>(model.m_ombrelType);
        ui->txtCTSN->clear();
        // clear() does not emit textEdited, so the handler is called by hand to react to the empty
        // serial.
        on_txtCTSN_textEdited(QString());
        ui->txtVTSN->clear();
        on_txtVTSN_textEdited(QString());
        ui->stkTUT->setCurrentIndex(ombType != 0 ? 1 : 0);
        const bool hasBurden = model == ComparatorDevInfo::OMBREL_C2X();
        ui->lblBurden->setVisible(hasBurden);
        ui->txtBurden->setVisible(hasBurden);
        ui->txtBurdenPhase->setVisible(hasBurden);
        ui->spnCTSec->setValue(5);
        ui->radAmps->setVisible(ombType == 0);
        ui->radVolts->setVisible(ombType == 1);
        // A choice of percent of full scale survives a change of model. Otherwise the unit follows
        // the type, volts for a voltage comparator and amps for a current one.
        if (!ui->radPerFS->isChecked()) {
            if (ombType != 0)
                ui->radVolts->setChecked(true);
            else
                ui->radAmps->setChecked(true);
        }
    }
    // Stored even when the model is the same, since other parts of the fixed configuration may
    // differ.
    lastFixedConfig = d.fixedConfig;
}

// Blank without a fixed configuration, else the CT or VT page. The edit handler runs again with
// the serial already in the field, so what depends on it is brought up to date with the page.
void u_FennickTesting::selectTutPage(const FennickDeviceInfo& d)
{
    if (d.fixedConfig.deviceSerial.isEmpty()) {
        ui->stkTUT->setCurrentWidget(ui->BlankTUTPage);
        return;
    }
    const int ombType = ombTypeOf(d);
    if (ombType == 0) {
        ui->stkTUT->setCurrentWidget(ui->CTInfoPage);
        on_txtCTSN_textEdited(ui->txtCTSN->text());
    } else if (ombType == 1) {
        ui->stkTUT->setCurrentWidget(ui->VTInfoPage);
        on_txtVTSN_textEdited(ui->txtVTSN->text());
    }
}

void u_FennickTesting::showLiveValues(const FennickOmbrel& m)
{
    const FennickViewRules::LiveFigures f = FennickViewRules::liveFigures(m, info.status.operatingMode);
    ui->spnRef->setValue(showAbsoluteAmplitude ? m.rmsRef : percentOfFullScale(m.rmsRef));
    ui->spnTut->setValue(showAbsoluteAmplitude ? f.tutRms : percentOfFullScale(f.tutRms));
    ui->lblRCF->setText(formatRcf(f.rcf));
    ui->lblPhaseErr->setText(formatPhase(f.phase, 5));
    ui->lblAccClass->setText(FennickViewRules::accuracyText(showAccClass ? f.accClass : f.tcf));
}

// Two choices select the source: hold and measure takes the summary instead of the running
// figures, and the raw data option takes averages instead of deviations. With hold and measure
// active and raw data off, for example, ombrelSummaryStd and burdenSummaryStd are shown.
void u_FennickTesting::showEngineeringValues(const FennickDeviceInfo& d)
{
    const FennickStatus& s = d.status;
    const bool summary = s.holdAndMeasureMode != FNK_HAM_MODE::hamIdle;
    const FennickOmbrel& avg = summary ? s.ombrelSummaryAvg : s.ombrelAvg;
    const FennickOmbrel& dev = summary ? s.ombrelSummaryStd : s.ombrelStd;
    const FennickBurden& burdenAvg = summary ? s.burdenSummaryAvg : s.burdenAvg;
    const FennickBurden& burdenDev = summary ? s.burdenSummaryStd : s.burdenStd;
    const FennickOmbrel& m = showRawData ? avg : dev;
    const FennickBurden& b = showRawData ? burdenAvg : burdenDev;

    ui->txtRefRms->setText(toFixedString(m.rmsRef, 5));
    // The reference is the origin of the angles, so its phase is a fixed zero in the chosen unit.
    ui->txtRefPhase->setText(formatPhase(0.0, 5));
    ui->txtErrRms->setText(toFixedString(m.rmsErrChan, 5));
    ui->txtErrPhase->setText(formatPhase(m.phaseErrChan, 5));
    ui->txtTutMRms->setText(toFixedString(m.rmsTutMeasured, 5));
    ui->txtTutMPhase->setText(formatPhase(m.phaseTutMeasured, 5));
    ui->txtTutCRms->setText(toFixedString(m.rmsTutComputed, 5));
    ui->txtTutCPhase->setText(formatPhase(m.phaseTutComputed, 5));
    ui->txtMeasRCF->setText(formatRcf(m.rcfMeasured));
    ui->txtMeasPhaseErr->setText(formatPhase(m.phaseErrMeasured, 7));
    ui->txtMeasTCF->setText(toFixedString(showAccClass ? m.accClassMeasured : m.tcfMeasured, 7));
    ui->txtCalcRCF->setText(formatRcf(m.rcfComputed));
    ui->txtCalcPhaseErr->setText(formatPhase(m.phaseErrComputed, 7));
    ui->txtCalcTCF->setText(toFixedString(showAccClass ? m.accClassComputed : m.tcfComputed, 7));
    ui->txtBurden->setText(toFixedString(b.impedance, 5));
    // Burden phase stays in degrees whatever phase unit is selected.
    ui->txtBurdenPhase->setText(toFixedString(b.impedancePhase, 7) + QStringLiteral("\u00B0"));
    // The distortion values are fractions, so 0.0123 reads as 1.23 percent. They come straight
    // from the status and do not follow the raw data option.
    ui->txtTHDRef->setText(toFixedString(s.thdRef * 100.0, 5) + QLatin1Char('%'));
    ui->txtTHDErr->setText(toFixedString(s.thdError * 100.0, 5) + QLatin1Char('%'));
    ui->txtTHDTutDir->setText(toFixedString(s.thdTutMeas * 100.0, 5) + QLatin1Char('%'));
}

QString u_FennickTesting::formatPhase(double degrees, int decimals) const
{
    return FennickViewRules::formatPhase(degrees, decimals, phaseUnit);
}

QString u_FennickTesting::formatRcf(double rcf) const
{
    return FennickViewRules::formatRcf(rcf, showRcf);
}

// Full scale is the secondary value entered for the comparator's type. With the CT secondary at 5,
// a current is measured against 5 amps.
double u_FennickTesting::percentOfFullScale(double value) const
{
    const bool voltage = static_cast<int>(lastFixedConfig.comparatorDevInfo.m_ombrelType) != 0;
    return FennickViewRules::percentOfFullScale(value, voltage ? ui->spnVTSec->value() : ui->spnCTSec->value());
}

void u_FennickTesting::on_btnMain_clicked()
{
    ui->stkOpMode->setCurrentWidget(ui->liveMeasPage);
    // Set explicitly, so that clicking the button of the view already open does not leave it
    // unchecked. The view's figures arrive with the next status.
    ui->btnMain->setChecked(true);
    ui->btnEngineering->setChecked(false);
}

void u_FennickTesting::on_btnEngineering_clicked()
{
    ui->stkOpMode->setCurrentWidget(ui->engineeringPage);
    ui->btnEngineering->setChecked(true);
    ui->btnMain->setChecked(false);
}

void u_FennickTesting::on_btnSetDevice_clicked()
{
    QStringList ticked;
    if (!info.id.deviceSerial.isEmpty())
        ticked << info.id.deviceSerial;
    u_DevicePicker picker(1, getKelmStatus(), ticked, true, false, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QVector<DeviceId> picked = picker.getPickedDevices();
    // Accepting with nothing ticked deselects the comparator, while cancelling the dialog has
    // already returned with the selection unchanged.
    setSelectedDevice(picked.isEmpty() ? DeviceId() : picked.first());
}
