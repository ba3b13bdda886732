#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

namespace kelmremote {

// User preferences of an instrument: eleven integer settings.
class Preferences : public I_Jsonable
{
public:
    Preferences() = default;
    explicit Preferences(const QJsonObject& json);

    QJsonObject toJson() const override;
    bool operator==(const Preferences& other) const;

    int airplaneMode = 0;
    int netConnect = 0;
    int ipType = 0;
    int bluetoothConnect = 0;
    int colorPHA = 0;
    int colorPHB = 3;
    int colorPHC = 1;
    int beeperSound = 0;
    int pulseTone = 0;
    int tempUnit = 1;
    int delayBetweenTests = 0;
};

} // namespace kelmremote
