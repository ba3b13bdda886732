/*
 * Runs a whole validation in one blocking pass: connect to the test board, set up the reference if
 * a port for one is given, open the result file, measure each test point, then put the devices
 * back to rest. Errors travel up as ErrorCodeString values, and process turns the last one into
 * the single closing status at 100 percent. Faults during a point mostly become a question to the
 * user, after which the same point is run again from its start. Waits go through delay and
 * waitForAnswer, so a stop request takes effect there.
 */
#include "calibration/validation/StandardValidationHandler.h"

#include "bench/PulseProcessorController.h"
#include "bench/RDxxController.h"
#include "bench/SerialBppController.h"
#include "calibration/common/CalibrationMetaTypes.h"
#include "core/SanitizeFileName.h"
#include "instruments/tables/Service.h"
#include "instruments/vorel/JsonVorel.h"
#include "instruments/vorel/VorelStatus.h"
#include "instruments/vorel/VorelSynthType.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "records/Sequence.h"
#include "records/TestSetup.h"
#include "records/WfgSetup.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
constexpr quint8 rdRequestStart = 0xA6;
const QString cancelledText = QStringLiteral("Cancelled");

// Brings an angle into the range from -180 up to but not including 180. fmod keeps the sign of its
// first operand, hence the added 360 before the second one. 300 gives -60, -200 gives 160, and 180
// itself gives -180.
double wrap180(double x)
{
    return std::fmod(std::fmod(x + 180.0, 360.0) + 360.0, 360.0) - 180.0;
}

QString withError(const char* head, const ErrorCodeString& err)
{
    return QLatin1String(head) + QStringLiteral(" with error:\r\n\r\n") + err.errorString +
           QStringLiteral("\r\n\r\nTry again?");
}

} // namespace

// Creates the objects for both kinds of reference; mode decides later which one is spoken to. The
// board, rd and pulseLink are children of this object, and pulseProcessor works through pulseLink.
StandardValidationHandler::StandardValidationHandler(const StandardValidationParams& params, QObject* parent)
    : BlockingJobWorker(QStringLiteral("StdValidation"), false, parent), params(params),
      board(new JsonVorel(params.dutIp, this)), rd(new RDxxController(params.rdComPort, this)),
      pulseLink(new SerialBppController(params.pulseProcessorComPort, 115200, this)),
      pulseProcessor(std::make_unique<PulseProcessorController>(pulseLink)), file(this)
{
    registerCalibrationMetaTypes();
}

// Defined here, where PulseProcessorController is a complete type, as the unique_ptr member needs
// for its deletion.
StandardValidationHandler::~StandardValidationHandler() = default;

// The RD port wins when both ports are given; with neither, the points run without a reference.
StandardValidationHandler::Mode StandardValidationHandler::mode() const
{
    if (!params.rdComPort.isEmpty())
        return Mode::Rd;
    if (!params.pulseProcessorComPort.isEmpty())
        return Mode::PulseProcessor;
    return Mode::None;
}

void StandardValidationHandler::_initialize()
{
    // Lets _initialize return first; the blocking run then starts from the event loop.
    QTimer::singleShot(1, Qt::PreciseTimer, this, &StandardValidationHandler::process);
}

// Keeps a running job at 1 or more and below 100, since 100 is what the closing status reports.
// Three points give 33.3, 66.7 and 99; the first of 250 would be 0.4 and becomes 1. A count of
// zero avoids the division and also ends at 99.
double StandardValidationHandler::pointPercent(int index, int count)
{
    const double percent = count > 0 ? (index + 1) * 100.0 / count : 100.0;
    return percent < 1.0 ? 1.0 : (percent >= 100.0 ? 99.0 : percent);
}

double StandardValidationHandler::pulseConstant(const StandardValidationTestPoint& point, int measureType)
{
    const double rad = point.phase * pi / 180.0;
    const double f = measureType == TestSetup::Wh ? std::cos(rad) : (measureType == TestSetup::VARh ? std::sin(rad) : 1.0);
    const double p = point.elementFactor() * point.voltage * point.current * f;
    const double kh = std::round(std::fabs(p) / 3600.0 * 100.0) / 100.0;
    return kh > 0.0 ? kh : 0.01;
}

