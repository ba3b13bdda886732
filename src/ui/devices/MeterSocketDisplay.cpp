#include "ui/devices/MeterSocketDisplay.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("u_MeterSocket", text);
}

const QString kOn = QStringLiteral("onButton");
const QString kOff = QStringLiteral("offButton");

void setButton(MeterSocketDisplay::Button& b, const QString& text, const QString& styleClass, bool enabled)
{
    b.text = text;
    b.styleClass = styleClass;
    b.enabled = enabled;
}

int sumOfIterations(const Sequence& sequence)
{
    int sum = 0;
    for (const TestSetup& setup : sequence.setups)
        sum += setup.testIterations;
    return sum;
}

int iterationsDone(const Sequence& sequence, const MeterTestResult& current)
{
    int sum = 0;
    for (const TestSetup& setup : sequence.setups) {
        if (setup.testIndex < current.testIndex)
            sum += setup.testIterations;
    }
    return sum + current.testIteration;
}
} // namespace

int MeterSocketDisplay::meterState(const VorelDeviceInfo& info)
{
    const int index = info.config.masterSocketIndex;
    const auto& sockets = info.status.socketMeterStatus;
    if (index < 0 || index >= sockets.size())
        return NoMeter;
    return sockets.at(index);
}

MeterSocketDisplay MeterSocketDisplay::of(const VorelDeviceInfo& info, const VorelDeviceInfo& previous,
                                          const QString& meterSerialText, int second)
{
    MeterSocketDisplay d;
    d.title = info.id.deviceModel + QLatin1Char('-') + info.id.deviceSerial;
    if (info.config.synthType == ThreePhaseUnit)
        d.title += QStringLiteral(" (Three Phase)");
    else if (info.config.synthType == SeriesParallelUnit)
        d.title += QStringLiteral(" (Series Parallel)");

    d.connected = info.isConnected;
    if (!d.connected) {
        d.socketText = tr("DISCONNECTED");
        d.socketStyle = QStringLiteral("QLabel{color:red;}");
        d.picture = QStringLiteral(":/resources/icons/meterVR-icon_black.png");
        d.serialReadOnly = true;
        d.clearSerial = true;
        d.start.styleClass = QString();
        d.start.enabled = false;
        d.voltage.enabled = false;
        d.pulseAlign.enabled = false;
        d.containerClass = QStringLiteral("grayContainer");
        d.viewStatusClass = QStringLiteral("clearButton");
        d.viewStatusEnabled = false;
        d.page = PageOthers;
        return d;
    }

    const VorelStatus& status = info.status;
    const bool waiting = status.userInputState != VorelStatus::WaitNone;
    d.containerClass = waiting && second % 2 == 0 ? QStringLiteral("yellowContainer") : QStringLiteral("grayContainer");

    const int state = meterState(info);
    switch (state) {
    case NoMeter:
        d.socketText = tr("METER REMOVED");
        d.socketStyle = QStringLiteral("QLabel{color:red;}");
        d.picture = QStringLiteral(":/resources/icons/meterVR-icon_red.png");
        d.serialReadOnly = true;
        break;
    case MeterInserted:
        d.socketText = tr("METER INSERTED");
        d.socketStyle = QStringLiteral("QLabel{color:green;}");
        d.picture = QStringLiteral(":/resources/icons/meterVR-icon_green.png");
        d.serialReadOnly = false;
        break;
    case MeterBypassed:
        d.socketText = tr("METER BYPASSED");
        d.socketStyle = QStringLiteral("QLabel{color:gray;}");
        d.picture = QStringLiteral(":/resources/icons/meterVR-icon_gray.png");
        d.serialReadOnly = true;
        break;
    default:
        break;
    }

    d.viewStatusEnabled = true;
    d.viewStatusClass = waiting ? QStringLiteral("viewStatusButtonNeedsAttention") : QStringLiteral("clearButton");

    const int mode = status.operatingMode;
    switch (mode) {
    case VorelStatus::OpIdle:
        d.page = PageIdle;
        break;
    case VorelStatus::OpDrive:
        d.page = PageDrive;
        d.loadOnVisible = status.isOutputOn();
        break;
    case VorelStatus::OpPulseAlign:
        d.page = PagePulseAlign;
        break;
    case VorelStatus::OpSequence:
        d.page = PageSequence;
        break;
    case VorelStatus::OpListening:
    case VorelStatus::OpDisconnect:
    case VorelStatus::OpPlc:
    case VorelStatus::OpExtCalibration:
    case VorelStatus::OpWfgCalibration:
        d.page = PageOthers;
        break;
    default:
        break;
    }

    if (state == NoMeter) {
        d.start.styleClass = kOn;
        d.start.enabled = false;
        d.voltage.enabled = false;
        d.pulseAlign.enabled = false;
        d.clearSerial = true;
        return d;
    }

    switch (mode) {
    case VorelStatus::OpIdle:
    case VorelStatus::OpDrive:
    case VorelStatus::OpPulseAlign:
        setButton(d.start, tr("START \nTEST"), kOn, !meterSerialText.trimmed().isEmpty());
        if (mode == VorelStatus::OpIdle) {
            setButton(d.voltage, tr("VOLTAGE ON"), kOn, true);
            setButton(d.pulseAlign, tr("PULSE ALIGN"), kOn, true);
        } else if (mode == VorelStatus::OpDrive) {
            setButton(d.voltage, tr("VOLTAGE OFF"), kOff, true);
            setButton(d.pulseAlign, tr("PULSE ALIGN"), kOn, true);
        } else {
            setButton(d.voltage, tr("VOLTAGE OFF"), kOff, true);
            setButton(d.pulseAlign, tr("STOP P.A."), kOff, true);
        }
        break;
    case VorelStatus::OpListening:
    case VorelStatus::OpDisconnect:
    case VorelStatus::OpPlc:
    case VorelStatus::OpExtCalibration:
    case VorelStatus::OpWfgCalibration:
        d.start.enabled = false;
        d.voltage.enabled = false;
        d.pulseAlign.enabled = false;
        break;
    case VorelStatus::OpSequence:
        if (!status.activeTestSetup.mtTag.isEmpty()) {
            d.picture = QStringLiteral(":/resources/icons/meterVR-icon_blue.png");
            d.socketStyle = QStringLiteral("QLabel{color:blue;}");
        } else {
            d.picture = QStringLiteral(":/resources/icons/meterVR-icon_yellow.png");
            d.socketStyle = QStringLiteral("QLabel{color:#ffa000;}");
        }
        setButton(d.start, tr("STOP \nTEST"), kOff, true);
        d.voltage.enabled = false;
        d.pulseAlign.enabled = false;
        break;
    default:
        break;
    }

    d.pulseCount = status.pulseAlignModePulses;
    d.flashLamp = status.pulseAlignModePulses != previous.status.pulseAlignModePulses;

    const MeterTestResult current =
        status.activeTestResults.isEmpty() ? MeterTestResult() : status.activeTestResults.first();
    d.testSetupName = current.tag;
    const double average = status.sequenceResults.isEmpty() ? 0.0 : status.sequenceResults.first().averageError;
    d.sequenceAverage = QString::number(average, 'f', 3) + QStringLiteral(" %");
    d.progressMaximum = sumOfIterations(status.activeSequence);
    d.progressValue = iterationsDone(status.activeSequence, current);

    const Meter meter = status.meterInfos.isEmpty() ? Meter() : status.meterInfos.first();
    const Meter before = previous.status.meterInfos.isEmpty() ? Meter() : previous.status.meterInfos.first();
    if (!(meter == before))
        d.newMeter = meter;
    return d;
}
