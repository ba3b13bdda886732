/*
 * Derives the ribbon's texts, button looks and visibility from a status or from plain values
 * passed in. The functions keep no state and do not depend on each other, so they can be called in
 * any order.
 */
#include "ui/testing/Ombrel3RibbonRules.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("u_Ombrel3Testing", text);
}

} // namespace

QString Ombrel3RibbonRules::operatingModeText(int operatingMode)
{
    QString text = ombrel3OperatingModeNames().value(operatingMode).toUpper();
    // Upper-casing has already joined the words, so the pattern must be in capitals too.
    text.replace(QLatin1String("SYSTEMTEST"), QLatin1String("SYSTEM TEST"));
    return text;
}

QString Ombrel3RibbonRules::startButtonLook(bool running)
{
    return running ? QStringLiteral("offButton") : QStringLiteral("onButton");
}

QString Ombrel3RibbonRules::startTestText(bool running)
{
    return running ? tr("STOP TEST") : tr("START TEST");
}

QString Ombrel3RibbonRules::startSequenceText(bool running)
{
    return running ? tr("CANCEL SEQUENCE") : tr("START SEQUENCE");
}

bool Ombrel3RibbonRules::unitInputVisible(int userInputState)
{
    return userInputState != Ombrel3Status::none;
}

bool Ombrel3RibbonRules::isManualRun(const Ombrel3Status& status)
{
    // The name is the only mark of a manual run, so any sequence carrying it counts as one.
    return status.activeSequence.sequenceName == manualSequenceName();
}

QString Ombrel3RibbonRules::activeTestTitle(int activeRow, int rowCount)
{
    // Rows count from 0: row 2 of 8 gives 3/8, and a negative row, meaning none, gives 0/8.
    return QStringLiteral("Active Test %1/%2").arg(activeRow < 0 ? 0 : activeRow + 1).arg(rowCount);
}

QString Ombrel3RibbonRules::testTag(int testType)
{
    return testType == 23 ? QStringLiteral("Demag") : QStringLiteral("RwB");
}

QString Ombrel3RibbonRules::testStatusText(const Ombrel3Status& status)
{
    // The setup check comes first, so its text shows even for a demagnetisation test, which
    // otherwise has none.
    if (status.runningSetupCheck)
        return tr("Running setup check...");
    if (status.activeTestSetup.testType == TestSetup::TestType(23))
        return QString();
    return status.isRwbMeasuringOrHolding ? tr("Measuring...") : tr("Configuring..");
}
