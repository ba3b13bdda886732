#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

// What an EVSE AC validation reports at every change, with the result of
// the last acquisition.
class EvseRolvValidationStatus
{
public:
    QString msg;
    QString logText;
    double index = 0.0;
    double count = 0.0;
    bool tryAgainPrompt = false;
    QString noText;
    QString yesText;
    double standardEnergy = 0.0; // Wh
    double dutEnergy = 0.0;      // Wh
    double errPpm = 0.0;         // (standard - DUT) / standard x 1e6
    double voltage = 0.0;
    double current = 0.0;
    int32_t iteration = 0;       // 1-based acquisition within the point
    bool newResult = false;      // set while a new result is announced
};

Q_DECLARE_METATYPE(EvseRolvValidationStatus)
