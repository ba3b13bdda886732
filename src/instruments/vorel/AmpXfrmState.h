#pragma once

#include <QJsonObject>
#include <QJsonValue>

// The state of a test board's amplifier transformer.
class AmpXfrmState
{
public:
    AmpXfrmState() = default;
    AmpXfrmState(bool enabled, quint8 spVA, quint8 spVB, quint8 spVC);
    // The defaults, then each key of an object that is present with its type.
    explicit AmpXfrmState(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const AmpXfrmState& other) const;
    bool operator!=(const AmpXfrmState& other) const { return !(*this == other); }

    bool enabled = false;
    quint8 spVA = 0;
    quint8 spVB = 0;
    quint8 spVC = 0;
};
