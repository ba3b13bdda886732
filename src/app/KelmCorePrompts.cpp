#include "app/KelmCore.h"

void KelmCore::setUserPreferences(KelmPreferences nPrefs, eLambda retLambda)
{
    Q_UNUSED(nPrefs)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::userInputContinue(eLambda retLambda)
{
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::infoPopupClosed(eLambda retLambda)
{
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::errorPopupClosed(eLambda retLambda)
{
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::yesNoPopupClosed(bool userInput, eLambda retLambda)
{
    Q_UNUSED(userInput)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::handleError(ErrorCodeString err)
{
    Q_UNUSED(err)
}