// Switches on the phases the element names, "S" meaning all three. Fields not set here keep the
// defaults of WfgSetup. On a three-phase board, element C at phase 60 gives Vc at 240 and Ic at
// 300, wrapped to -60.
WfgSetup StandardValidationHandler::waveformFor(const StandardValidationTestPoint& point, int synthType)
{
    const QChar e = point.upperElement();
    const bool a = e == QLatin1Char('A') || e == QLatin1Char('S');
    const bool b = e == QLatin1Char('B') || e == QLatin1Char('S');
    const bool c = e == QLatin1Char('C') || e == QLatin1Char('S');
    const bool threePhase = synthType == ThreePhaseUnit;
    WfgSetup w;
    // A series-parallel board has its voltage on Va alone, so Va is needed even when the current
    // runs only in B or C.
    if (synthType == SeriesParallelUnit || a)
        w.rmsVa = point.voltage;
    if (threePhase && b) {
        w.rmsVb = point.voltage;
        w.phaseVb = 120.0;
    }
    if (threePhase && c) {
        w.rmsVc = point.voltage;
        w.phaseVc = 240.0;
    }
    if (a) {
        w.rmsIa = point.current;
        w.phaseIa = wrap180(point.phase);
    }
    // The current angle is counted from the phase's own voltage, so phaseVb must already be set.
    if (b) {
        w.rmsIb = point.current;
        w.phaseIb = wrap180(point.phase + w.phaseVb);
    }
    if (c) {
        w.rmsIc = point.current;
        w.phaseIc = wrap180(point.phase + w.phaseVc);
    }
    return w;
}

// Model and serial are cleaned because they become part of a folder name. The stamp stops at
// minutes, so two runs of one instrument within the same minute get the same path.
QString StandardValidationHandler::resultFilePath(const QString& outputDir, const QString& model,
                                                  const QString& serial, const QDateTime& start)
{
    const QString stamp = start.toString(QStringLiteral("yyMMdd-hhmm"));
    const QString folder = QStringLiteral("6-%1-%2-StdValidation-%3")
                               .arg(sanitizeFileName(model), sanitizeFileName(serial), stamp);
    return QDir(QDir(outputDir).filePath(folder)).filePath(QStringLiteral("StdValidation-%1.csv").arg(stamp));
}

// A wait cut short by a stop becomes error 2, so callers can pass it on like a device error.
ErrorCodeString StandardValidationHandler::delay(int ms)
{
    return waitFor(ms) ? ErrorCodeString() : ErrorCodeString(2, cancelledText);
}

// Puts the board, and an RD standard if used, to rest before asking, because the answer may take
// any time. The question is opened before the status announces it, so that a quick answer finds it
// open. The outcome is read from stopRequested: true means that no new attempt is made.
bool StandardValidationHandler::askTryAgain(const QString& text, double percent)
{
    board->cancelSequence();
    board->gotoIdleMode();
    if (mode() == Mode::Rd)
        restRdStandard();
    openQuestion();
    emit statusChanged(text, percent, true, 0);
    waitForAnswer();
    return !stopRequested();
}

// Asks for no reply data: the buffer is null and its length 0.
ErrorCodeString StandardValidationHandler::rdPacket(quint8 type, const QByteArray& payload)
{
    return rd->transact(rdRequestStart, type, reinterpret_cast<const quint8*>(payload.constData()),
                        static_cast<quint16>(payload.size()), nullptr, 0, 1000, 1);
}

void StandardValidationHandler::restRdStandard()
{
    // The length is given because the payload contains zero bytes, at which a plain C string would
    // end.
    rdPacket(29, QByteArray("\x02\x00\x00", 3));
    rd->setKh(0.00001, 0);
}

// The result of connecting is not looked at: if the board stays away, the repeated point fails at
// its first board call and asks again.
void StandardValidationHandler::reconnectBoardIfDown()
{
    if (!board->isConnected())
        board->connectToUnit(3000);
}

