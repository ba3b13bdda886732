#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

// What a burden (load) controller knows of the transformer under test.
// Shared by the Fennick burden-controller status and the Ombrel3
// load-controller status (key "compStatus" in both).
class BurdenCtrlTutInfo
{
public:
    BurdenCtrlTutInfo() = default;
    // Same as fromJson.
    explicit BurdenCtrlTutInfo(const QJsonValue& value);

    // Starts from the defaults; an object's keys are read when they have the
    // right JSON type (numbers, booleans). Never fails.
    static BurdenCtrlTutInfo fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    // Doubles compared exactly.
    bool operator==(const BurdenCtrlTutInfo& other) const;
    bool operator!=(const BurdenCtrlTutInfo& other) const { return !(*this == other); }

    double tutV = 0.0;
    double tutI = 0.0;
    double tutPh = 0.0;
    double refI = 0.0;
    double cctI = 0.0;
    double vMainPh = 0.0;
    bool useTightTol = false;   // the 5 % tolerance band
    bool isInDemagMode = false;
    bool currentIsDetected = false;
    bool stopAdjusting = false; // the controller holds
    bool isCoreSaturated = false;
};

Q_DECLARE_METATYPE(BurdenCtrlTutInfo)
