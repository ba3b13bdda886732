// The tiles' actions: start or stop testing, voltage, pulse alignment, saving
// results and the jump to the manual page. Each action is one chain of
// requests to the tile's board; a board takes no second chain while one
// waits for a reply.
#include "ui/testing/u_BulkMeterTesting.h"

#include "records/WfgSetup.h"
#include "ui/testing/BoardActionGate.h"
#include "ui/devices/u_MeterSocket.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_BulkTestMeterDiff.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/BoardRequestChain.h"
#include "ui/testing/BulkTileRules.h"
#include "ui/testing/RevisionReasonPrompt.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QDebug>


namespace {

using Step = BoardRequestChain::Step;

QString failedWithMessage()
{
    return u_BulkMeterTesting::tr("Failed with message: ");
}

// Builds the request without sending it. Meter and service are captured by value because the chain
// may send the step after the calling action has returned. If the main window is gone by then,
// nothing is emitted.
Step meterInfosStep(const QPointer<u_MainWindow>& window, const DeviceId& devId, const Meter& meter,
                    const QString& service)
{
    return {[window, devId, meter, service](const eLambda& reply) {
                if (window)
                    emit window->vorelSetMeterInfos(devId, QVector<Meter>{meter}, service, reply);
            },
            failedWithMessage(), nullptr};
}

// Pulse alignment and drive mode share this step, and the flag picks both the setup name and the
// signal. Leaving alignment therefore means going back to drive mode, not to idle.
Step outputStep(const QPointer<u_MainWindow>& window, const DeviceId& devId, bool pulseAlign, const QString& service)
{
    const QString setupName = pulseAlign ? BulkTileRules::pulseAlignSetupName() : BulkTileRules::driveSetupName();
    return {[window, devId, pulseAlign, setupName, service](const eLambda& reply) {
                if (!window)
                    return;
                if (pulseAlign)
                    emit window->vorelGotoPulseAlign(devId, setupName, WfgSetup(), service, reply);
                else
                    emit window->vorelGotoDriveMode(devId, setupName, WfgSetup(), service, reply);
            },
            failedWithMessage(), nullptr};
}

} // namespace

// Keeps one chain per board and reuses it. A board seen for the first time gets a null entry from
// the map, which is then filled, as is one whose chain was deleted. The page is the parent, so the
// chains go with it. Nothing here looks at a pending reply: callers ask boardRequestInFlight
// first.
BoardRequestChain* u_BulkMeterTesting::requestChain(const DeviceId& devId)
{
    // Must stay a reference: the assignment below has to reach the map, or the next call would
    // create a second chain for the same board.
    QPointer<BoardRequestChain>& chain = chains[devId];
    if (!chain)
        chain = new BoardRequestChain(this);
    return chain;
}

bool u_BulkMeterTesting::boardRequestInFlight(const DeviceId& devId) const
{
    // value() adds no entry for an unknown board. It yields a null pointer, which counts as
    // nothing in flight.
    const QPointer<BoardRequestChain> chain = chains.value(devId);
    return chain && chain->inFlight();
}

// Reads the page's services at the moment of the call. Callers keep the name in a local, so the
// meter preparation and the requests of one action use the same service.
QString u_BulkMeterTesting::serviceNameFor(const VorelDeviceInfo& info) const
{
    return BulkTileRules::serviceFor(info.config.synthType, spService.name, tpService.name);
}

void u_BulkMeterTesting::runTileAction(const u_MeterSocket* socket, const QString& kind, bool stops,
                                       void (u_BulkMeterTesting::*action)(const u_MeterSocket*))
{
    // The gate may call back later, and the tile can be removed in the meantime. The guarded
    // pointer then turns the press into nothing.
    const QPointer<const u_MeterSocket> tile(socket);
    const auto run = [this, tile, action] {
        if (tile)
            (this->*action)(tile);
    };
    // Stopping the board reads nothing: it goes now, held file or not.
    if (stops)
        run();
    else
        board->press(socket->devInfo.id.deviceSerial + QLatin1Char(' ') + kind, run);
}

// Takes the serials from the tile, the remaining parameters from the page, and runs the
// preparation with this page's dialogs. An empty result means the caller must send nothing. Only a
// failed save gets a warning here; a cancelled preparation ends silently.
std::optional<Meter> u_BulkMeterTesting::prepareMeter(const u_MeterSocket* socket, const QString& service,
                                                      bool askReason)
{
    BulkMeterPreparation::TileSerials serials;
    serials.meterSerial = socket->getMeterSerial();
    serials.commSerial = socket->getCommSerial();
    serials.utilitySerial = socket->getUtilitySerial();

    BulkMeterPreparation::Dialogs dialogs;
    // Shows the stored and the prepared meter side by side and passes on the one the user settled
    // on. Closing the dialog without accepting returns no meter. exec() runs its own event loop,
    // so statuses can arrive while the dialog is open.
    dialogs.compare = [this, service](const Meter& stored, const Meter& prepared) -> std::optional<Meter> {
        u_BulkTestMeterDiff diff(getKelmPreferences(), stored, prepared, service, this);
        if (diff.exec() != QDialog::Accepted)
            return std::nullopt;
        return diff.getChosenMeter();
    };
    // Left unset for starting and for voltage; only pulse alignment asks for a reason.
    if (askReason)
        dialogs.reason = [this] { return RevisionReasonPrompt::ask(this); };
    const BulkMeterPreparation::Result result =
        BulkMeterPreparation(db, getKelmPreferences().userName).run(meterParams, serials, dialogs);
    // A read or save met another program's lock: nothing is sent.
    if (board->metHeld())
        return std::nullopt;
    // The lock check above comes first, so a save that met a held file returns without the warning
    // below.
    switch (result.outcome) {
    case BulkMeterPreparation::Outcome::Ready:
        return result.meter;
    case BulkMeterPreparation::Outcome::SaveFailed:
        PromptService::instance().showWarning(this, tr("Failed to update meter info"), result.error.errorString);
        return std::nullopt;
    case BulkMeterPreparation::Outcome::Cancelled:
        break;
    }
    return std::nullopt;
}

