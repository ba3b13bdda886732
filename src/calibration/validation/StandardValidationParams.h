#pragma once

#include "calibration/validation/StandardValidationTestPoint.h"
#include "core/ErrorCodeString.h"
#include "instruments/types/Version.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// The start request of a standards validation of a Vorel test board.
class StandardValidationParams
{
public:
    // Code 4 with the first problem found, the test points last.
    ErrorCodeString validate() const;

    QString technician;
    QString outputDir;
    QString appName;
    Version appVersion;
    QString dutIp;
    QString rdComPort;              // not empty: RD mode
    QString refModel1;
    QString refModel2;
    QString refModel3;
    QString refSerial1;
    QString refSerial2;
    QString refSerial3;
    QString pulseProcessorComPort;  // not empty without an RD port: pulse-processor mode
    int outputFormat = 0;           // 0 one row per iteration, else grouped
    int measureType = 0;            // 0 Wh, 1 VARh, 2 VAh
    QVector<StandardValidationTestPoint> testPoints;
};

Q_DECLARE_METATYPE(StandardValidationParams)
