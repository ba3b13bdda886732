#pragma once

#include "core/I_Jsonable.h"
#include "instruments/vorel/AmpXfrmState.h"
#include "instruments/vorel/AuxXfrmState.h"

#include <QJsonObject>

// The state of a test board's amplifier and auxiliary transformers.
class XfrmStatus : public I_Jsonable
{
public:
    XfrmStatus() = default;
    explicit XfrmStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const XfrmStatus& other) const;
    bool operator!=(const XfrmStatus& other) const { return !(*this == other); }

    quint8 addr = 0;
    AmpXfrmState amplifierXfrmState;
    AuxXfrmState auxileryXfrmState;
};
