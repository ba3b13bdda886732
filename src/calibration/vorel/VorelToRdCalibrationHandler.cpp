/*
 * Drives the calibration of a Vorel unit against a reference instrument as a state machine ticked
 * by tickTimer. The modes run from connectDut through connectRef, createFile, runTest and
 * applyCorrections to cleanUp and idle. Within a mode, step picks the next request, inFlight keeps
 * it from being sent twice, and the reply moves on through advance() or setMode(). Errors open a
 * question through fail(), which holds the ticks until userInput() repeats the mode from step 0 or
 * stopCal() cleans up. Both of these raise attemptCount, so that replies to earlier requests are
 * dropped as stale.
 */
#include "calibration/vorel/VorelToRdCalibrationHandler.h"

#include "bench/RDxxController.h"
#include "calibration/common/CalibrationReportInfo.h"
#include "instruments/vorel/JsonVorel.h"

#include <QDateTime>
#include <QDir>
#include <QDebug>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMetaType>

#include <mutex>

// The job's state machine: connection to the unit and the REF, the result
// file, the test points, the corrections and the clean-up. The REF
// measurements and the files are in the Measurements and Results files.

namespace {

// Compared for equality in processConnectDut(), so a newer revision is refused as well as an older
// one.
const Version requiredUnitRev(3, 1, 9, 'r');

} // namespace

// The timers are children of the worker, so moveToThread() takes them along. Being members too,
// they are destroyed before the QObject base, which then no longer has them in its list of
// children.
VorelToRdCalibrationHandler::VorelToRdCalibrationHandler(const VorelToRdCalibrationParams& request,
                                                         QObject* parent)
    : BlockingJobWorker(QStringLiteral("VorelToRdCalibrationHandler"), false, parent)
    , params(request)
    , dut(new JsonVorel(request.dutId.deviceIp, this))
    , rd(new RDxxController(request.stdComPort, this))
    , tickTimer(this)
    , metricsTimer(this)
{
    registerMetaTypes();
    status.operatingMode = VorelToRdCalibrationStatus::idle;
    status.totalTests = 0.0;
    tickTimer.setInterval(scaled(tickMs));
    metricsTimer.setInterval(scaled(instantMetricsMs));
    // Gives one fetch per start, so the timer has to be started again for the next one.
    metricsTimer.setSingleShot(true);
    connect(&tickTimer, &QTimer::timeout, this, &VorelToRdCalibrationHandler::processStateMachine);
    connect(&metricsTimer, &QTimer::timeout, this, &VorelToRdCalibrationHandler::fetchInstantMetrics);
}

VorelToRdCalibrationHandler::~VorelToRdCalibrationHandler()
{
    tickTimer.stop();
    metricsTimer.stop();
    if (file.isOpen())
        file.close();
    // rd is a child object that the QObject base deletes later, so it still exists in this body.
    rd->close();
}

void VorelToRdCalibrationHandler::registerMetaTypes()
{
    static std::once_flag once;
    // Queued signals and calls can carry these types across threads only once they are registered.
    // call_once makes the registration run a single time, even when handlers are constructed in
    // several threads.
    std::call_once(once, []() {
        qRegisterMetaType<VorelToRdCalibrationParams>("VorelToRdCalibrationParams");
        qRegisterMetaType<VorelToRdCalibrationStatus>("VorelToRdCalibrationStatus");
        qRegisterMetaType<VorelStatus>("VorelStatus");
        qRegisterMetaType<eLambda>("eLambda");
    });
}

void VorelToRdCalibrationHandler::_initialize()
{
    // The timers were created in the constructing thread and moved here with
    // the worker; their intervals follow the scale set before the start.
    tickTimer.setInterval(scaled(tickMs));
    metricsTimer.setInterval(scaled(instantMetricsMs));
    tickTimer.start();
    // The first tick comes from the event loop, so the mode and the number of tests are in place
    // before processStateMachine() runs, although the timer has already been started.
    setMode(VorelToRdCalibrationStatus::connectDut);
    status.totalTests = params.testPoints.size();
}

// Enters a mode at its first step, with no request pending and the Kh of the REF marked as not yet
// set.
void VorelToRdCalibrationHandler::setMode(Mode mode)
{
    status.operatingMode = mode;
    step = 0;
    inFlight = 0;
    khSet = false;
}

