#pragma once

#include <QJsonObject>
#include <QJsonValue>

// The current mode of each phase of a VRM.
class VrmCurrentModes
{
public:
    VrmCurrentModes() = default;
    VrmCurrentModes(quint8 modeA, quint8 modeB, quint8 modeC);
    // The defaults, then each key of an object that is present as a number.
    explicit VrmCurrentModes(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const VrmCurrentModes& other) const;
    bool operator!=(const VrmCurrentModes& other) const { return !(*this == other); }

    quint8 modeA = 3;
    quint8 modeB = 3;
    quint8 modeC = 3;
};
