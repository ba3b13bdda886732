/*
 * Builds the manual testing page and redraws it from a stored copy of one board's information.
 * setSelectedDevice() copies the board out of the global status into m_devInfo, and refreshPage()
 * hands that copy to the update methods, which fill the header, lists, ribbons and buttons. Serial
 * lists travel separately: m_files reads them on its worker, and the answer fills completers that
 * the constructor has already attached empty. Edits of the waveform fields only start
 * m_graphUpdateTimer, so a burst of them ends in one timeout. The constructor's order matters,
 * since the gates and connections need the widgets that setupUi() creates.
 */
#include "ui/testing/u_ManualMeterTesting.h"

#include "app/PreferenceTables.h"
#include "instruments/tables/CurrentRange.h"
#include "records/MeterLists.h"
#include "records/TestSetup.h"
#include "ui/devices/u_PhasorGraph.h"
#include "ui/database/EditorFileGate.h"
#include "ui/testing/BoardActionGate.h"
#include "ui/devices/u_WaveformGraph.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/DeviceHeaderRules.h"
#include "ui/testing/ResultErrorText.h"
#include "ui/testing/StartTestButtonState.h"
#include "ui/testing/TestChoiceLists.h"
#include "ui_u_ManualMeterTesting.h"

#include <QAction>
#include <QCompleter>
#include <QDialog>
#include <QIcon>
#include <QPen>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyle>
#include <QTime>