// Moves on within the mode and opens the guard for the next request. khSet is left alone, so a
// caller that goes back to step 0 for a new or repeated point has to clear it as well.
void VorelToRdCalibrationHandler::advance(int nextStep)
{
    step = nextStep;
    inFlight = 0;
}

// Mode, step and inFlight stay as they are. The ticks just repeat the question, and the failed
// request is not sent again until userInput() resets the step.
void VorelToRdCalibrationHandler::fail(const QString& text)
{
    status.userInputState = VorelToRdCalibrationStatus::errorQuestion;
    status.userInputStateMsg = text;
    status.boolReplyButtons = QStringList{QStringLiteral("Cancel"), QStringLiteral("Retry")};
}

void VorelToRdCalibrationHandler::emitStatus()
{
    emit statusChanged(status);
}

void VorelToRdCalibrationHandler::processStateMachine()
{
    // A question from the unit itself replaces any text set by fail(). WaitErrorMsg becomes
    // errorQuestion; another waiting state, such as WaitForBool, becomes otherQuestion.
    if (lastStatus.userInputState != VorelStatus::WaitNone) {
        status.userInputState = lastStatus.userInputState == VorelStatus::WaitErrorMsg
                                    ? VorelToRdCalibrationStatus::errorQuestion
                                    : VorelToRdCalibrationStatus::otherQuestion;
        status.userInputStateMsg = lastStatus.userInputStateMsg;
    }
    // While a question is open, a tick sends the status again and does nothing else. Replies
    // already on their way are still handled; only new steps wait.
    if (status.userInputState != VorelToRdCalibrationStatus::noQuestion) {
        status.boolReplyButtons = QStringList{QStringLiteral("Cancel"), QStringLiteral("Retry")};
        emitStatus();
        return;
    }
    switch (status.operatingMode) {
    case VorelToRdCalibrationStatus::idle:
        break;
    case VorelToRdCalibrationStatus::connectDut:
        processConnectDut();
        break;
    case VorelToRdCalibrationStatus::connectRef:
        processConnectRef();
        break;
    case VorelToRdCalibrationStatus::createFile:
        processCreateCalFile();
        break;
    case VorelToRdCalibrationStatus::runTest:
        processRunTest();
        break;
    case VorelToRdCalibrationStatus::applyCorrections:
        processApplyCorrections();
        break;
    case VorelToRdCalibrationStatus::cleanUp:
        processCleanUp();
        break;
    default:
        qWarning().noquote() << Q_FUNC_INFO << "Invalid operating mode";
        break;
    }
    emitStatus();
}

