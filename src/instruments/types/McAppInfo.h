#pragma once

#include "instruments/types/McAppRevName.h"

#include <QJsonObject>

// One firmware image of a micro-controller board; binary form 76 bytes:
// appRevName (68), appSize (u32), appCrc16 (u16), padding (u16).
class McAppInfo
{
public:
    static constexpr int Size = 76;

    McAppInfo() = default;
    // Only an object is read, each key only when present.
    explicit McAppInfo(const QJsonValue& value);

    // {"appRevName", "appSize", "appCrc16", "padding"}
    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    static McAppInfo fromBytes(const char* bytes);
    void copyTo(char* dest) const;

    bool operator==(const McAppInfo& other) const;
    bool operator!=(const McAppInfo& other) const { return !(*this == other); }

    McAppRevName appRevName;
    quint32 appSize = 0;
    quint16 appCrc16 = 0xFFFF;
    quint16 padding = 0;
};