namespace {

// A completer over its own string-list model, both children of the page.
QCompleter* attachCompleter(QWidget* page, QLineEdit* field, const QStringList& list)
{
    auto* completer = new QCompleter(page);
    completer->setModel(new QStringListModel(list, completer));
    field->setCompleter(completer);
    // A highlighted completion counts as typed text.
    QObject::connect(completer, QOverload<const QString&>::of(&QCompleter::highlighted), field,
                     &QLineEdit::textEdited);
    return completer;
}

// Sets the text without the field's signals, so textChanged handlers do not take it for a user's
// edit. The blocker restores the previous blocking state when it leaves scope, which keeps the
// call usable while signals are already blocked.
void setTextKeepingSignals(QLineEdit* field, const QString& text)
{
    const QSignalBlocker block(field);
    field->setText(text);
    field->setCursorPosition(text.size());
}

// Voltage and current of one phase share a colour, so width and dash pattern tell them apart.
// Square caps lengthen each dash by half the pen width at both ends, 1.5 for the width-3 current
// pen, which narrows the gaps.
QPen channelPen(const QColor& colour, bool voltage)
{
    QPen pen(colour, voltage ? 2 : 3, voltage ? Qt::SolidLine : Qt::DashLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

} // namespace

// m_prefs is a copy taken here, while scannerTextReceived() and serialFieldForSearchBasis() ask
// getKelmPreferences() at each call. Both timers are members that also have the page as parent;
// they are destroyed before the QObject base deletes its children, so they are not deleted twice.
u_ManualMeterTesting::u_ManualMeterTesting(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_ManualMeterTesting)
    , m_prefs(getKelmPreferences())
    , m_graphUpdateTimer(this)
    , m_unitInputBlinkTimer(this)
{
    DeviceId::registerMetaType();
    // setupUi() also connects the on_<object>_<signal> slots by name, which is why they have no
    // connect() here. Renaming a widget or such a slot breaks its link without a compile error,
    // and filling widgets further down can already run these slots.
    ui->setupUi(this);
    // The page's own block first, then the sheet every form carries.
    setStyleSheet(styleSheet() + QLatin1Char('\n') + CommonStyleSheet::text());
    m_graphUpdateTimer.setSingleShot(true);

    // Runs before the combos get any entries from the page; an editable combo also accepts text
    // that is not in its list.
    for (QComboBox* notes : {ui->cmbTestNoteSeq, ui->cmbTestNoteDrive}) {
        notes->setStyleSheet(QStringLiteral("QComboBox::down-arrow { image: none; }"));
        notes->setEditable(true);
    }

    // Only the sequence and drive modes are offered.
    ui->plcPage->hide();
    ui->disconnectPage->hide();
    ui->btnPlc->hide();
    ui->btnDisconnect->hide();

    // The page's reads run off the window's thread, on the gate's worker,
    // again while another program holds the file (lblDbWait says so); the
    // board actions read once at their press.
    m_files = new EditorFileGate(db, nullptr, ui->lblDbWait, this);
    m_board = new BoardActionGate(db, this);

    // Completers: the serial lists are read once, off the window's thread.
    ui->txtCompMtrSN->setProperty("DB_METER_FIELD_PROP", QStringLiteral("meterSerial"));
    // The utility and comm names here are the same strings that getMeterFieldList() is given
    // below; a renamed column has to change in both places.
    ui->txtCompMtrUtilSN->setProperty("DB_METER_FIELD_PROP", QStringLiteral("meterUtilitySerial"));
    ui->txtCompMtrCommSN->setProperty("DB_METER_FIELD_PROP", QStringLiteral("meterComSerial"));
    // The completers are attached empty at once because the answer below reaches the models
    // through field->completer() without a null test.
    for (QLineEdit* field : {ui->txtMeterSN, ui->txtCompMtrSN, ui->txtCompMtrUtilSN, ui->txtCompMtrCommSN})
        attachCompleter(this, field, {});
    struct SerialLists
    {
        QStringList meter, utility, comm;
    };
    // The first function runs on the worker: it must use only its handle, touch no widget and
    // return its lists by value. The second one receives them and may write to the page.
    m_files->read<SerialLists>(
        [](DatabaseHandle& handle) {
            return SerialLists{handle.getAllMeterSerials(),
                               handle.getMeterFieldList(QStringLiteral("meterUtilitySerial"), {}),
                               handle.getMeterFieldList(QStringLiteral("meterComSerial"), {})};
        },
        [this](const SerialLists& lists) {
            // A list a later read of the page filled stays.
            const auto fill = [](QLineEdit* field, const QStringList& list) {
                auto* model = qobject_cast<QStringListModel*>(field->completer()->model());
                if (model && model->stringList().isEmpty())
                    model->setStringList(list);
            };
            // Each list is tested by itself, because a later read may have filled one of them and
            // left the others empty.
            if (m_meterSerials.isEmpty())
                m_meterSerials = lists.meter;
            if (m_utilitySerials.isEmpty())
                m_utilitySerials = lists.utility;
            if (m_commSerials.isEmpty())
                m_commSerials = lists.comm;
            fill(ui->txtMeterSN, lists.meter);
            fill(ui->txtCompMtrSN, lists.meter);
            fill(ui->txtCompMtrUtilSN, lists.utility);
            fill(ui->txtCompMtrCommSN, lists.comm);
        });

    for (QLineEdit* field : {ui->txtMeterSN, ui->txtCompMtrSN, ui->txtCompMtrUtilSN, ui->txtCompMtrCommSN}) {
        // addAction() does not take ownership, so each action is freed by its QObject parent: the
        // page for this mark, the field for the search icon. The mark starts hidden, the search
        // icon visible.
        auto* incompatible = new QAction(QIcon(QStringLiteral(":/resources/ui-elements/invalid.png")), QString(), this);
        incompatible->setToolTip(tr("Meter info incompatible with active form/voltage                          .\n"));
        field->addAction(incompatible, QLineEdit::TrailingPosition);
        incompatible->setVisible(false);
        auto* search = new QAction(QIcon(QStringLiteral(":/resources/icons/find.png")), QString(), field);
        search->setToolTip(tr("Use this field to search for meter"));
        field->addAction(search, QLineEdit::LeadingPosition);
        search->setVisible(true);
    }

    // The location marks; shown by the location comparison.
    auto* locDevice =
        new QAction(QIcon(QStringLiteral(":/resources/ui-elements/deviceCheck1.png")), QString(), ui->txtLocID);
    auto* locDb = new QAction(QIcon(QStringLiteral(":/resources/ui-elements/dbCheck1.png")), QString(), ui->txtLocID);
    // Neither mark is added to the field here. They are kept in properties as QObject*, so a
    // reader must take the value as QObject* and cast it back to QAction.
    ui->txtLocID->setProperty("actLocDevice", QVariant::fromValue<QObject*>(locDevice));
    ui->txtLocID->setProperty("actLocDb", QVariant::fromValue<QObject*>(locDb));
    ui->txtLocID->setToolTip(QString());
    ui->txtLocID->setStyleSheet(QString());

    // Meter combos: every combo of a kind lists the same items.
    for (QComboBox* combo : {ui->cmbMeterBase, ui->cmbCompMtrBase}) {
        combo->clear();
        combo->addItems(meterBases());
    }
    const QList<QComboBox*> classCombos{ui->cmbMeterClass, ui->cmbMSClass, ui->cmbCompMtrClass};
    const QList<QComboBox*> accCombos{ui->cmbMeterAccClass, ui->cmbCompMtrAccClass};
    const QList<QComboBox*> voltageCombos{ui->cmbMeterVoltage, ui->cmbMSVoltage, ui->cmbCompMtrVoltage};
    for (QComboBox* combo : classCombos + accCombos + voltageCombos)
        combo->clear();
    for (const QString& name : meterClassNames()) {
        // Inserting at 0 reverses the source order: a, b, c ends up as c, b, a. The item data is
        // the number in the name, and a name that is not a plain integer gets 0.
        for (QComboBox* combo : classCombos)
            combo->insertItem(0, name, name.toInt());
    }
    for (double value : meterAccuracyClasses()) {
        // The text is rounded for display while the item data keeps the full double, so look
        // entries up by data and not by text. The voltages below do the same without decimals:
        // 120.0 reads "120".
        for (QComboBox* combo : accCombos)
            combo->insertItem(0, QString::number(value, 'f', 1), value);
    }
    for (double value : meterVoltages()) {
        for (QComboBox* combo : voltageCombos)
            combo->insertItem(0, QString::number(value, 'f', 0), value);
    }
    ui->cmbCompMtrNotes->setEditable(true);

    // Events of these widgets pass through eventFilter() first, which is how labels and group
    // boxes can react to the mouse without a clicked signal. The casts give the braced list a
    // single element type; without them the loop does not compile.
    for (QWidget* socketWidget :
         {static_cast<QWidget*>(ui->grpSocket1), static_cast<QWidget*>(ui->grpSocket2),
          static_cast<QWidget*>(ui->grpSocket3), static_cast<QWidget*>(ui->txtSocketMeter1),
          static_cast<QWidget*>(ui->txtSocketMeter2), static_cast<QWidget*>(ui->txtSocketMeter3),
          static_cast<QWidget*>(ui->lblSockImg1), static_cast<QWidget*>(ui->lblSockImg2),
          static_cast<QWidget*>(ui->lblSockImg3), static_cast<QWidget*>(ui->lblSockStatus1),
          static_cast<QWidget*>(ui->lblSockStatus2), static_cast<QWidget*>(ui->lblSockStatus3)})
        socketWidget->installEventFilter(this);

    m_resultHeaders = QStringList{tr("Index"), tr("Load"), tr("Test"), tr("Pass/Fail"), tr("Registration"),
                                  tr("Param")};
    // The column count follows the labels, so a label added above adds a column, and the code that
    // writes rows must then supply a cell for it in the same position.
    ui->tblSequence->setColumnCount(m_resultHeaders.size());
    ui->tblSequence->setHorizontalHeaderLabels(m_resultHeaders);

    ui->cmbMtMeasureType->clear();
    // The items are added in enum order to an empty list, so index and item data agree.
    // updateStartTestButton() relies on this when it selects index 0 for MeasureType(0).
    for (TestSetup::MeasureType type : {TestSetup::MeasureType(0), TestSetup::MeasureType(1), TestSetup::MeasureType(2)})
        ui->cmbMtMeasureType->addItem(measureTypeToString(type), int(type));

    // Graphs: voltages solid, currents dashed, in the phase colours.
    m_phasorGraph = new u_PhasorGraph(ui->widPhasor);
    m_waveformGraph = new u_WaveformGraph(ui->widWaveform1);
    const QColor phaseColours[3] = {colorFromName(m_prefs.phaseAColor), colorFromName(m_prefs.phaseBColor),
                                    colorFromName(m_prefs.phaseCColor)};
    const char* const phases[3] = {"A", "B", "C"};
    // Kind 0 adds VA, VB, VC and kind 1 adds IA, IB, IC, with the same names in both graphs. The
    // pens hold the colours read from m_prefs above, so a later change of preference does not
    // reach them by itself.
    for (int kind = 0; kind < 2; ++kind) {
        const bool voltage = kind == 0;
        for (int p = 0; p < 3; ++p) {
            const QString name = QLatin1String(voltage ? "V" : "I") + QLatin1String(phases[p]);
            const QPen pen = channelPen(phaseColours[p], voltage);
            m_phasorGraph->addChannel(name, pen, voltage ? u_PhasorGraph::Voltage : u_PhasorGraph::Current, true);
            m_waveformGraph->addChannel(name, pen, voltage ? u_WaveformGraph::Voltage : u_WaveformGraph::Current,
                                        true);
        }
    }
    for (QLabel* legend : {ui->lblVALegend, ui->lblVBLegend, ui->lblVCLegend, ui->lblIALegend, ui->lblIBLegend,
                           ui->lblICLegend})
        legend->installEventFilter(this);

    // Graph redraws: a burst of edits restarts the timer.
    for (QDoubleSpinBox* spin : {ui->spnSVVolARms, ui->spnSVVolBRms, ui->spnSVVolCRms, ui->spnSVVolAPhase,
                                 ui->spnSVVolBPhase, ui->spnSVVolCPhase, ui->spnCurrARms, ui->spnCurrBRms,
                                 ui->spnCurrCRms, ui->spnCurrAPhase, ui->spnCurrBPhase, ui->spnCurrCPhase})
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &u_ManualMeterTesting::requestToUpdateGraphs);
    for (QComboBox* combo : {ui->cmbSVVolAWvForm, ui->cmbSVVolBWvForm, ui->cmbSVVolCWvForm, ui->cmbCurrAWvForm,
                             ui->cmbCurrBWvForm, ui->cmbCurrCWvForm})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &u_ManualMeterTesting::requestToUpdateGraphs);