void VorelToRdCalibrationHandler::processConnectDut()
{
    if (step > 10) {
        qWarning().noquote() << Q_FUNC_INFO << "Invalid state";
        return;
    }
    // Lets one request out per step: the first tick finds 0 and sends, later ticks find 1, 2 and
    // so on and return, until advance() puts the count back to 0.
    if (inFlight++ != 0)
        return;
    const quint64 attempt = attemptCount;
    // Each reply moves on, or opens a question with `failText` (the reply's
    // own text when empty).
    auto done = [this, attempt](int next, const ErrorCodeString& err, const QString& failText) {
        // The result is true only for a current and successful reply. The steps below store what
        // they read just in that case, so a late or failed reply leaves the unit data already held
        // untouched.
        if (stale(attempt))
            return false;
        if (!err.isOk()) {
            fail(failText.isEmpty() ? err.errorString : failText);
            return false;
        }
        advance(next);
        return true;
    };
    switch (step) {
    case 0:
        status.statusMsg = QStringLiteral("Connecting to DUT...");
        dut->asyncConnectToUnit(unitTimeoutMs, [done](ErrorCodeString err) {
            done(1, err, QStringLiteral("Failed to connect to DUT."));
        });
        break;
    case 1:
        // The plain address, never the IPv4-mapped form.
        dut->asyncHandshake(false, unitTimeoutMs, [done](ErrorCodeString err) { done(2, err, QString()); });
        break;
    case 2:
        dut->asyncGetSoftwareName(unitTimeoutMs, [done](ErrorCodeString err, QString name) {
            // A wrong device is turned into an error before done() sees it, so it takes the same
            // path as a failed request and its text becomes the question.
            if (err.isOk() && name != QLatin1String("Vorel"))
                err = ErrorCodeString(4, QStringLiteral("Unsupported device"));
            done(3, err, QString());
        });
        break;
    case 3:
        dut->asyncGetSoftwareRev(unitTimeoutMs, [done](ErrorCodeString err, Version rev) {
            if (err.isOk() && !(rev == requiredUnitRev))
                err = ErrorCodeString(4, QStringLiteral("DUT has old software. Update then try again"));
            done(4, err, QString());
        });
        break;
    case 4:
        dut->asyncGetConfiguration(unitTimeoutMs, [this, done](ErrorCodeString err, VorelConfig config) {
            if (done(5, err, QString()))
                vrConfig = config;
        });
        break;
    case 5:
        dut->asyncGetFixedConfig(unitTimeoutMs, [this, done](ErrorCodeString err, VorelFixedConfig fixed) {
            if (done(6, err, QString()))
                vrFixedConfig = fixed;
        });
        break;
    case 6:
        dut->asyncGetUserPreferences(unitTimeoutMs, [this, done](ErrorCodeString err, VorelPreferences prefs) {
            // A failed read also takes this branch: done() opens the question and vrPrefs is not
            // set.
            if (!err.isOk() || !prefs.captureTestNotes) {
                if (done(7, err, QString()))
                    vrPrefs = prefs;
                return;
            }
            // The unit would stop at every test for notes: off for the run,
            // outside the reply's own handling.
            QTimer::singleShot(0, this, [this, done, prefs]() {
                // The changed copy goes to the unit while vrPrefs keeps the preferences as they
                // were read. notesToRestore is set once the unit has accepted the copy, and tells
                // processCleanUp() to write vrPrefs back.
                VorelPreferences quiet = prefs;
                quiet.captureTestNotes = false;
                if (done(7, dut->setUserPreferences(quiet), QString())) {
                    vrPrefs = prefs;
                    notesToRestore = true;
                }
            });
        });
        break;
    case 7:
        dut->asyncGotoIdleMode(unitTimeoutMs, [done](ErrorCodeString err) { done(8, err, QString()); });
        break;
    case 8:
        dut->asyncRequestElevatedAccess(unitTimeoutMs, [done](ErrorCodeString err) { done(9, err, QString()); });
        break;
    case 9:
        dut->asyncMetrologyGetCalibration(unitTimeoutMs, [this, done](ErrorCodeString err, MetCalibration_4_0_0 cal) {
            // A calibration that did not read whole must never go back.
            if (err.isOk())
                err = cal.checkReadIntact();
            if (done(10, err, QString()))
                calibration = cal;
        });
        break;
    case 10:
        // The last step leads to a new mode and not to a next step, so it checks the reply itself
        // instead of using done(). From here on processStateMachine() sees the unit's own
        // questions through lastStatus.
        dut->asyncGetSystemStatus(unitTimeoutMs, [this, attempt](ErrorCodeString err, VorelStatus unitStatus) {
            if (stale(attempt))
                return;
            if (!err.isOk()) {
                fail(err.errorString);
                return;
            }
            status.statusMsg = QStringLiteral("Connected to DUT.");
            lastStatus = unitStatus;
            setMode(VorelToRdCalibrationStatus::connectRef);
        });
        break;
    }
}

