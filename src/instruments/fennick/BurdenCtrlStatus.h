#pragma once

#include "instruments/fennick/BurdenCtrlTutInfo.h"
#include "instruments/types/Complex.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>

// Status of a comparator's automatic burden controller. A Complex named
// ...Polar holds (magnitude, angle in degrees), one named ...Rect holds
// (real, imaginary); burdens are impedances, Admit values their reciprocals.
class BurdenCtrlStatus
{
public:
    BurdenCtrlStatus() = default;
    // Starts from the defaults; an object's keys are read when they have the
    // right JSON type; "compStatus" replaces the whole member.
    explicit BurdenCtrlStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const BurdenCtrlStatus& other) const;
    bool operator!=(const BurdenCtrlStatus& other) const { return !(*this == other); }

    // Checks on configuredBurdenIndex and the controller state.
    bool isInTolerance() const;
    bool isStable() const;
    bool isAdjusting() const;
    bool isExternalIndex() const;
    bool isIndexOneOrTwo() const;
    bool anyTemperatureAbove(float limit) const;
    bool allTemperaturesBelow(float limit) const;

    // Display text of the controller state.
    QString stateText() const;

    // (magnitude, degrees) of an impedance to the (real, imaginary) of its
    // admittance.
    static Complex polarImpedanceToRectAdmittance(const Complex& impedancePolar);

    Complex targetBurdenPolar;
    Complex compBurdenInstPolar;
    Complex compAdmitInstRect;
    Complex compBurdenAvgPolar;
    Complex compBurdenStdPolar;
    Complex compAdmitAvgRect;
    Complex compAdmitStdRect;
    Complex compBurdenAvgPolar_2;
    Complex compBurdenStdPolar_2;
    Complex compAdmitAvgRect_2;
    Complex compAdmitStdRect_2;
    bool selfTestSenseOn = false;
    bool upperTravel1SenseOn = false;
    bool lowerTravel1SenseOn = false;
    quint8 operatingMode = 0;
    quint8 subState = 0;
    quint64 tickCnt = 0;
    quint8 boardRevLevel = 0;
    qint32 lastErrCode = 0;
    quint8 requestedTutIndex = 0;
    quint8 activeTutIndex = 0;
    quint8 selectedBurdenIndex = 0;
    quint8 configuredBurdenIndex = 0;
    quint32 resistorIndex = 0;
    quint16 inductorIndex = 0;
    BurdenCtrlTutInfo compStatus;
    bool unitTooHot = false;
    bool inStableState = false;
    bool isB01Fixed = false;
    double currentConductance = 0.0;
    float temperature0 = -300.0f;
    float temperature1 = -300.0f;
    float temperature2 = -300.0f;
    float temperature3 = -300.0f;
    float temperature4 = -300.0f;
    float temperature5 = -300.0f;
    float temperature6 = -300.0f;
    float temperature7 = -300.0f;

private:
    // The controller's own "stable" sense for the configured index (the
    // travel sense of a fixed B-0.1, else inStableState).
    bool stableFlag() const;
};

Q_DECLARE_METATYPE(BurdenCtrlStatus)