    connectDrivePanel();

    ui->btnUnitInput->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    ui->btnUnitInput->hide();

    // Calling the slot directly sets the opening page and the four mode buttons together, so they
    // agree from the start.
    on_btnSequence_clicked();

    // Only the intervals are set here. requestToUpdateGraphs() starts the graph timer, and the
    // blink timer runs blinkUnitInput() at each timeout once started.
    m_graphUpdateTimer.setInterval(10);
    m_unitInputBlinkTimer.setInterval(200);
    connect(&m_unitInputBlinkTimer, &QTimer::timeout, this, &u_ManualMeterTesting::blinkUnitInput);

    // Without this policy the table does not emit customContextMenuRequested, and its slot would
    // not run.
    ui->tblSequence->setContextMenuPolicy(Qt::CustomContextMenu);

    // Comes after the combos are filled, so that filling them does not ask for an icon refresh
    // through the connections made here.
    setUpSerialIcons();
}

// Frees only the structure of pointers. The widgets are children of the page and go later, in the
// QWidget destructor, so nothing may use ui from then on.
u_ManualMeterTesting::~u_ManualMeterTesting()
{
    delete ui;
}

int u_ManualMeterTesting::readsUnanswered() const
{
    return m_files->readsUnanswered();
}

void u_ManualMeterTesting::registerPage()
{
    DeviceId::registerMetaType();
    PageRegistry::registerPage(QStringLiteral("u_ManualMeterTesting"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_ManualMeterTesting(window); });
}