void VorelToRdCalibrationHandler::processConnectRef()
{
    if (step > 2) {
        qWarning().noquote() << Q_FUNC_INFO << "Invalid state";
        return;
    }
    if (inFlight++ != 0)
        return;
    const quint64 attempt = attemptCount;
    // The REF calls hand back their result directly, so they run from the event loop, after the
    // current tick has emitted its status. A stop or retry may come in between, hence the stale()
    // check.
    QTimer::singleShot(0, this, [this, attempt]() {
        if (stale(attempt))
            return;
        if (step == 0) {
            status.statusMsg = QStringLiteral("Connecting to REF...");
            const ErrorCodeString err =
                rd->transact(RDxxController::requestStart, 0, nullptr, 0, nullptr, 0, 1000, 1);
            if (err.isOk())
                advance(1);
            else
                fail(QStringLiteral("RD COM check failed"));
        } else if (step == 1) {
            const ErrorCodeString err = rd->checkComPort(&refModel, &refSerial, nullptr, &refSwRev);
            if (err.isOk())
                advance(2);
            else
                fail(QStringLiteral("RD COM check failed"));
        } else {
            // A failure part-way leaves the earlier outputs set. Retry goes back to step 0 of this
            // mode and sends all three again.
            for (const quint8 output : {quint8(2), quint8(5), quint8(6)}) {
                const quint8 payload[3] = {output, 0, 3};
                const ErrorCodeString err =
                    rd->transact(RDxxController::requestStart, 29, payload, 3, nullptr, 0, 1000, 1);
                if (!err.isOk()) {
                    qWarning().noquote() << Q_FUNC_INFO << "bnc out err: " << err.errorString;
                    fail(QStringLiteral("Failed to set BNC output settings for REF: ") + err.errorString);
                    return;
                }
            }
            status.statusMsg = QStringLiteral("Connected to REF.");
            setMode(VorelToRdCalibrationStatus::createFile);
        }
    });
}

void VorelToRdCalibrationHandler::processCreateCalFile()
{
    if (inFlight++ != 0)
        return;
    // One time serves both the created field and the file name, so the two agree; a retry takes a
    // new time and so a new name. Model, serial number and revisions were read in the two connect
    // modes, which therefore have to come first.
    const QDateTime now = QDateTime::currentDateTime();
    CalibrationReportInfo::Fields fields;
    fields.tech = params.technician;
    fields.typeValue = QStringLiteral("Vorel - RD Cal");
    fields.appName = params.appName;
    fields.appSwRev = params.appSwRev.toString();
    fields.dutModel = calibration.model;
    fields.dutSerial = calibration.serialNo;
    fields.dutSwRev = vrFixedConfig.mainBoardSoftwareRev.toString();
    fields.refManufacturer = QStringLiteral("Radian");
    fields.refModel = refModel;
    fields.refSerial = refSerial;
    fields.refSwRev = refSwRev;
    fields.temperature = params.temperature;
    fields.humidity = params.humidity;
    fields.created = now;
    const CalibrationReportInfo info(fields);
    const QString folder = CalibrationReportInfo::resultFolder(params.outputDir, calibration.model, calibration.serialNo);
    filePath = QDir(folder).filePath(CalibrationReportInfo::resultFileName(
        calibration.model, calibration.serialNo, now.toString(QStringLiteral("yyMMdd-hhmmss"))));
    const ErrorCodeString err = info.createFile(file, filePath, columnLine());
    if (!err.isOk()) {
        fail(err.errorString);
        return;
    }
    status.statusMsg = QStringLiteral("Created Calibration file.");
    setMode(VorelToRdCalibrationStatus::runTest);
}

