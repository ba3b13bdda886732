/*
 * Decides whether a request to an instrument may go ahead, answering with a default
 * ErrorCodeString or with the first obstacle found. The order of the tests in check() therefore
 * decides which message the user sees. The texts are stored untranslated and looked up when an
 * answer is built.
 */
#include "app/DeviceRequestGate.h"

#include "instruments/tables/OrvaneDevice.h"

#include <QCoreApplication>

namespace {

QString text(const char* source, bool translated)
{
    return translated ? QCoreApplication::translate("KelmCore", source) : QString::fromLatin1(source);
}

// The macro only marks the text for the translation tools; text() does the translating, so a
// change of language takes effect at the next check.
const char* const initText = QT_TRANSLATE_NOOP("KelmCore", "Please fix initialization error and try again.");
const char* const unknownText = QT_TRANSLATE_NOOP("KelmCore", "Unknown devId");
const char* const syncingText = QT_TRANSLATE_NOOP("KelmCore", "Device is currently syncing");
const char* const syncRunsText = QT_TRANSLATE_NOOP("KelmCore", "Sync is currently in progress");
const char* const updatingText = QT_TRANSLATE_NOOP("KelmCore", "Device is currently updating");
const char* const reconnectingText = QT_TRANSLATE_NOOP("KelmCore", "Reconnecting to device");

} // namespace

const char* DeviceRequestGate::familyText(int family)
{
    switch (family) {
    case OrvaneDevice::VOREL: return QT_TRANSLATE_NOOP("KelmCore", "DevId must be a Vorel device");
    case OrvaneDevice::FENNICK: return QT_TRANSLATE_NOOP("KelmCore", "DevId must be a Fennick device");
    case OrvaneDevice::OMBREL3: return QT_TRANSLATE_NOOP("KelmCore", "DevId must be a Ombrel3 device");
    default: return "";
    }
}

const char* DeviceRequestGate::updateText(UpdateText which)
{
    switch (which) {
    case UpdateText::BeforeSync:
        return QT_TRANSLATE_NOOP("KelmCore", "Device needs a software update before a sync can be done");
    case UpdateText::ToProceed:
        return QT_TRANSLATE_NOOP("KelmCore", "Device needs a software update to proceed.");
    case UpdateText::RemoteControl:
        return QT_TRANSLATE_NOOP("KelmCore", "Device needs a software update before it can be controlled remotely");
    }
    return "";
}

ErrorCodeString DeviceRequestGate::check(const Request& request, const DeviceId& devId, const DeviceState& state)
{
    const bool tr = request.translated;
    // The cause is added after a blank line.
    if (!state.initResult.isOk())
        return ErrorCodeString(3, text(initText, tr) + QStringLiteral("\r\n\r\n") + state.initResult.toString());

    const Kind kind = request.kind;
    // These two kinds accept an instrument of any family.
    const bool familyBound = kind != Kind::Metrology && kind != Kind::Update;
    if (familyBound && int(devId.deviceType) != request.family)
        return ErrorCodeString(4, text(familyText(request.family), tr));

    // Stands in for a missing record, so the tests below need no null check.
    const I_DeviceInfo blank;
    const I_DeviceInfo& record = state.record ? *state.record : blank;
    const ErrorCodeString reconnecting(7, text(reconnectingText, tr));
    const ErrorCodeString unknown(4, text(unknownText, tr));

    // The Ombrel3 requests look at the connection before the driver.
    const bool ombrel3 = kind == Kind::Ombrel3Prompt || kind == Kind::Ombrel3Command;
    // With neither connection nor driver, these kinds get code 7 where the others get code 4.
    if (ombrel3 && !record.isConnected)
        return reconnecting;
    if (!state.hasDriver)
        return unknown;
    // Prompts stop here and are not held up by a sync or an update.
    if (kind == Kind::Prompt || kind == Kind::Ombrel3Prompt)
        return record.isConnected ? ErrorCodeString() : reconnecting;

    // Any progress other than exactly zero counts as running.
    if (record.syncProgress != 0.0)
        return ErrorCodeString(7, text(kind == Kind::Update ? syncRunsText : syncingText, tr));
    if (record.updateProgress != 0.0)
        return ErrorCodeString(7, text(updatingText, tr));
    // A firmware update is what a device that needs one asks for.
    if (kind != Kind::Update && record.updateRequired)
        return ErrorCodeString(3, text(updateText(request.updateText), tr));
    // The connection is tested last, so a disconnected device that also needs an update reports
    // the update first.
    return record.isConnected ? ErrorCodeString() : reconnecting;
}