void u_ManualMeterTesting::setSelectedDevice(const DeviceId& devId)
{
    const QMap<DeviceId, VorelDeviceInfo>& boards = getKelmStatus().vorelDevices;
    const auto found = boards.constFind(devId);
    const VorelDeviceInfo next = found != boards.constEnd() ? found.value() : VorelDeviceInfo();
    // The field is emptied before refreshPage() because updateDeviceHeader() works out the typed
    // code from the field's text, and text left over would pass to the new board. Selecting the
    // same board again keeps the typed code but still takes the new information and redraws.
    if (next.id != m_devInfo.id) {
        // Another board starts from its own location code.
        m_typedLocCode.clear();
        setTextKeepingSignals(ui->txtLocID, QString());
    }
    m_devInfo = next;
    refreshPage();
}

void u_ManualMeterTesting::refreshPage()
{
    // A board that has left the status is replaced by a blank one, and that call redraws the page
    // itself, hence the return. The nested refresh does not recurse again, because the blank id
    // fails the first test.
    if (!m_devInfo.id.isBlank() && !getKelmStatus().vorelDevices.contains(m_devInfo.id)) {
        setSelectedDevice(DeviceId());
        return;
    }
    // A copy: the calls below may run the event loop.
    const VorelDeviceInfo info = m_devInfo;
    if (!info.id.deviceSerial.isEmpty() && info.isConnected) {
        ui->stkOpMode->show();
        // Clears and refills the form and test type combos, so it has to run before anything that
        // selects an entry in them.
        updateMeterFormsAndTestTypes(info);
        refreshSpecialWaveformsComboBoxes();
        updateDeviceHeader(info);
        updateSocketsView(info);
        updateSequenceParametersRibbon(info);
        updateActiveTestInfoRibbon(info);
        updateSequenceTable(info);
        updateDriveSetupRibbon(info, true);
        // With true the test fields go back to their defaults, so a full refresh discards values
        // entered there.
        updateStartTestButton(info, true);
        if (ui->txtMeterSN->isEnabled())
            ui->txtMeterSN->setFocus();
    } else {
        // Empties the compact form list only.
        updateMeterFormsAndTestTypes(info);
        updateDeviceHeader(info);
        updateSocketsView(info);
        ui->stkOpMode->hide();
    }
}