// Takes one test point through five steps: set Kh and start the sequence, wait for its end, read
// the results, send the unit to idle, write the row. Because the row comes last, a point repeated
// after an error in an earlier step does not leave two rows.
void VorelToRdCalibrationHandler::processRunTest()
{
    const VorelToRdCalibrationParams::TestPoint point = params.testPoint(status.testIndex);
    const quint64 attempt = attemptCount;
    switch (step) {
    case 0: {
        if (inFlight != 0)
            return;
        const double kh = calculateKh(point);
        // Setting Kh takes a tick of its own: the first tick sets it and returns, the next finds
        // khSet true and starts the sequence. inFlight is still 0 between them, so the second tick
        // gets through.
        if (!khSet) {
            const ErrorCodeString err = rd->setKh(kh, 0);
            if (!err.isOk()) {
                qWarning().noquote() << Q_FUNC_INFO << "kh err: " << err.errorString;
                fail(QStringLiteral("Failed to set Kh of REF."));
                return;
            }
            khSet = true;
            return;
        }
        ++inFlight;
        startCalibrationSequence(kh, [this, attempt](ErrorCodeString err) {
            if (stale(attempt))
                return;
            if (!err.isOk()) {
                fail(QStringLiteral("Failed to start test: ") + err.errorString);
                return;
            }
            const int iteration =
                lastStatus.activeTestResults.isEmpty() ? 0 : lastStatus.activeTestResults.first().testIteration;
            // Both numbers are shown counting from 1: testIndex 1 with iteration 0 reads "Running
            // Test 2 Iteration 1".
            status.statusMsg = QStringLiteral("Running Test %1 Iteration %2").arg(status.testIndex + 1).arg(iteration + 1);
            advance(1);
        });
        break;
    }
    case 1:
        // Idle is not taken as the end of the sequence, since lastStatus may still be a snapshot
        // from before the start.
        if (lastStatus.operatingMode != VorelStatus::OpIdle && lastStatus.operatingMode != VorelStatus::OpSequence)
            advance(2);
        break;
    case 2:
        if (inFlight++ != 0)
            return;
        dut->asyncGetSequenceResults(unitTimeoutMs, [this, attempt, point](ErrorCodeString err,
                                                                          QVector<MeterSequenceResult> results) {
            if (stale(attempt))
                return;
            // A point with 3 iterations must bring 4 results. isEmpty() is tested first because
            // first() must not be called on an empty vector.
            if (err.isOk() && (results.isEmpty() || results.first().results.size() != point.iterations + 1))
                err = ErrorCodeString(4, QStringLiteral("Test results do not match expected"));
            if (!err.isOk()) {
                fail(err.errorString);
                return;
            }
            // Stored under the test index, so a repeated point replaces its earlier result.
            sequenceResults.insert(status.testIndex, results.first());
            advance(3);
        });
        break;
    case 3:
        if (inFlight++ != 0)
            return;
        dut->asyncGotoIdleMode(unitTimeoutMs, [this, attempt](ErrorCodeString err) {
            if (stale(attempt))
                return;
            if (!err.isOk()) {
                fail(err.errorString);
                return;
            }
            advance(4);
        });
        break;
    case 4:
        if (inFlight++ != 0)
            return;
        QTimer::singleShot(0, this, [this, attempt]() {
            if (stale(attempt))
                return;
            const int index = status.testIndex;
            finishTestPoint(index);
            if (filePath.isEmpty()) {
                fail(QStringLiteral("Empty file name: ") + filePath);
                return;
            }
            const ErrorCodeString err = file.writeText(
                buildCsvRow(params.testPoint(index), refAverages.value(index), dutAverages.value(index)));
            if (!err.isOk()) {
                fail(err.errorString);
                return;
            }
            goToNextTest();
        });
        break;
    default:
        break;
    }
}

void VorelToRdCalibrationHandler::goToNextTest()
{
    status.userInputState = VorelToRdCalibrationStatus::noQuestion;
    status.userInputStateMsg.clear();
    // With 3 points, testIndex 2 is the last: 2 + 1 >= 3 closes the file and goes on to the
    // corrections. testIndex then stays on that last point.
    if (status.testIndex + 1 >= params.testPoints.size()) {
        file.close();
        dut->gotoIdleMode();
        setMode(VorelToRdCalibrationStatus::applyCorrections);
        return;
    }
    advance(0);
    khSet = false;
    ++status.testIndex;
    qInfo().noquote() << Q_FUNC_INFO << "Starting next test." << "Index:" << status.testIndex + 1;
}

// The meter settings have to be accepted before the sequence is started. When the first reply is
// stale the callback is not called, because the stop or retry behind it resets the step itself.
// The second reply goes straight to the callback, which makes its own stale() check in
// processRunTest().
void VorelToRdCalibrationHandler::startCalibrationSequence(double kh, const eLambda& callback)
{
    const Sequence sequence = calibrationSequence(params.testPoint(status.testIndex), status.testIndex,
                                                  params.testPoints.size(), vrConfig.synthType);
    const quint64 attempt = attemptCount;
    dut->asyncSetMeterInfo({calibrationMeter(kh)}, sequence.service, unitTimeoutMs,
                           [this, attempt, sequence, callback](ErrorCodeString err) {
                               if (stale(attempt))
                                   return;
                               if (!err.isOk()) {
                                   returnResultTo(err, this, callback);
                                   return;
                               }
                               dut->asyncStartSequence(sequence, unitTimeoutMs, [this, callback](ErrorCodeString err2) {
                                   returnResultTo(err2, this, callback);
                               });
                           });
}

