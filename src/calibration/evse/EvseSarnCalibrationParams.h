#pragma once

#include "calibration/evse/EvseCalTestPoint.h"
#include "instruments/types/NetworkInfo.h"
#include "instruments/types/Version.h"

#include <QMetaType>
#include <QString>
#include <QVector>

#include <cstdint>

// The start request of an EVSE DC calibration of a Dallix tester; the
// Lambda supplies on `lambdaPort` are the source.
class EvseSarnCalibrationParams
{
public:
    QString technician;
    QString appName;
    Version appVersion;
    NetworkInfo dutAddress;
    NetworkInfo standardAddress;
    QString lambdaPort;
    QVector<EvseCalTestPoint> testPoints;
    QString outputDir;
    double temperature = 25.0;
    double humidity = 50.0;
    int32_t portType = 1; // EvsePortType of the tester's port
    bool applyCorrection = false;
};

Q_DECLARE_METATYPE(EvseSarnCalibrationParams)
