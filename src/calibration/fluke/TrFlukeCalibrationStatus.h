#pragma once

#include <QMetaType>
#include <QString>

// What a Trennic Fluke calibration reports at every change.
class TrFlukeCalibrationStatus
{
public:
    QString statusText;
    double currentPoint = 0.0; // 0-based index of the running point
    double totalPoints = 0.0;
    bool userPrompt = false;   // a question waits for an answer
    QString noButtonText;
    QString yesButtonText;
};

Q_DECLARE_METATYPE(TrFlukeCalibrationStatus)