void u_BulkMeterTesting::meterSocketStartTestingClicked()
{
    const u_MeterSocket* socket = socketOfSender();
    if (!socket) {
        qWarning().noquote() << "void u_BulkMeterTesting::meterSocketStartTestingClicked()" << "Unknown sender";
        return;
    }
    const VorelDeviceInfo& info = socket->devInfo;
    // Everything except starting a sequence counts as stopping here, including the case without a
    // sequence, so both a cancel and that warning come at once instead of waiting for the file.
    // The decision itself is not passed on: startTesting makes it again from the state it finds.
    const bool stops = BulkTileRules::start(info.config.synthType, info.status.operatingMode, spSequence.recordKey != 0,
                                            tpSequence.recordKey != 0)
                           .action
                       != BulkTileRules::StartAction::StartSequence;
    runTileAction(socket, QStringLiteral("start"), stops, &u_BulkMeterTesting::startTesting);
}

// Either warns, cancels the running sequence, or prepares the meter and sends three requests in
// order. It can run some time after the press, so it checks for a pending request and reads the
// operating mode itself.
void u_BulkMeterTesting::startTesting(const u_MeterSocket* socket)
{
    // A copy, because the compare dialog lets events through and the tile's record may change
    // meanwhile. From here on the whole action works with one state of the board.
    const VorelDeviceInfo info = socket->devInfo;
    const DeviceId devId = info.id;
    if (boardRequestInFlight(devId)) {
        qInfo().noquote() << "void u_BulkMeterTesting::meterSocketStartTestingClicked()"
                          << "a request of" << devId.deviceSerial << "waits for its reply";
        return;
    }
    const QPointer<u_MainWindow> window(mainWindow);
    const BulkTileRules::StartDecision decision = BulkTileRules::start(
        info.config.synthType, info.status.operatingMode, spSequence.recordKey != 0, tpSequence.recordKey != 0);
    switch (decision.action) {
    case BulkTileRules::StartAction::NoSequence:
        PromptService::instance().showWarning(this, decision.warningTitle, decision.warningText);
        return;
    case BulkTileRules::StartAction::CancelSequence:
        // A chain of one request. It needs no meter and no service, so cancelling does not depend
        // on the preparation succeeding.
        requestChain(devId)->start({{[window, devId](const eLambda& reply) {
                                         if (window)
                                             emit window->vorelCancelSequence(devId, reply);
                                     },
                                     failedWithMessage(), nullptr}});
        return;
    case BulkTileRules::StartAction::StartSequence:
        break;
    }

    const QString service = serviceNameFor(info);
    const std::optional<Meter> meter = prepareMeter(socket, service, false);
    if (!meter)
        return;
    // Starts from the board's own preferences and replaces only the user name, so the other
    // settings go back as they came.
    VorelPreferences prefs = info.preferences;
    prefs.userName = getKelmPreferences().userName;

    const Step userPrefs{[window, devId, prefs](const eLambda& reply) {
                             if (window)
                                 emit window->vorelSetUserPrefs(devId, prefs, reply);
                         },
                         tr("Failed to set user info with message: "), nullptr};
    Step meterInfos = meterInfosStep(window, devId, *meter, service);
    // Only this chain words a meter info failure this way; the voltage and alignment chains keep
    // the common prefix.
    meterInfos.failureText = &BulkTileRules::startMeterInfoFailure;
    // The page's sequence as it is when the meter info is accepted.
    const QPointer<u_BulkMeterTesting> page(this);
    // Phase type and notes are fixed now, while the sequence is looked up on the page when the
    // step runs. The notes come from the board's active sequence and are carried into the one
    // being started.
    const bool threePhase = BulkTileRules::isThreePhase(info.config.synthType);
    const QString notes = info.status.activeSequence.preTestNotes;
    const Step start{[window, page, devId, threePhase, notes](const eLambda& reply) {
                         if (!window || !page)
                             return;
                         // A copy, so one board's notes do not end up in the page's sequence,
                         // which the other tiles use too.
                         Sequence seq = threePhase ? page->tpSequence : page->spSequence;
                         seq.preTestNotes = notes;
                         emit window->vorelStartSequence(devId, seq, reply);
                     },
                     tr("Failed to start sequence: "), nullptr};
    // The start goes last: the board must have accepted the user and the meter before its sequence
    // runs.
    requestChain(devId)->start({userPrefs, meterInfos, start});
}

