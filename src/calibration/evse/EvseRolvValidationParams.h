#pragma once

#include "calibration/evse/EvseCalTestPoint.h"
#include "instruments/types/NetworkInfo.h"
#include "instruments/types/Version.h"

#include <QMetaType>
#include <QString>
#include <QVector>

#include <cstdint>

// The start request of an EVSE AC validation of a Dallix tester.
class EvseRolvValidationParams
{
public:
    QString technician;
    QString appName;
    Version appVersion;
    NetworkInfo dutAddress;
    NetworkInfo standardAddress;
    QVector<EvseCalTestPoint> testPoints;
    QString outputDir;
    double temperature = 25.0;
    double humidity = 50.0;
    int32_t portType = 0; // EvsePortType of the tester's port
    bool applyCorrection = false; // always false; the validation never reads it
};

Q_DECLARE_METATYPE(EvseRolvValidationParams)
