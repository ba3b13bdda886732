/*
 * Plain value object that the dialog's form fills in one call and the main window's start signal
 * carries; the metatype declaration at the end lets a QVariant hold it.
 */
#pragma once

#include "calibration/fluke/TrFlukeTestPoint.h"
#include "instruments/types/NetworkInfo.h"
#include "instruments/types/Version.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// The start request of a Trennic Fluke calibration.
class TrFlukeCalibrationParams
{
public:
    QString userName;
    QString appName;
    Version appVersion;
    NetworkInfo dutAddress;
    QString flukePort;
    QVector<TrFlukeTestPoint> testPoints;
    QString outputDir;
    double temperature = 25.0;
    double humidity = 50.0;
};

Q_DECLARE_METATYPE(TrFlukeCalibrationParams)