void StandardValidationHandler::process()
{
    startTime = QDateTime::currentDateTime();
    emit statusChanged(QStringLiteral("initializing..."), 1, false, 0);
    auto end = [this](const QString& text) {
        qInfo().noquote() << "void StandardValidationHandler::process()" << text;
        emit statusChanged(text, 100, false, 0);
    };
    // For failures before the result file is open. Its sibling late, further down, leaves out
    // "Error: " after a stop request, so a cancelled run ends with the bare text.
    auto early = [&end](const ErrorCodeString& err) { end(QStringLiteral("Error: ") + err.errorString); };

    ErrorCodeString err = params.validate();
    if (!err.isOk())
        return early(err);
    emit statusChanged(QStringLiteral("Connecting to test board..."), 1, false, 0);
    if (!(err = connectTestBoard()).isOk())
        return early(err);
    if (mode() == Mode::Rd) {
        emit statusChanged(QStringLiteral("Connecting to standard..."), 1, false, 0);
        err = setupRdStandard();
    } else if (mode() == Mode::PulseProcessor) {
        emit statusChanged(QStringLiteral("Connecting to PulseProcessor..."), 1, false, 0);
        err = setupPulseProcessor();
    }
    if (!err.isOk())
        return early(err);

    // The path contains the board's model and serial, so it can only be built after
    // connectTestBoard has read them.
    const QString path =
        resultFilePath(params.outputDir, fixedConfig.deviceModel, fixedConfig.deviceSerial, startTime);
    QDir().mkpath(QFileInfo(path).absolutePath());
    file.setFileName(path);
    // Append keeps the rows of an earlier run that has the same path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return early(ErrorCodeString(101, QStringLiteral("Failed to open out file")));
    writeHeader();

    auto late = [this, &end](const ErrorCodeString& e) {
        end(stopRequested() ? e.errorString : QStringLiteral("Error: ") + e.errorString);
    };
    const bool notesWereOn = preferences.captureTestNotes;
    if (notesWereOn) {
        // Only a copy is changed; the member keeps the user's own setting for the restore after
        // the run.
        VorelPreferences quiet = preferences;
        quiet.captureTestNotes = false;
        if (!(err = board->setUserPreferences(quiet)).isOk()) {
            board->gotoIdleMode();
            file.close();
            return late(err);
        }
    }

    // The steps that follow run whatever the outcome: idle the board, rest the standard, close the
    // file, restore the preferences. An error from the points takes precedence over one from
    // restoring.
    err = runTestPoints();

    board->gotoIdleMode();
    if (mode() == Mode::Rd)
        restRdStandard();
    file.close();
    ErrorCodeString restored;
    if (notesWereOn)
        restored = board->setUserPreferences(preferences);
    if (!err.isOk())
        return late(err);
    if (!restored.isOk())
        return late(restored);
    end(QStringLiteral("Done"));
}

// Identity and revision are checked before the larger settings are read, so a wrong or old device
// is refused early. On success the members hold what later steps need, and the board is idle.
ErrorCodeString StandardValidationHandler::connectTestBoard()
{
    if (!board->connectToUnit(3000))
        return ErrorCodeString(501, QStringLiteral("Failed to connect to test board"));
    ErrorCodeString err = board->handshake(false);
    if (!err.isOk() || !(err = board->getSoftwareName(softwareName)).isOk())
        return err;
    if (softwareName != QLatin1String("Vorel"))
        return ErrorCodeString(4, QStringLiteral("Not a Vorel device"));
    if (!(err = board->getSoftwareRev(softwareRev)).isOk())
        return err;
    if (softwareRev < Version(3, 0, 0, 'A'))
        return ErrorCodeString(4, QStringLiteral("This is an old Vorel board"));
    // The chain stops at the first failing read, and err then holds that read's error.
    if (!(err = board->getConfiguration(config)).isOk() || !(err = board->getFixedConfig(fixedConfig)).isOk() ||
        !(err = board->getUserPreferences(preferences)).isOk())
        return err;
    return board->gotoIdleMode();
}

ErrorCodeString StandardValidationHandler::setupRdStandard()
{
    ErrorCodeString err = rdPacket(0, QByteArray());
    if (!err.isOk())
        return err;
    QString third;
    // Stores the standard's model and serial in the member params, replacing what the caller
    // passed in.
    if (!(err = rd->checkComPort(&params.refModel1, &params.refSerial1, &third, &rdSoftwareRev)).isOk())
        return err;
    return rdPacket(29, QByteArray("\x02\x00\x03", 3));
}

