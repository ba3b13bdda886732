#pragma once

#include <QMetaType>
#include <QString>

// What an EVSE AC calibration reports at every change.
class EvseRolvCalibrationStatus
{
public:
    QString msg;                 // current step, question or error
    QString logText;             // extra log line (left empty)
    double index = 0.0;          // 0-based point in progress
    double count = 0.0;          // points; 0 until set
    bool tryAgainPrompt = false; // a yes/no question is open
    QString noText;
    QString yesText;
};

Q_DECLARE_METATYPE(EvseRolvCalibrationStatus)
