#pragma once

#include "instruments/vorel/VorelDeviceInfo.h"

#include <QPair>
#include <QString>
#include <QVector>

// The choices the manual testing page offers for a board: its meter forms
// and the test types it can run, each as (text, user data).
class TestChoiceLists
{
public:
    using Choice = QPair<QString, int>;

    // The board's applicable forms, last first, as decimal texts.
    static QVector<Choice> meterForms(const VorelDeviceInfo& info);
    // "MeterDrive" alone for a qualification board; otherwise the six meter
    // test types from "MeterAccuracy" to "MeterDemand".
    static QVector<Choice> testTypes(bool accuracyCapable);
};