void VorelToRdCalibrationHandler::processApplyCorrections()
{
    if (inFlight++ != 0)
        return;
    const quint64 attempt = attemptCount;
    QTimer::singleShot(10, this, [this, attempt]() {
        if (stale(attempt))
            return;
        // The corrections are calculated once. If applyToUnit() fails and the user retries, the
        // mode runs again but goes straight to applyToUnit().
        if (!correctionsDone) {
            calculateCorrections();
            correctionsDone = true;
        }
        // Without applyAdjustments the corrections are still calculated, but applyToUnit() is
        // skipped.
        if (params.applyAdjustments) {
            const ErrorCodeString err = applyToUnit();
            if (!err.isOk()) {
                fail(err.errorString);
                return;
            }
        }
        setMode(VorelToRdCalibrationStatus::cleanUp);
    });
}

// Runs from a tick at the end of a run, and directly from stopCal() in whatever mode that finds,
// so the file may or may not be open. The results of the REF calls are not looked at: the unit is
// still sent to idle when the REF does not answer.
void VorelToRdCalibrationHandler::processCleanUp()
{
    metricsTimer.stop();
    status.statusMsg = QStringLiteral("Cleaning Up...");
    const quint8 payload[3] = {2, 0, 0};
    rd->transact(RDxxController::requestStart, 29, payload, 3, nullptr, 0, 1000, 1);
    rd->setKh(0.00001, 0);
    rd->close();
    dut->gotoIdleMode();
    if (file.isOpen())
        file.close();
    // Only preferences this run changed go back.
    if (notesToRestore) {
        const ErrorCodeString err = dut->setUserPreferences(vrPrefs);
        if (err.isOk()) {
            notesToRestore = false;
        } else {
            // notesToRestore stays set after a failure, so a stopCal() that follows tries to write
            // the preferences again.
            status.userInputState = VorelToRdCalibrationStatus::errorQuestion;
            status.userInputStateMsg = err.errorString;
        }
    }
    // Emitted before the mode changes, so listeners get the cleaning message while the mode is not
    // yet idle.
    emitStatus();
    setMode(VorelToRdCalibrationStatus::idle);
}

void VorelToRdCalibrationHandler::stopCal(eLambda retLambda)
{
    // Raised first, so that replies still pending are stale and cannot move the state machine on
    // once it is idle.
    ++attemptCount;
    processCleanUp();
    status.testIndex = 0;
    status.statusMsg = QStringLiteral("Stopped.");
    emitStatus();
    returnResult(ErrorCodeString(), retLambda);
}

// Retry repeats the current mode from step 0, whichever step failed: after an error in step 7 of
// connectDut the unit is connected anew. Anything but a retry stops the run.
void VorelToRdCalibrationHandler::userInput(bool retry, eLambda retLambda)
{
    status.userInputState = VorelToRdCalibrationStatus::noQuestion;
    status.userInputStateMsg.clear();
    if (!retry) {
        // The empty callback leaves the answer to the next line, so the caller gets one reply.
        stopCal(eLambda());
        returnResult(ErrorCodeString(), retLambda);
        return;
    }
    ++attemptCount;
    const auto logReply = [](ErrorCodeString err) {
        qWarning().noquote() << "VorelToRdCalibrationHandler::userInput(bool, eLambda)::<lambda(const ErrorCodeString&)>"
                             << err.errorString;
    };
    // A question the unit asked has to be answered to the unit as well, while one opened by fail()
    // needs no message. The retry does not wait for these replies, which are just logged.
    if (lastStatus.userInputState == VorelStatus::WaitErrorMsg)
        dut->asyncErrorReply(unitTimeoutMs, logReply);
    else if (lastStatus.userInputState == VorelStatus::WaitForBool)
        dut->asyncBoolReply(true, unitTimeoutMs, logReply);
    // The point runs again from its start: what it measured so far goes.
    metricsTimer.stop();
    refSamples.remove(status.testIndex);
    // In applyCorrections testIndex still names the last measured point. Its angles are kept
    // there, since that mode does not measure the point again.
    if (status.operatingMode == VorelToRdCalibrationStatus::runTest)
        angles.remove(status.testIndex);
    emitStatus();
    advance(0);
    khSet = false;
    returnResult(ErrorCodeString(), retLambda);
}
