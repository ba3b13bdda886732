#include "ui/testing/DeviceHeaderRules.h"

bool DeviceHeaderRules::isShown(const VorelDeviceInfo& info)
{
    return !info.id.deviceSerial.isEmpty() && info.isConnected;
}

QString DeviceHeaderRules::synthTypeText(qint32 synthType)
{
    switch (synthType) {
    case ThreePhaseUnit:
        return tr("(Three Phase)");
    case SeriesParallelUnit:
        return tr("(Series Parallel)");
    case SinglePhaseUnit:
        return tr("(Single Phase)");
    default:
        return tr("(No Synth)");
    }
}

QString DeviceHeaderRules::capabilityText(bool accuracyCapable)
{
    return accuracyCapable ? tr("(Test Board)") : tr("(Qualification Board)");
}

QString DeviceHeaderRules::operatingModeText(VorelStatus::VR_OPERATING_MODE mode)
{
    return VorelStatus::opModeToString(mode).toString().toUpper().replace(QStringLiteral("PULSEALIGN"),
                                                                          QStringLiteral("PULSE ALIGN"));
}

bool DeviceHeaderRules::needsUserInput(const VorelDeviceInfo& info)
{
    if (!info.isConnected)
        return false;
    if (info.status.userInputState != VorelStatus::WaitNone)
        return true;
    const QVector<MeterTestResult>& results = info.status.activeTestResults;
    return !results.isEmpty() && results.first().testType == TestSetup::MeterReadings;
}

QString DeviceHeaderRules::typedLocationCode(const QString& earlier, const QString& fieldText)
{
    const QString trimmed = fieldText.trimmed();
    return trimmed.isEmpty() ? earlier : trimmed;
}

QString DeviceHeaderRules::shownLocationCode(const QString& typed, const QString& boardCode)
{
    return typed.isEmpty() ? boardCode : typed;
}

QString DeviceHeaderRules::blinkStep(const QString& styleSheet)
{
    QString next = styleSheet;
    if (next.contains(QLatin1String("#febf09")))
        next.replace(QStringLiteral("#febf09"), QStringLiteral("white"));
    else
        next.replace(QStringLiteral("white"), QStringLiteral("#febf09"));
    return next;
}