void u_ManualMeterTesting::scannerTextReceived(const QString& text)
{
    const QString serial = text.trimmed();
    if (serial.isEmpty())
        return;
    // In the complete view the serial goes to the field of the search basis, or to txtCompMtrSN
    // when the basis names none, and also to txtMeterSN, so both views show it. Signals stay
    // blocked, so the edit slots do not run.
    const bool completeView = getKelmPreferences().vrMtrViewType != 0;
    QLineEdit* target = ui->txtMeterSN;
    if (completeView) {
        target = serialFieldForSearchBasis();
        if (!target)
            target = ui->txtCompMtrSN;
    }
    setTextKeepingSignals(target, serial);
    if (completeView)
        setTextKeepingSignals(ui->txtMeterSN, serial);
    // Records on the page that the scan was used. Text that is blank after trimming returns
    // earlier and leaves the property as it was.
    setProperty("scannerHandled", true);
}

void u_ManualMeterTesting::updateDeviceHeader(const VorelDeviceInfo& info)
{
    if (!DeviceHeaderRules::isShown(info)) {
        for (QLabel* label : {ui->lblDevModel, ui->lblDevSerial, ui->lblDevSynthType, ui->lblDevAccuracyCapability,
                              ui->lblDevOperatingMode})
            label->clear();
        // Runs on this path too, so a prompt popup does not outlast the board that asked for it.
        updatePromptPopup(info);
        ui->grpPulseALignFields->hide();
        ui->spnPulseCount->setValue(0);
        ui->lblLocID->hide();
        ui->txtLocID->hide();
        ui->spnPulseCount->hide();
        return;
    }

    ui->lblLocID->setText(m_prefs.nomLocCode);
    ui->lblLocID->setVisible(m_prefs.locationCodeUse);
    ui->txtLocID->setVisible(m_prefs.locationCodeUse);
    ui->spnPulseCount->show();

    if (info.id.deviceType == OrvaneDevice::VOREL) {
        // The typed code is taken from the field before the field is rewritten; the other way
        // round, the user's latest text would be lost.
        m_typedLocCode = DeviceHeaderRules::typedLocationCode(m_typedLocCode, ui->txtLocID->text());
        // While the field has focus its text is left alone, so a status update does not overwrite
        // a code being typed. The comparison avoids a needless setText(), which would move the
        // cursor and, as signals are not blocked here, run on_txtLocID_textChanged().
        if (!ui->txtLocID->hasFocus()) {
            const QString shown = DeviceHeaderRules::shownLocationCode(m_typedLocCode, info.preferences.locationCode);
            if (ui->txtLocID->text() != shown)
                ui->txtLocID->setText(shown);
        }
    }

    ui->lblDevModel->setText(info.id.deviceModel);
    ui->lblDevSerial->setText(info.id.deviceSerial);
    ui->lblDevSynthType->setText(DeviceHeaderRules::synthTypeText(info.config.synthType));
    ui->lblDevAccuracyCapability->setText(DeviceHeaderRules::capabilityText(info.config.accuracyCapable));
    ui->lblDevOperatingMode->setText(DeviceHeaderRules::operatingModeText(info.status.operatingMode));

    const bool pulseAlign = info.status.operatingMode == VorelStatus::OpPulseAlign;
    // The spin box remembers the last count shown, so a difference means new pulses. Going from 7
    // to 8 sets the green word and restarts the 300 ms timer that sets the gray one; a repeated 8
    // does nothing, and a jump from 3 to 6 counts once.
    if (pulseAlign && ui->spnPulseCount->value() != info.status.pulseAlignModePulses) {
        // Created at the first pulse and then reused, so the timeout is connected only once.
        if (!m_pulseLampTimer) {
            m_pulseLampTimer = new QTimer(this);
            m_pulseLampTimer->setSingleShot(true);
            m_pulseLampTimer->setInterval(300);
            connect(m_pulseLampTimer, &QTimer::timeout, this,
                    [this]() { ui->lblPulseCircle->setStyleSheet(QStringLiteral("pulseCircleGray")); });
        }
        ui->lblPulseCircle->setStyleSheet(QStringLiteral("pulseCircleGreen"));
        m_pulseLampTimer->start();
        ui->spnPulseCount->setValue(info.status.pulseAlignModePulses);
    }
    ui->grpPulseALignFields->setVisible(pulseAlign);

    updatePromptPopup(info);
}

