#pragma once

#include "core/I_Jsonable.h"
#include "instruments/vorel/VorelMeterState.h"
#include "instruments/vorel/VrmCurrentModes.h"

#include <QJsonObject>

// The state of one VRM of a test board, identified by its address.
class VrmStatus : public I_Jsonable
{
public:
    VrmStatus() = default;
    explicit VrmStatus(quint8 address);
    explicit VrmStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const VrmStatus& other) const;
    bool operator!=(const VrmStatus& other) const { return !(*this == other); }

    quint8 addr = 0;
    VorelMeterState meterConnected = NoMeter;
    bool releasePressed = false;
    quint8 socketForm = 0;
    bool disconnectMode = false;
    bool plcMode = false;
    VrmCurrentModes currentModes;
    quint8 ampXfrmSorP = 0;
    bool auxXfrmEnabled = false;
};
