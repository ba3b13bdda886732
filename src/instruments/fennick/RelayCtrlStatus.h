#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

// State of a relay board: one bit of rlyStatus per relay, relays 0 to 46.
class RelayCtrlStatus
{
public:
    static constexpr int relayCount = 47;

    RelayCtrlStatus() = default;
    explicit RelayCtrlStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const RelayCtrlStatus& other) const;
    bool operator!=(const RelayCtrlStatus& other) const { return !(*this == other); }

    // Indices above 46 change nothing and read as off.
    void setRelay(int index, bool on);
    bool isRelayOn(int index) const;

    quint8 ratioMode = 0;
    quint64 tickCnt = 0;
    quint8 boardRevLevel = 0;
    qint32 lastErrCode = 0;
    quint64 rlyStatus = 0;
};

Q_DECLARE_METATYPE(RelayCtrlStatus)
