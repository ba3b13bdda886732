#pragma once

#include "app/DeviceId.h"
#include "app/I_DeviceInfo.h"
#include "core/ErrorCodeString.h"

#include <QString>

// The checks every device request of the core passes before it reaches the
// instrument's driver: the core's initialisation, the device's family, the
// driver, a running database sync or firmware update, a software update the
// device needs first, and the connection. Each kind of request runs its own
// series of these checks; the first that fails gives the refusal.
class DeviceRequestGate
{
public:
    enum class Kind {
        Command,        // Vorel and Fennick commands
        Prompt,         // answers to a test board's prompts: no busy or software check
        Ombrel3Prompt,  // Ombrel3 prompt answers: connection before driver, no busy check
        Ombrel3Command, // Ombrel3 sequence and CT commands
        Metrology,      // calibration read of any family
        Update,         // firmware update of any family
    };

    // The text of the refusal of a device whose software must be updated.
    enum class UpdateText {
        BeforeSync,    // "Device needs a software update before a sync can be done"
        ToProceed,     // "Device needs a software update to proceed."
        RemoteControl, // "Device needs a software update before it can be controlled remotely"
    };

    struct Request
    {
        Kind kind = Kind::Command;
        // The device type the request is for; ignored by Metrology and Update.
        int family = -1;
        UpdateText updateText = UpdateText::BeforeSync;
        // Refusal texts through the translation lookup of the core's context.
        bool translated = true;
    };

    // The state the checks read: the core's initialisation result, whether
    // the family map holds a driver for the device, and the device's record
    // in the status (the family's blank record when there is none).
    struct DeviceState
    {
        ErrorCodeString initResult;
        bool hasDriver = false;
        const I_DeviceInfo* record = nullptr;
    };

    // Code 0 to accept; otherwise the refusal.
    static ErrorCodeString check(const Request& request, const DeviceId& devId, const DeviceState& state);

    // "DevId must be a <family> device" for Vorel, Fennick and Ombrel3.
    static const char* familyText(int family);
    static const char* updateText(UpdateText text);
};