ErrorCodeString StandardValidationHandler::setupPulseProcessor()
{
    // A first exchange with the board; if it fails, the firmware step is not tried.
    ErrorCodeString err = pulseLink->blockingSendRecievePacket(PulseProcessorController::boardAddress, 111, 0,
                                                               QByteArray(), nullptr, 0, 30);
    if (!err.isOk())
        return err;
    return pulseProcessor->updateFirmware(QStringLiteral("PB"), {1, 0, 15}, {1, 0, 6});
}

ErrorCodeString StandardValidationHandler::runTestPoints()
{
    // The loop header does not count: only Done moves on, and Retry runs the same index again, as
    // often as the user agrees.
    for (int i = 0; i < params.testPoints.size();) {
        ErrorCodeString err;
        switch (runTestPoint(i, err)) {
        case PointOutcome::Failed: return err;
        case PointOutcome::Retry: break;
        case PointOutcome::Done: ++i; break;
        }
    }
    return ErrorCodeString();
}

// Runs one attempt at one point: set the reference, load the board, start, poll until the sequence
// ends, fetch and check the results. Failed comes with err set and ends the whole run. Retry means
// the user agreed to repeat, and nothing of the attempt has been written.
StandardValidationHandler::PointOutcome StandardValidationHandler::runTestPoint(int i, ErrorCodeString& err)
{
    const StandardValidationTestPoint& point = params.testPoints[i];
    const int n = params.testPoints.size();
    const double percent = pointPercent(i, n);
    const bool withReference = mode() != Mode::None;
    const auto cancelled = [&err]() {
        err = ErrorCodeString(2, cancelledText);
        return PointOutcome::Failed;
    };
    const auto ask = [&](const QString& question) {
        return askTryAgain(question, percent) ? PointOutcome::Retry : cancelled();
    };
    // For failed board calls, where the link itself may be lost; plain ask is for cases in which
    // the board still answered or was not involved.
    const auto askAfterReconnect = [&](const QString& question) {
        if (!askTryAgain(question, percent))
            return cancelled();
        reconnectBoardIfDown();
        return PointOutcome::Retry;
    };

    const double kh = pulseConstant(point, params.measureType);

    Sequence sequence;
    sequence.sequenceName = QStringLiteral("External Standard Validation");
    const bool threePhase = config.synthType == ThreePhaseUnit;
    sequence.deviceType = threePhase ? Sequence::VorelThreePhase : Sequence::VorelSeriesParallel;
    sequence.service = threePhase ? Service::wire4Wye().name : Service::spWire4Wye().name;
    sequence.tolerance = 0.04;
    sequence.iterations = 1;

    TestSetup test;
    test.testIterations = point.iterations;
    test.mtTag = QStringLiteral("ESV Test %1 / %2").arg(i + 1).arg(n);
    test.mtTolerance = 0.05;
    test.mtMeasureType = static_cast<TestSetup::MeasureType>(params.measureType);
    // With a reference the length is given in pulses, and the seconds can serve as their number
    // because pulseConstant aims at one pulse a second. Five seconds at 0.1667 Wh per second and a
    // Kh of 0.17 take 5.1 s. Without a reference the board simply runs for the time.
    if (withReference) {
        test.testType = TestSetup::MeterAccuracy;
        test.mtTargetPulses = point.seconds;
    } else {
        test.testType = TestSetup::MeterTimeRun;
        test.mtTargetSeconds = point.seconds;
    }
    test.wfgSetupName = QStringLiteral("ADV");
    test.wfgSetup = waveformFor(point, config.synthType);
    sequence.setups.append(test);

    Meter meter(9);
    meter.meterKh = meter.meterKt = withReference ? kh : 1.0;
    meter.meterClass = 320;
    meter.meterTA = 50.0;

    emit statusChanged(QStringLiteral("Running test %1 / %2").arg(i + 1).arg(n), percent, false, i);

    if (mode() == Mode::Rd) {
        // The quantity code goes both into the packet and to setKh, so the two must stay in step:
        // 1 for VARh, 3 for VAh, otherwise 0.
        const quint8 m = params.measureType == TestSetup::VARh ? 1 : (params.measureType == TestSetup::VAh ? 3 : 0);
        QByteArray payload("\x02", 1);
        payload.append(static_cast<char>(m)).append('\x03');
        if (!(err = rdPacket(29, payload)).isOk())
            return PointOutcome::Failed;
        if (!rd->setKh(kh, m).isOk())
            return ask(QStringLiteral("Failed to set Kh of standard.\r\n\r\nTry again?"));
    } else if (mode() == Mode::PulseProcessor) {
        // Sent as a whole number of 0.00001 steps, lowest byte first. A Kh of 0.17 is 17000, hex
        // 4268, so the bytes are 68 42 00 00. Rounding keeps a product just below the whole number
        // from losing a step.
        const quint32 constant = static_cast<quint32>(std::lround(kh * 100000.0));
        QByteArray data;
        for (int b = 0; b < 4; ++b)
            data.append(static_cast<char>((constant >> (8 * b)) & 0xFF));
        if (!pulseLink->blockingSendRecievePacket(PulseProcessorController::boardAddress, 100, 0, data, nullptr, 0, 100)
                 .isOk()) {
            // Asks directly and not through askTryAgain: the board has not been given this point
            // yet, so there is nothing to cancel on it.
            openQuestion();
            emit statusChanged(QStringLiteral("Failed to communicate with Pulse processor.\r\n\r\nTry again?"), percent,
                               true, 0);
            waitForAnswer();
            return stopRequested() ? cancelled() : PointOutcome::Retry;
        }
    }

    if (!(err = delay(1000)).isOk())
        return PointOutcome::Failed;
    // The meter and the sequence name the same service; change one only together with the other.
    ErrorCodeString call = board->setMeterInfo({meter}, sequence.service);
    if (!call.isOk())
        return askAfterReconnect(withError("Failed to set meter info on test board", call));
    call = board->startSequence(sequence);
    if (!call.isOk())
        return askAfterReconnect(withError("Failed to start sequence with test board", call));

    for (;;) {
        if (!(err = delay(100)).isOk())
            return PointOutcome::Failed;
        VorelStatus boardStatus;
        int failures = 0;
        // Three failed status reads in a row are tolerated, 100 ms apart; the fourth asks the
        // user. The counter starts afresh in each polling round.
        while (!(call = board->getSystemStatus(boardStatus)).isOk()) {
            if (++failures > 3)
                return askAfterReconnect(withError("Failed to get system status from test board", call));
            if (!(err = delay(100)).isOk())
                return PointOutcome::Failed;
        }
        // The board is waiting for input of its own. Its message is passed on as a retry question,
        // and askTryAgain cancels the sequence there.
        if (boardStatus.userInputState != 0)
            return ask(QStringLiteral("Error from test board with the following error:\r\n\r\n") +
                       boardStatus.userInputStateMsg + QStringLiteral("\r\nTry again?"));
        if (boardStatus.operatingMode != VorelStatus::OpSequence)
            break;
    }

    QVector<MeterSequenceResult> results;
    // Results may lag behind the end of the sequence, so up to three reads are made. A third read
    // that fails asks the user; one that succeeds but is empty leaves the loop and is caught by
    // the count check below.
    for (int read = 1;; ++read) {
        results.clear();
        call = board->getSequenceResults(results);
        if (call.isOk() && !results.isEmpty() && !results.first().results.isEmpty())
            break;
        if (!(err = delay(100)).isOk())
            return PointOutcome::Failed;
        if (read >= 3) {
            if (!call.isOk())
                return askAfterReconnect(withError("Failed to get test results from test board", call));
            break;
        }
    }
    const MeterSequenceResult first = results.isEmpty() ? MeterSequenceResult() : results.first();
    // An empty answer counts as zero results and so fails here as well.
    if (first.results.size() != point.iterations)
        return ask(QStringLiteral("Test results do not match expected.\r\n\r\nTry again?"));

    // Reached only with a full set, so a repeated point leaves no rows from its failed attempts.
    writeResults(i, first);
    board->gotoIdleMode();
    // A stop during this pause still ends the run, but the rows just written stay in the file.
    if (!(err = delay(1000)).isOk())
        return PointOutcome::Failed;
    return PointOutcome::Done;
}
