#pragma once

#include <QJsonObject>
#include <QJsonValue>

// The state of a test board's auxiliary transformer.
class AuxXfrmState
{
public:
    AuxXfrmState() = default;
    AuxXfrmState(quint8 source, qint32 vCenter, qint32 vHigh);
    // The defaults, then each key of an object that is present as a number.
    explicit AuxXfrmState(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const AuxXfrmState& other) const;
    bool operator!=(const AuxXfrmState& other) const { return !(*this == other); }

    qint32 source = 0;
    qint32 vCenter = 0;
    qint32 vHigh = 0;
};