void u_ManualMeterTesting::blinkUnitInput()
{
    if (ui->btnUnitInput->isHidden())
        ui->btnUnitInput->show();
    // The button's own style sheet holds the state of the blink: each step is worked out from the
    // current one. Another style set on the button meanwhile would become the input of the next
    // step.
    ui->btnUnitInput->setStyleSheet(DeviceHeaderRules::blinkStep(ui->btnUnitInput->styleSheet()));
}

void u_ManualMeterTesting::updateMeterFormsAndTestTypes(const VorelDeviceInfo& info)
{
    if (!DeviceHeaderRules::isShown(info)) {
        ui->cmbMeterForm->clear();
        return;
    }
    const QList<QComboBox*> formCombos{ui->cmbMeterForm, ui->cmbMSForm, ui->cmbCompMtrForm};
    for (QComboBox* combo : formCombos)
        combo->clear();
    for (const TestChoiceLists::Choice& form : TestChoiceLists::meterForms(info)) {
        for (QComboBox* combo : formCombos)
            combo->addItem(QIcon(), form.first, form.second);
    }
    // Changes the current text, so on_cmbTestType_currentTextChanged() can run during the refill,
    // when the list does not yet hold all its entries.
    ui->cmbTestType->clear();
    for (const TestChoiceLists::Choice& type : TestChoiceLists::testTypes(m_devInfo.config.accuracyCapable))
        ui->cmbTestType->addItem(QIcon(), type.first, type.second);
}

