#pragma once

#include "app/DeviceId.h"
#include "core/ErrorCodeString.h"
#include "instruments/types/Version.h"

#include <QChar>
#include <QMetaType>
#include <QString>
#include <QVector>

class MetCalibration_4_0_0;

// The start request of a Vorel-to-RD calibration: the unit under test, the
// RD standard's serial port and the test points in run order.
class VorelToRdCalibrationParams
{
public:
    class TestPoint
    {
    public:
        ErrorCodeString validate() const;

        double voltage = 120.0;   // V rms
        double current = 5.0;     // A rms
        double phaseAngle = 0.0;  // degrees
        int seconds = 15;         // length of the calibration test
        int iterations = 3;
        int frequency = 60;
        QChar element = QLatin1Char('S'); // A, B, C or S (all three), either case
    };

    ErrorCodeString validate(const MetCalibration_4_0_0& cal) const;

    // The point at `index`; the default point beyond the list.
    TestPoint testPoint(int index) const;

    // Both values rounded to 3 significant digits are equal: how a test
    // point finds its calibration point.
    static bool sameAt3Digits(double a, double b);

    QString technician;
    QString appName;
    Version appSwRev;
    DeviceId dutId;
    QString stdComPort;
    QString stdModel;
    QString stdSerial;
    QVector<TestPoint> testPoints;
    QString outputDir;
    double temperature = 25.0;
    double humidity = 50.0;
    bool applyAdjustments = false;
};

Q_DECLARE_METATYPE(VorelToRdCalibrationParams)
