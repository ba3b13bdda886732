/*
 * Turns a burden controller's status to and from JSON and judges it: in tolerance, stable,
 * adjusting, too warm, and the text to show. JSON and equality go through one field table. The
 * judgements start from configuredBurdenIndex and operatingMode, then look at the measured average
 * or the controller's stable sense. stateText puts them together, and the order of its tests
 * decides which text wins.
 */
#include "instruments/fennick/BurdenCtrlStatus.h"

#include "core/FieldTable.h"
#include "instruments/fennick/FennickJson.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Replaces the whole nested value, so fields absent from the JSON end at their defaults and not at
// what target held before.
void readTutInfo(const QJsonValue& value, BurdenCtrlTutInfo& target)
{
    target = BurdenCtrlTutInfo::fromJson(value);
}

const FieldTable<BurdenCtrlStatus>& table()
{
    using D = BurdenCtrlStatus;
    using fennick_json::readWrapped;
    static const FieldTable<D> t =
        FieldTable<D>()
            .add("targetBurdenPolar", &D::targetBurdenPolar)
            .add("compBurdenInstPolar", &D::compBurdenInstPolar)
            .add("compAdmitInstRect", &D::compAdmitInstRect)
            .add("compBurdenAvgPolar", &D::compBurdenAvgPolar)
            .add("compBurdenStdPolar", &D::compBurdenStdPolar)
            .add("compAdmitAvgRect", &D::compAdmitAvgRect)
            .add("compAdmitStdRect", &D::compAdmitStdRect)
            .add("compBurdenAvgPolar_2", &D::compBurdenAvgPolar_2)
            .add("compBurdenStdPolar_2", &D::compBurdenStdPolar_2)
            .add("compAdmitAvgRect_2", &D::compAdmitAvgRect_2)
            .add("compAdmitStdRect_2", &D::compAdmitStdRect_2)
            .add("selfTestSenseOn", &D::selfTestSenseOn)
            .add("upperTravel1SenseOn", &D::upperTravel1SenseOn)
            .add("lowerTravel1SenseOn", &D::lowerTravel1SenseOn)
            .add<quint8>("operatingMode", &D::operatingMode, readWrapped<quint8>)
            .add<quint8>("subState", &D::subState, readWrapped<quint8>)
            .add("tickCnt", &D::tickCnt)
            .add<quint8>("boardRevLevel", &D::boardRevLevel, readWrapped<quint8>)
            .add<qint32>("lastErrCode", &D::lastErrCode, readWrapped<qint32>)
            .add<quint8>("requestedTutIndex", &D::requestedTutIndex, readWrapped<quint8>)
            .add<quint8>("activeTutIndex", &D::activeTutIndex, readWrapped<quint8>)
            .add<quint8>("selectedBurdenIndex", &D::selectedBurdenIndex, readWrapped<quint8>)
            .add<quint8>("configuredBurdenIndex", &D::configuredBurdenIndex, readWrapped<quint8>)
            .add<quint32>("resistorIndex", &D::resistorIndex, readWrapped<quint32>)
            .add<quint16>("inductorIndex", &D::inductorIndex, readWrapped<quint16>)
            .add<BurdenCtrlTutInfo>("compStatus", &D::compStatus, readTutInfo)
            .add("unitTooHot", &D::unitTooHot)
            .add("inStableState", &D::inStableState)
            .add("isB01Fixed", &D::isB01Fixed)
            .add("currentConductance", &D::currentConductance)
            .add("temperature0", &D::temperature0)
            .add("temperature1", &D::temperature1)
            .add("temperature2", &D::temperature2)
            .add("temperature3", &D::temperature3)
            .add("temperature4", &D::temperature4)
            .add("temperature5", &D::temperature5)
            .add("temperature6", &D::temperature6)
            .add("temperature7", &D::temperature7);
    return t;
}

// Indexes 0, 12, 13 and 14 count as external; the stability checks and stateText share this one
// test.
bool externalIndex(int i)
{
    return i == 0 || (i >= 12 && i <= 14);
}

} // namespace

