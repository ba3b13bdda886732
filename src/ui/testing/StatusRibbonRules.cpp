#include "ui/testing/StatusRibbonRules.h"

#include <QDebug>

namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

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
