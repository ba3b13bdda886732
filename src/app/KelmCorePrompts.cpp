/*
 * Takes the user's input into the core: new preferences, scan lists and the answers to prompts.
 * One prompt stands at a time, described by status.promptKind and promptText, and each answer
 * method accepts just the kinds it belongs to, refusing others with code 5 and leaving the prompt
 * as it is. The start's notice shares this prompt, and closing the popup that carries it also
 * reports it as told.
 */
#include "app/KelmCore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

#include <utility>

void KelmCore::setUserPreferences(KelmPreferences nPrefs, eLambda retLambda)
{
    // The login's preferences: the main window is on screen, and the
    // start's notice shows in front of it (with a message or error that
    // stands, in its popup).
    if (!startNotice.isEmpty() && (status.promptKind == 0 || status.promptKind == 3 || status.promptKind == 4)) {
        // With no prompt (kind 0) the notice opens an info popup of its own; with kind 3 or 4 it
        // is added below the standing text, so one close answers both. Kinds 1, 2 and 5 await
        // another sort of answer, so the notice waits for a later call.
        if (status.promptKind == 0) {
            status.promptKind = 3;
            status.promptText = startNotice;
        } else {
            status.promptText += QStringLiteral("\n\n") + startNotice;
        }
        startNotice.clear();
        startToldShown = true;
    }
    // The checks run on a copy, so refused preferences leave the current ones untouched.
    KelmPreferences_1_0_3 copy = nPrefs;
    // The saved instruments belong to the core: the sender's list may be stale.
    copy.savedUnits = prefs.savedUnits;
    const ErrorCodeString valid = copy.validate();
    if (!valid.isOk())
        return returnResult(valid, retLambda);

    copy.insertedBy = copy.userName;
    copy.insertedDateTime = QDateTime::currentDateTime();
    prefs = copy;
    DatabaseHandle::setCurrentUser(prefs.userName);
    emit userPrefChanged(prefs);
    writePreferencesIfChanged();
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::setScanLists(QStringList scanIpList, QStringList scanSubnetList, eLambda retLambda)
{
    // Both lists are checked in full before either is stored: one bad entry refuses the whole
    // request. Empty lists pass and clear the stored ones.
    for (const QString& ip : qAsConst(scanIpList)) {
        if (!KelmPreferences::isDottedIpv4(ip))
            return returnResult(ErrorCodeString(4, QStringLiteral("Invalid IP in scan list: ") + ip), retLambda);
    }
    for (const QString& subnet : qAsConst(scanSubnetList)) {
        if (!KelmPreferences::isDottedSubnet(subnet))
            return returnResult(ErrorCodeString(4, QStringLiteral("Invalid subnet in scan list: ") + subnet),
                                retLambda);
    }
    // The comparison includes order, so the same addresses in another sequence count as a change.
    // Equal lists cause no signal and no write.
    if (prefs.scanIpList != scanIpList || prefs.scanSubnetList != scanSubnetList) {
        prefs.scanIpList = scanIpList;
        prefs.scanSubnetList = scanSubnetList;
        emit userPrefChanged(prefs);
        writePreferencesIfChanged();
    }
    returnResult(ErrorCodeString(), retLambda);
}

namespace {

// Callers mark the text with QT_TRANSLATE_NOOP, because the translation tools cannot collect it
// from a variable.
ErrorCodeString unexpectedAnswer(const char* text)
{
    return ErrorCodeString(5, QCoreApplication::translate("KelmCore", text));
}

} // namespace

void KelmCore::userInputContinue(eLambda retLambda)
{
    if (status.promptKind != 1 && status.promptKind != 2)
        return returnResult(unexpectedAnswer(QT_TRANSLATE_NOOP("KelmCore", "Not expecting continue signal")),
                            retLambda);
    status.promptKind = 0;
    status.promptText.clear();
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::infoPopupClosed(eLambda retLambda)
{
    if (status.promptKind != 3)
        return returnResult(unexpectedAnswer(QT_TRANSLATE_NOOP("KelmCore", "No info popup to close")), retLambda);
    status.promptKind = 0;
    status.promptText.clear();
    startToldAnswered();
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::errorPopupClosed(eLambda retLambda)
{
    if (status.promptKind != 4)
        return returnResult(unexpectedAnswer(QT_TRANSLATE_NOOP("KelmCore", "No error popup to close")), retLambda);
    status.promptKind = 0;
    status.promptText.clear();
    startToldAnswered();
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::startToldAnswered()
{
    if (!startToldShown)
        return;
    // The exchange empties startTold before the call, and the flag drops after it, so later popups
    // do not report the same notice again.
    DatabaseStart::told(std::exchange(startTold, {}));
    startToldShown = false;
}

void KelmCore::yesNoPopupClosed(bool userInput, eLambda retLambda)
{
    if (status.promptKind != 5)
        return returnResult(unexpectedAnswer(QT_TRANSLATE_NOOP("KelmCore", "Not expecting a boolean")), retLambda);
    status.yesNoAnswer = userInput;
    status.promptKind = 0;
    status.promptText.clear();
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::handleError(ErrorCodeString err)
{
    if (err.isOk())
        return;
    qWarning().noquote() << Q_FUNC_INFO << err.toString();
    showErrorPopup(err);
}