void u_BulkMeterTesting::meterSocketVoltageClicked()
{
    const u_MeterSocket* socket = socketOfSender();
    if (!socket) {
        qWarning().noquote() << "void u_BulkMeterTesting::meterSocketVoltageClicked()" << "Unknown sender";
        return;
    }
    // Switching off skips the gate; switching on prepares a meter first and so has to wait for the
    // file.
    runTileAction(socket, QStringLiteral("voltage"), BulkTileRules::voltageSwitchesOff(socket->devInfo.status.operatingMode),
                  &u_BulkMeterTesting::switchVoltage);
}

// Sends idle mode alone when the voltage is on, else the meter info followed by drive mode. The
// direction is worked out again here, since the mode may have changed while the press waited.
void u_BulkMeterTesting::switchVoltage(const u_MeterSocket* socket)
{
    const VorelDeviceInfo info = socket->devInfo;
    const DeviceId devId = info.id;
    if (boardRequestInFlight(devId)) {
        qInfo().noquote() << "void u_BulkMeterTesting::meterSocketVoltageClicked()"
                          << "a request of" << devId.deviceSerial << "waits for its reply";
        return;
    }
    const QPointer<u_MainWindow> window(mainWindow);
    if (BulkTileRules::voltageSwitchesOff(info.status.operatingMode)) {
        requestChain(devId)->start({{[window, devId](const eLambda& reply) {
                                         if (window)
                                             emit window->vorelGotoIdleMode(devId, reply);
                                     },
                                     failedWithMessage(), nullptr}});
        return;
    }
    const QString service = serviceNameFor(info);
    const std::optional<Meter> meter = prepareMeter(socket, service, false);
    if (!meter)
        return;
    // Meter info first, so that the output is not switched on for a board that refused the meter.
    requestChain(devId)->start(
        {meterInfosStep(window, devId, *meter, service), outputStep(window, devId, false, service)});
}

void u_BulkMeterTesting::meterSocketPulseAlignClicked()
{
    const u_MeterSocket* socket = socketOfSender();
    if (!socket) {
        qWarning().noquote() << "void u_BulkMeterTesting::meterSocketPulseAlignClicked()" << "Unknown sender";
        return;
    }
    // Passes false even when the press ends an alignment: both directions prepare the meter, so
    // both need the file.
    runTileAction(socket, QStringLiteral("pulse align"), false, &u_BulkMeterTesting::switchPulseAlign);
}

void u_BulkMeterTesting::switchPulseAlign(const u_MeterSocket* socket)
{
    const VorelDeviceInfo info = socket->devInfo;
    const DeviceId devId = info.id;
    if (boardRequestInFlight(devId)) {
        qInfo().noquote() << "void u_BulkMeterTesting::meterSocketPulseAlignClicked()"
                          << "a request of" << devId.deviceSerial << "waits for its reply";
        return;
    }
    const QString service = serviceNameFor(info);
    const std::optional<Meter> meter = prepareMeter(socket, service, true);
    if (!meter)
        return;
    const QPointer<u_MainWindow> window(mainWindow);
    // A board that is aligning gives true, so outputStep receives false and asks for drive mode.
    // Any other mode asks for pulse alignment.
    const bool stops = BulkTileRules::pulseAlignStops(info.status.operatingMode);
    requestChain(devId)->start(
        {meterInfosStep(window, devId, *meter, service), outputStep(window, devId, !stops, service)});
}

// Works from the board's id and needs neither the tile nor the file, so it goes straight to the
// chain without passing the gate. A press during a pending request is logged and dropped, not
// queued.
void u_BulkMeterTesting::meterSocketSaveResultClicked(DeviceId devId)
{
    if (boardRequestInFlight(devId)) {
        qInfo().noquote() << "void u_BulkMeterTesting::meterSocketSaveResultClicked(DeviceId)"
                          << "a request of" << devId.deviceSerial << "waits for its reply";
        return;
    }
    const QPointer<u_MainWindow> window(mainWindow);
    requestChain(devId)->start({{[window, devId](const eLambda& reply) {
                                     if (window)
                                         emit window->vorelSaveMeterSequenceResult(devId, reply);
                                 },
                                 failedWithMessage(), nullptr}});
}

void u_BulkMeterTesting::meterSocketStatusClicked(u_MeterSocket* socket)
{
    if (!socket)
        return;
    // Copied before the jump, so the selection below does not depend on the tile any more.
    const DeviceId devId = socket->devInfo.id;
    auto* manual = qobject_cast<u_ManualMeterTesting*>(mainWindow->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
    if (!manual) {
        qWarning().noquote() << "void u_BulkMeterTesting::meterSocketStatusClicked(u_MeterSocket*)"
                             << "Internal error! Failed to jump to " + QStringLiteral("u_ManualMeterTesting")
                                    + " page!";
        return;
    }
    manual->setSelectedDevice(devId);
}