BurdenCtrlStatus::BurdenCtrlStatus(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject BurdenCtrlStatus::toJson() const
{
    return table().toJson(*this);
}

bool BurdenCtrlStatus::operator==(const BurdenCtrlStatus& other) const
{
    return table().equal(*this, other);
}

// Judges the averaged magnitude against the target magnitude; the angle plays no part.
bool BurdenCtrlStatus::isInTolerance() const
{
    const int i = configuredBurdenIndex;
    // These indexes pass without a measurement, so the target is not even looked at.
    if (i == 0 || i == 1 || i == 12 || i == 14)
        return true;
    if (i == 3 && isB01Fixed)
        return true;
    // A target of zero makes the division below give infinity or NaN, and the final range test
    // then yields false.
    const double target = std::fabs(targetBurdenPolar.real);
    const double deviation = (std::fabs(compBurdenAvgPolar.real) - target) / target * 100.0;
    // The 10 % band needs both an index up to 4 and useTightTol off; index 5 gets 5 % whatever the
    // flag says.
    const double limit = (!compStatus.useTightTol && i <= 4) ? 10.0 : 5.0;
    // The band lies on the upper side: with target 2.0, an average of 2.15 deviates 7.5 % and
    // passes at 10 but not at 5, while 1.99 gives -0.5 and fails.
    return deviation >= 0.0 && deviation <= limit;
}

bool BurdenCtrlStatus::stableFlag() const
{
    if (configuredBurdenIndex == 3 && isB01Fixed)
        return lowerTravel1SenseOn;
    return inStableState;
}

bool BurdenCtrlStatus::isStable() const
{
    const int i = configuredBurdenIndex;
    // Comes before the mode test, so an external index is stable in every operating mode.
    if (externalIndex(i))
        return true;
    if (operatingMode != 1)
        return false;
    // Index 1 needs mode 1 but no stable sense.
    if (i == 1)
        return true;
    return stableFlag();
}

// In mode 1, for an index that is neither external nor 1, this is the exact opposite of isStable.
// In other modes both are false for such an index, so "not stable" does not imply "adjusting".
bool BurdenCtrlStatus::isAdjusting() const
{
    const int i = configuredBurdenIndex;
    if (externalIndex(i) || operatingMode != 1 || i == 1)
        return false;
    return !stableFlag();
}

bool BurdenCtrlStatus::isExternalIndex() const
{
    return externalIndex(configuredBurdenIndex);
}

bool BurdenCtrlStatus::isIndexOneOrTwo() const
{
    return configuredBurdenIndex == 1 || configuredBurdenIndex == 2;
}

bool BurdenCtrlStatus::anyTemperatureAbove(float limit) const
{
    for (float t : {temperature0, temperature1, temperature2, temperature3, temperature4,
                    temperature5, temperature6, temperature7}) {
        // Strict comparison: a reading equal to the limit is not above it, and a NaN reading is
        // passed over.
        if (t > limit)
            return true;
    }
    return false;
}

bool BurdenCtrlStatus::allTemperaturesBelow(float limit) const
{
    for (float t : {temperature0, temperature1, temperature2, temperature3, temperature4,
                    temperature5, temperature6, temperature7}) {
        // Written as a negated "greater than" so that a NaN reading gives false, as does one equal
        // to the limit. The -300 default counts as below any higher limit.
        if (!(limit > t))
            return false;
    }
    return true;
}

QString BurdenCtrlStatus::stateText() const
{
    const int i = configuredBurdenIndex;
    // Modes 3, 2 and 0 settle the text on their own; the tests further down serve mode 1 and any
    // other value.
    if (operatingMode == 3)
        return QStringLiteral("CAL MODE: INDUCTORS");
    if (operatingMode == 2)
        return QStringLiteral("CAL MODE: RESISTORS");
    if (operatingMode == 0)
        return externalIndex(i) ? QStringLiteral("EXTERNAL MODE") : QStringLiteral("PASSIVE MODE");
    // Must precede the tolerance test: isInTolerance is true for both of these cases, which would
    // otherwise show an "IN TOLERANCE" text.
    if (i == 1 || (i == 3 && isB01Fixed))
        return QStringLiteral("FIXED");
    if (isInTolerance()) {
        // A hold outranks stable and adjusting, both here and in the out-of-tolerance branch.
        if (compStatus.stopAdjusting)
            return QStringLiteral("IN TOLERANCE (HOLD)");
        if (isStable())
            return QStringLiteral("IN TOLERANCE (STABLE)");
        if (isAdjusting())
            return QStringLiteral("IN TOLERANCE (ADJUSTING)");
        // Reached when neither check holds, for example index 5 in mode 4 with the average inside
        // its band.
        return QStringLiteral("ADJUSTING");
    }
    if (compStatus.stopAdjusting)
        return QStringLiteral("HOLD");
    // A settled controller outside the band is reported as out of tolerance; one still moving is
    // reported as adjusting.
    if (isStable())
        return QStringLiteral("OUT OF TOLERANCE");
    return QStringLiteral("ADJUSTING");
}

Complex BurdenCtrlStatus::polarImpedanceToRectAdmittance(const Complex& impedancePolar)
{
    // The reciprocal inverts the magnitude and negates the angle: (2, 60 degrees) becomes
    // magnitude 0.5 at -60 degrees, so about (0.25, -0.433). A zero magnitude gives no finite
    // result.
    const double magnitude = 1.0 / impedancePolar.real;
    const double angle = -impedancePolar.imag * kPi / 180.0;
    return Complex(magnitude * std::cos(angle), magnitude * std::sin(angle));
}
