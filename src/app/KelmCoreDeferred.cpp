#include "app/KelmCore.h"

#include <QCoreApplication>
#include <QDebug>

// Requests whose work comes with a later version of the core: the gated ones
// pass the initialisation gate first, then all answer with one refusal.

namespace {

ErrorCodeString notAvailable()
{
    return ErrorCodeString(10, QCoreApplication::translate("KelmCore", "Not available in this version"));
}

} // namespace

ErrorCodeString KelmCore::deferredRefusal(const char* slot, const QString& device, bool gated) const
{
    if (gated) {
        const ErrorCodeString gate = initGate();
        if (!gate.isOk())
            return gate;
    }
    qInfo().noquote() << slot << "refused:" << device;
    return notAvailable();
}

void KelmCore::clearFullSyncPopupFlag(DeviceId deviceId)
{
    if (I_DeviceInfo* info = status.findDeviceInfo(deviceId))
        info->fullSyncPopup = false;
}

