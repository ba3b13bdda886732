#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

// What an EVSE DC calibration reports at every change.
class EvseSarnCalibrationStatus
{
public:
    QString msg;
    QString logText;
    double index = 0.0;
    double count = 0.0;
    bool tryAgainPrompt = false;
    bool timedPrompt = false;    // a notice with a time-out is open
    int32_t timedPromptMs = 0;   // its length
    QString noText;
    QString yesText;
};

Q_DECLARE_METATYPE(EvseSarnCalibrationStatus)
