#pragma once

#include "EvsePort.h"
#include "Site.h"

#include <QJsonObject>
#include <QVector>

namespace tarnwick {

// The charger the host asked a report for, read from its JSON form.
struct EvseCharger
{
    EvseCharger() = default;
    explicit EvseCharger(const QJsonObject& object);

    QString chargerSerial;
    QString chargerModel;
    QString chargerManufacturer;
    double chargerGfciRating = 0.0;
    QString chargerDescription;
    QVector<EvsePort> ports;
    Site site;
    QString customerName;
    QString defaultSequence;
    int32_t modificationNum = 0;
    QString revReason;
    int64_t previousKey = 0;
};

} // namespace tarnwick