void u_ManualMeterTesting::updateStartTestButton(const VorelDeviceInfo& info, bool resetTestFields)
{
    if (resetTestFields) {
        // The times are hours, minutes, seconds: no warm-up, a test of 1 minute, and an interval
        // of 15 minutes with subintervals of 3, which divides it into 5.
        ui->spnMtIter->setValue(1);
        ui->spnMtPulses->setValue(1);
        ui->spnMtTolerance->setValue(0.5);
        ui->teMtWarmup->setTime(QTime(0, 0, 0));
        ui->teMtTime->setTime(QTime(0, 1, 0));
        ui->teMtInterval->setTime(QTime(0, 15, 0));
        ui->teMtSubInt->setTime(QTime(0, 3, 0));
        ui->spnMtEnergy->setValue(10.0);
        ui->cmbMtMeasureType->setCurrentIndex(0);
    }
    // Caption, style, enabled state and tool tip come from one state object, so they cannot
    // disagree about the same board information.
    const StartTestButtonState state = StartTestButtonState::of(info);
    ui->btnStartTest->setText(state.caption);
    ui->btnStartTest->setStyleSheet(state.classWord);
    ui->btnStartTest->setEnabled(state.enabled);
    ui->btnStartTest->setToolTip(state.toolTip);
}

// Null is a normal answer here, so a caller must test it; scannerTextReceived() falls back to
// txtCompMtrSN.
QLineEdit* u_ManualMeterTesting::serialFieldForSearchBasis() const
{
    switch (getKelmPreferences().effectiveMeterSearchBasis()) {
    case 0:
        return ui->txtCompMtrSN;
    case 1:
        return ui->txtCompMtrUtilSN;
    case 2:
        return ui->txtCompMtrCommSN;
    default:
        return nullptr;
    }
}

QString u_ManualMeterTesting::formatErrorValue(double error) const
{
    return ResultErrorText::format(error, m_prefs.useRegistration);
}

// 01:02:03 gives 3600 + 120 + 3 = 3723, and the default interval 00:15:00 gives 900. Milliseconds
// are dropped, and the result cannot exceed 86399.
int u_ManualMeterTesting::timeEditToSeconds(const QDateTimeEdit* edit)
{
    if (!edit)
        return 0;
    const QTime time = edit->time();
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

// All four buttons are set each time, since a click on the active checkable button would otherwise
// leave it unchecked. setChecked() does not emit clicked, so the mode slots do not call one
// another.
void u_ManualMeterTesting::on_btnSequence_clicked()
{
    ui->stkOpMode->setCurrentWidget(ui->sequencePage);
    ui->btnDrive->setChecked(false);
    ui->btnSequence->setChecked(true);
    ui->btnDisconnect->setChecked(false);
    ui->btnPlc->setChecked(false);
}

void u_ManualMeterTesting::on_btnDrive_clicked()
{
    ui->stkOpMode->setCurrentWidget(ui->drivePage);
    ui->btnDrive->setChecked(true);
    ui->btnSequence->setChecked(false);
    ui->btnDisconnect->setChecked(false);
    ui->btnPlc->setChecked(false);
}

void u_ManualMeterTesting::on_btnDisconnect_clicked()
{
    ui->stkOpMode->setCurrentWidget(ui->disconnectPage);
    ui->btnDrive->setChecked(false);
    ui->btnSequence->setChecked(false);
    ui->btnDisconnect->setChecked(true);
    ui->btnPlc->setChecked(false);
}

void u_ManualMeterTesting::on_btnPlc_clicked()
{
    ui->stkOpMode->setCurrentWidget(ui->plcPage);
    ui->btnDrive->setChecked(false);
    ui->btnSequence->setChecked(false);
    ui->btnDisconnect->setChecked(false);
    ui->btnPlc->setChecked(true);
}

void u_ManualMeterTesting::on_cmbViewType_currentIndexChanged(int index)
{
    // Any index but 1 selects the meter view, including the -1 of an emptied combo.
    ui->stckWfgSetup->setCurrentWidget(index == 1 ? ui->wfgServiceView : ui->wfgMeterView);
}

void u_ManualMeterTesting::requestToUpdateGraphs()
{
    // Starting a running timer begins its 10 ms again: edits at 0, 4 and 8 ms give one timeout at
    // about 18 ms.
    m_graphUpdateTimer.start();
}
