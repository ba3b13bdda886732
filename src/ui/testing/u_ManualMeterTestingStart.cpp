// Starting tests and sequences, the location code and the output buttons.
// Every board action is one chain of requests (BoardRequestChain); while a
// chain waits for a reply, further start and output clicks are ignored. An
// action that reads the file runs once the file answered its press, and
// sends nothing where another program holds it (BoardActionGate).
#include "ui/testing/u_ManualMeterTesting.h"

#include "ui/database/EditorFileGate.h"
#include "ui/testing/BoardActionGate.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_DevicePicker.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/BoardRequestChain.h"
#include "ui/testing/LocationCodeCheck.h"
#include "ui/testing/ManualTestSequence.h"
#include "ui/testing/SequenceOffer.h"
#include "ui_u_ManualMeterTesting.h"

#include <QDebug>
#include <QSignalBlocker>

namespace {

using Step = BoardRequestChain::Step;

Step setUserPrefsStep(const QPointer<u_MainWindow>& window, const DeviceId& devId, const VorelPreferences& prefs,
                      const QString& prefix)
{
    return {[window, devId, prefs](const eLambda& reply) {
                if (window)
                    emit window->vorelSetUserPrefs(devId, prefs, reply);
            },
            prefix, nullptr};
}

Step setMeterInfosStep(const QPointer<u_MainWindow>& window, const DeviceId& devId, const QVector<Meter>& meters,
                       const QString& service, const QString& prefix)
{
    return {[window, devId, meters, service](const eLambda& reply) {
                if (window)
                    emit window->vorelSetMeterInfos(devId, meters, service, reply);
            },
            prefix, nullptr};
}

Step startSequenceStep(const QPointer<u_MainWindow>& window, const DeviceId& devId, const Sequence& seq,
                       const QString& prefix)
{
    return {[window, devId, seq](const eLambda& reply) {
                if (window)
                    emit window->vorelStartSequence(devId, seq, reply);
            },
            prefix, nullptr};
}

} // namespace

BoardRequestChain* u_ManualMeterTesting::requestChain()
{
    if (!m_requests)
        m_requests = new BoardRequestChain(this);
    return m_requests;
}

bool u_ManualMeterTesting::boardRequestInFlight() const
{
    return m_requests && m_requests->inFlight();
}

bool u_ManualMeterTesting::metersForBoard(QVector<Meter>& meters)
{
    const ErrorCodeString prepared = prepareMeterInfoForTesting(meters);
    // A read or save met another program's lock: nothing is sent.
    if (m_board->metHeld())
        return false;
    if (prepared.errorCode == 0)
        return true;
    PromptService::instance().showWarning(this, tr("Failed to prep meter info"), prepared.errorString);
    return false;
}

