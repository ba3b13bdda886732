#include "ui/testing/StatusRibbonRules.h"

#include <QDebug>

namespace {

const QString onButton = QStringLiteral("onButton");
const QString offButton = QStringLiteral("offButton");

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

bool StatusRibbonRules::meterPresent(const VorelStatus& status)
{
    return !status.socketMeterStatus.isEmpty() && status.socketMeterStatus.first() != NoMeter;
}

bool StatusRibbonRules::meterInserted(const VorelStatus& status)
{
    return !status.socketMeterStatus.isEmpty() && status.socketMeterStatus.first() == MeterInserted;
}

QString StatusRibbonRules::disconnectedReason()
{
    return tr("The board is not connected.");
}

QString StatusRibbonRules::disabledReason(const VorelStatus& status, bool inserted, bool noSequence)
{
    if (!meterPresent(status))
        return tr("No meter is inserted in the socket.");
    if (inserted && !meterInserted(status))
        return tr("The meter in the socket is bypassed.");
    if (noSequence && status.operatingMode == VorelStatus::OpSequence)
        return tr("Not available while the board runs a sequence.");
    return QString();
}

StatusRibbonRules::Button StatusRibbonRules::voltageButton(const VorelDeviceInfo& info)
{
    const bool active = info.status.isActiveMode();
    Button b;
    b.text = active ? tr("VOLTAGE OFF") : tr("VOLTAGE ON");
    b.marker = active ? offButton : onButton;
    b.enabled = meterPresent(info.status) && info.status.operatingMode != VorelStatus::OpSequence;
    b.toolTip = disabledReason(info.status, false, true);
    return b;
}

StatusRibbonRules::Button StatusRibbonRules::loadButton(const VorelDeviceInfo& info)
{
    const bool on = info.status.isOutputOn();
    Button b;
    b.text = on ? tr("LOAD OFF") : tr("LOAD ON");
    b.marker = on ? offButton : onButton;
    b.enabled = meterPresent(info.status) && info.status.operatingMode != VorelStatus::OpSequence;
    b.toolTip = disabledReason(info.status, false, true);
    return b;
}

StatusRibbonRules::Button StatusRibbonRules::pulseAlignButton(const VorelDeviceInfo& info)
{
    Button b;
    b.visible = info.config.accuracyCapable;
    const bool aligning = info.status.operatingMode == VorelStatus::OpPulseAlign;
    b.text = aligning ? tr("STOP P.A.") : tr("PULSE ALIGN");
    b.marker = aligning ? offButton : onButton;
    b.enabled = meterInserted(info.status) && info.status.operatingMode != VorelStatus::OpSequence;
    b.toolTip = disabledReason(info.status, true, true);
    return b;
}

StatusRibbonRules::Button StatusRibbonRules::startSequenceButton(const VorelDeviceInfo& info)
{
    const bool running = info.status.operatingMode == VorelStatus::OpSequence;
    Button b;
    b.text = running ? tr("CANCEL SEQUENCE") : tr("START SEQUENCE");
    b.marker = running ? offButton : onButton;
    b.enabled = meterInserted(info.status);
    b.toolTip = disabledReason(info.status, true, false);
    return b;
}

StatusRibbonRules::ActiveTest StatusRibbonRules::activeTest(const VorelDeviceInfo& info)
{
    ActiveTest view;
    const MeterTestResult res =
        info.status.activeTestResults.isEmpty() ? MeterTestResult() : info.status.activeTestResults.first();
    if (res == MeterTestResult()) {
        const MeterSequenceResult first =
            info.status.sequenceResults.isEmpty() ? MeterSequenceResult() : info.status.sequenceResults.first();
        view.viewResultsShown = !first.results.isEmpty();
        return view;
    }

    view.running = true;
    view.tag = res.tag;
    bool testing = false;
    if (res.slewWaitingForFirstPulse) {
        view.status = tr("Slewing... Waiting for 1st Pulse");
    } else if (res.slewTimeRemaining > 0) {
        view.status = tr("Slewing...");
    } else if (res.stabalizingTimeRemaining > 0) {
        view.status = tr("Stabilizing...");
    } else {
        view.status = tr("Test in Progress");
        testing = true;
    }

    const TestSetup& target = info.status.activeTestSetup;
    const auto fill = [&view](const QString& param, double actual, double remaining, int decimals) {
        view.paramKnown = true;
        view.param = param;
        view.actual = fixed(actual, decimals);
        view.remaining = fixed(remaining, decimals);
    };
    switch (res.testType) {
    case TestSetup::MeterAccuracy: {
        const double actual = qMax(0, res.pulses);
        fill(tr("Pulses:"), actual, target.mtTargetPulses - actual, 0);
        break;
    }
    case TestSetup::MeterDrive:
    case TestSetup::MeterTimeRun:
    case TestSetup::MeterTimedRegister: {
        const double actual = qMax(0.0, res.seconds);
        fill(tr("Seconds:"), actual, qMax(0.0, target.mtTargetSeconds - actual), 3);
        break;
    }
    case TestSetup::MeterEnergyDelivery: {
        const double actual = qMax(0.0, res.energyDelivered);
        fill(tr("Energy:"), actual, target.mtTargetEnergyDeliver - actual, 3);
        break;
    }
    case TestSetup::MeterDemand: {
        const double actual = qMax(0.0, res.subIntervalSeconds);
        fill(tr("Seconds:"), actual, qMax(0.0, target.mtTargetSubIntervalSeconds - actual), 3);
        break;
    }
    default:
        break;
    }

    const bool demand = res.testType == TestSetup::MeterDemand;
    switch (static_cast<int>(res.measureType)) {
    case 2:
        view.energyName = demand ? tr("AVG VA:") : tr("VAHrs:");
        break;
    case 1:
        view.energyName = demand ? tr("AVG VAR:") : tr("VARHrs:");
        break;
    default:
        view.energyName = demand ? tr("AVG W:") : tr("WHrs:");
        break;
    }

    if (!testing) {
        view.energyValue = QStringLiteral("0.000");
    } else {
        double total = 0.0;
        switch (static_cast<int>(res.measureType)) {
        case 0:
            total = res.metrologyResult.totalWh;
            break;
        case 1:
            total = res.metrologyResult.totalVarh;
            break;
        case 2:
            total = res.metrologyResult.totalVah;
            break;
        default:
            view.energyValueKnown = false;
            qWarning().noquote() << "void u_ManualMeterTesting::updateActiveTestInfoRibbon(const VorelDeviceInfo&)"
                                 << "Unsupported measure type: " << static_cast<int>(res.measureType);
            break;
        }
        if (view.energyValueKnown) {
            if (demand)
                total /= res.targetIntervalSeconds;
            view.energyValue = fixed(total, 3);
        }
    }

    view.timeRunPulsesShown = res.testType == TestSetup::MeterTimeRun;
    if (view.timeRunPulsesShown)
        view.timeRunPulses = fixed(res.pulses, 0);
    view.energyShown = res.testType != TestSetup::MeterDrive;
    view.skipShown = true;
    view.viewResultsShown = false;
    return view;
}

QString StatusRibbonRules::statusLabelStyle(const QString& styleSheet, bool running)
{
    QString style = styleSheet;
    if (running)
        style.replace(QStringLiteral("darkgray"), QStringLiteral("green"));
    else
        style.replace(QStringLiteral("green"), QStringLiteral("darkgray"));
    return style;
}
