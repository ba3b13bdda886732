#include "ui/devices/SeqTestRowText.h"

#include <QTime>

#include <cmath>

QString SeqTestRowText::meterTag(const TestSetup& setup)
{
    if (!setup.mtTag.isEmpty())
        return setup.mtTag;
    return setup.wfgSetupName + QLatin1Char(' ') + testTypeToString(setup.testType);
}

SeqTestRowText::Evse SeqTestRowText::evse(const TestSetup& setup)
{
    Evse e;
    e.index = QString::number(setup.testIndex + 1);
    e.iterations = QString::number(setup.testIterations);
    e.load = QString::number(std::fabs(setup.evseSimTargetCurrent), 'g', 6);
    e.loadSign = setup.evseSimTargetCurrent < 0 ? QStringLiteral("%") : QStringLiteral("A");
    // A time of day: wraps after 23:59:59.
    const double seconds = std::trunc(setup.evseSimTargetSeconds);
    const int secondsOfDay = std::isfinite(seconds) ? static_cast<int>(std::fmod(seconds, 86400.0)) : 0;
    e.time = QTime(0, 0).addSecs(secondsOfDay).toString(QStringLiteral("HH:mm:ss"));
    e.energy = QString::number(setup.evseSimTargetEnergy / 1000.0, 'f', 3);

    switch (setup.testType) {
    case TestSetup::EvseSimulation:
        e.testName = setup.evseSimTestName;
        break;
    case TestSetup::EvseManInTheMiddle:
        e.testName = QStringLiteral("MITM");
        e.loadHidden = true;
        break;
    case TestSetup::EvseGfci:
        e.testName = QStringLiteral("GFCI");
        e.loadHidden = true;
        e.timeAndEnergyHidden = true;
        break;
    case TestSetup::EvseDiode:
        e.testName = QStringLiteral("DIODE");
        break;
    default:
        break;
    }
    e.nonFixedBlank = setup.evseSimTestName == QLatin1String("DIODE") || setup.evseSimTestName == QLatin1String("GFCI");
    return e;
}