void u_ManualMeterTesting::on_btnSetDevice_clicked()
{
    QStringList serials;
    if (!m_devInfo.id.deviceSerial.isEmpty())
        serials << m_devInfo.id.deviceSerial;
    const KelmStatus& status = mainWindow ? mainWindow->getLastStatus() : getKelmStatus();
    u_DevicePicker picker(0, status, serials, true, false, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QVector<DeviceId> picked = picker.getPickedDevices();
    setSelectedDevice(picked.isEmpty() ? DeviceId() : picked.first());
}

void u_ManualMeterTesting::cancelSequence(bool logAsStartSeq)
{
    const QPointer<u_MainWindow> window(mainWindow);
    const DeviceId devId = m_devInfo.id;
    if (logAsStartSeq)
        qInfo().noquote() << "[StartSeq] Cancel requested" << "dev=" + devId.deviceSerial;
    Step cancel{[window, devId](const eLambda& reply) {
                    if (window)
                        emit window->vorelCancelSequence(devId, reply);
                },
                tr("Failed to cancel sequence with message: "), nullptr};
    if (logAsStartSeq)
        cancel.onSuccess = []() { qInfo().noquote() << "[StartSeq] Cancel success"; };
    requestChain()->start({cancel});
}

void u_ManualMeterTesting::runBoardAction(const QString& kind, bool stops, const std::function<void()>& action)
{
    // Stopping the board reads nothing: it goes now, held file or not.
    if (stops)
        action();
    else
        m_board->press(kind, action);
}

void u_ManualMeterTesting::startBoardRequests(const QVector<BoardRequestChain::Step>& steps)
{
    if (!m_board->metHeld())
        requestChain()->start(steps);
}

void u_ManualMeterTesting::on_btnStartTest_clicked()
{
    runBoardAction(QStringLiteral("start test"), m_devInfo.status.operatingMode == VorelStatus::OpSequence,
                   [this] { startDriveTest(); });
}

void u_ManualMeterTesting::startDriveTest()
{
    if (boardRequestInFlight())
        return;
    const QString service = ui->cmbDrvService->currentData().toString();
    const DeviceId devId = m_devInfo.id;
    if (m_devInfo.status.operatingMode == VorelStatus::OpSequence) {
        cancelSequence(false);
        return;
    }
    QVector<Meter> meters;
    if (!metersForBoard(meters))
        return;

    ManualTestSequence::Fields fields;
    fields.service = service;
    fields.deviceType = SequenceOffer::deviceTypeFor(m_devInfo.config.synthType);
    fields.testTypeName = ui->cmbTestType->currentText();
    fields.pulses = ui->spnMtPulses->value();
    fields.timeSeconds = timeEditToSeconds(ui->teMtTime);
    fields.energy = ui->spnMtEnergy->value();
    fields.subIntervalSeconds = timeEditToSeconds(ui->teMtSubInt);
    fields.intervalSeconds = timeEditToSeconds(ui->teMtInterval);
    fields.warmupShown = ui->teMtWarmup->isVisibleTo(this);
    fields.warmupSeconds = timeEditToSeconds(ui->teMtWarmup);
    fields.tolerance = ui->spnMtTolerance->value();
    fields.iterations = ui->spnMtIter->value();
    fields.measureType = ui->cmbMtMeasureType->currentData().toInt();
    fields.notes = ui->cmbTestNoteDrive->currentText();
    fields.setup = getWfgSetupFromUi(true);
    const Sequence seq = ManualTestSequence::build(fields);

    VorelPreferences prefs = m_devInfo.preferences;
    prefs.userName = getKelmPreferences().userName;

    const QPointer<u_MainWindow> window(mainWindow);
    const QPointer<u_ManualMeterTesting> page(this);
    Step start = startSequenceStep(window, devId, seq, tr("Failed to start sequence with message: "));
    start.onSuccess = [page]() {
        if (page)
            page->on_btnSequence_clicked();
    };
    startBoardRequests({setUserPrefsStep(window, devId, prefs, tr("Failed to set user info with message: ")),
                        setMeterInfosStep(window, devId, meters, service,
                                          tr("Failed to set meter info with message: ")),
                        start});
}

void u_ManualMeterTesting::on_btnStartSeq_clicked()
{
    // Without a board nothing is read: said at once.
    const bool noBoard = m_devInfo.id.deviceSerial.isEmpty() || !m_devInfo.isConnected;
    runBoardAction(QStringLiteral("start sequence"), m_devInfo.status.operatingMode == VorelStatus::OpSequence || noBoard,
                   [this] { startSequenceTest(); });
}

void u_ManualMeterTesting::startSequenceTest()
{
    if (boardRequestInFlight())
        return;
    const QString service = ui->cmbSeqService->currentData().toString();
    const DeviceId devId = m_devInfo.id;
    if (m_devInfo.status.operatingMode == VorelStatus::OpSequence) {
        cancelSequence(true);
        return;
    }
    if (devId.deviceSerial.isEmpty() || !m_devInfo.isConnected) {
        qWarning().noquote() << "[StartSeq] Blocked: no device or disconnected";
        PromptService::instance().showWarning(this, tr("Start Seq"),
                                              tr("No Vorel device selected (or device is disconnected)."));
        return;
    }
    QVector<Meter> meters;
    const ErrorCodeString prepared = prepareMeterInfoForTesting(meters);
    if (m_board->metHeld())
        return;
    if (prepared.errorCode != 0) {
        qWarning().noquote() << "[StartSeq] prepareMeterInfoForTesting failed:" << prepared.toString();
        PromptService::instance().showWarning(this, tr("Failed to prep meter info"), prepared.errorString);
        return;
    }
    Sequence seq =
        db.getSequence(ui->cmbSequence->currentText(), SequenceOffer::deviceTypeFor(m_devInfo.config.synthType));
    if (m_board->metHeld())
        return;
    if (seq.recordKey == 0) {
        PromptService::instance().showWarning(this, tr("Cannot start sequence test"),
                                              tr("Sequence record not found in DB"));
        return;
    }
    seq.preTestNotes = ui->cmbTestNoteSeq->currentText();
    seq.testReason = ui->cmbTestReason->currentText();

    VorelPreferences prefs = m_devInfo.preferences;
    prefs.userName = getKelmPreferences().userName;

    // The location code: the board's, the typed one, or a site's.
    const QString deviceCode = m_devInfo.preferences.locationCode;
    const bool askInBox = m_prefs.uselocCodePopup;
    m_typedLocCode = ui->txtLocID->text().trimmed();
    LocationCodeCheck::Choice choice =
        LocationCodeCheck::chooseAgainstDevice(ui->txtLocID->text(), deviceCode, askInBox, this);
    if (choice.showInField)
        ui->txtLocID->setText(choice.code);
    if (!choice.proceed)
        return;
    m_typedLocCode = choice.code;
    on_txtLocID_textChanged(m_typedLocCode);
    choice = LocationCodeCheck::chooseAgainstSites(choice, deviceCode, askInBox, meters,
                                                   LocationCodeCheck::fromDatabase(db), this);
    if (!choice.proceed)
        return;
    if (choice.showInField) {
        m_typedLocCode = choice.code;
        ui->txtLocID->setText(choice.code);
        on_txtLocID_textChanged(choice.code);
    }
    prefs.locationCode = m_typedLocCode;

    const QPointer<u_MainWindow> window(mainWindow);
    startBoardRequests({setUserPrefsStep(window, devId, prefs, QString()),
                        setMeterInfosStep(window, devId, meters, service, QString()),
                        startSequenceStep(window, devId, seq, QString())});
}

void u_ManualMeterTesting::on_txtLocID_textChanged(const QString& arg1)
{
    m_typedLocCode = arg1.trimmed();
    // Compared off the window's thread: the marks stay until the file
    // answers, and of the comparisons asked only the latest's is shown.
    const quint64 asked = ++m_locationReads;
    const QString deviceCode = m_devInfo.preferences.locationCode;
    const TestingMeterList::Fields fields = testingMeterFields();
    m_files->read<LocationCodeCheck::Comparison>(
        [arg1, deviceCode, fields](DatabaseHandle& handle) {
            return LocationCodeCheck::compare(
                arg1, deviceCode,
                [&handle, &fields](QVector<Meter>& meters) {
                    return TestingMeterList::build(handle, fields, meters).errorCode == 0;
                },
                LocationCodeCheck::fromDatabase(handle));
        },
        [this, asked](const LocationCodeCheck::Comparison& comparison) {
            if (asked == m_locationReads)
                updateLocIdVisualState(comparison.deviceMismatch, comparison.dbMismatch, comparison.tooltip);
        });
}

void u_ManualMeterTesting::toggleOutput(OutputToggle::Button button)
{
    // Switching off reads no set-up.
    const bool stops = OutputToggle::decide(button, m_devInfo.status, [](bool) { return WfgSetup(); }).switchOff;
    runBoardAction(QStringLiteral("output %1").arg(int(button)), stops, [this, button] { switchOutput(button); });
}

void u_ManualMeterTesting::switchOutput(OutputToggle::Button button)
{
    if (boardRequestInFlight())
        return;
    const bool driveView = OutputToggle::isDriveView(button);
    const QString service = (driveView ? ui->cmbDrvService : ui->cmbSeqService)->currentData().toString();
    const DeviceId devId = m_devInfo.id;
    const OutputToggle toggle = OutputToggle::decide(button, m_devInfo.status,
                                                     [this](bool withCurrents) { return getWfgSetupFromUi(withCurrents); });

    const QPointer<u_MainWindow> window(mainWindow);
    const QString setupName = toggle.setupName;
    const WfgSetup setup = toggle.setup;
    BoardRequestChain::Request request;
    switch (toggle.request) {
    case OutputToggle::Request::Idle:
        request = [window, devId](const eLambda& reply) {
            if (window)
                emit window->vorelGotoIdleMode(devId, reply);
        };
        break;
    case OutputToggle::Request::Drive:
        request = [window, devId, setupName, setup, service](const eLambda& reply) {
            if (window)
                emit window->vorelGotoDriveMode(devId, setupName, setup, service, reply);
        };
        break;
    case OutputToggle::Request::PulseAlign:
        request = [window, devId, setupName, setup, service](const eLambda& reply) {
            if (window)
                emit window->vorelGotoPulseAlign(devId, setupName, setup, service, reply);
        };
        break;
    }
    const Step output{request, toggle.failurePrefix, nullptr};
    if (toggle.switchOff) {
        requestChain()->start({output});
        return;
    }
    QVector<Meter> meters;
    if (!metersForBoard(meters))
        return;
    startBoardRequests(
        {setMeterInfosStep(window, devId, meters, service, tr("Failed to set meter info with message: ")), output});
}

void u_ManualMeterTesting::on_btnSeqVoltage_clicked()
{
    toggleOutput(OutputToggle::Button::SeqVoltage);
}

void u_ManualMeterTesting::on_btnSeqLoad_clicked()
{
    toggleOutput(OutputToggle::Button::SeqLoad);
}

void u_ManualMeterTesting::on_btnSeqPulseAlign_clicked()
{
    toggleOutput(OutputToggle::Button::SeqPulseAlign);
}

void u_ManualMeterTesting::on_btnDrvVoltage_clicked()
{
    toggleOutput(OutputToggle::Button::DrvVoltage);
}

void u_ManualMeterTesting::on_btnDrvLoad_clicked()
{
    toggleOutput(OutputToggle::Button::DrvLoad);
}

void u_ManualMeterTesting::on_btnDrvPulseAlign_clicked()
{
    toggleOutput(OutputToggle::Button::DrvPulseAlign);
}
