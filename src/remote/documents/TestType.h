#pragma once

#include <QString>
#include <QStringList>

namespace kelmremote {

// The nine kinds of test; each enumerator's name is the text that picks the
// kind in a JSON object's "testType".
enum TestType {
    CtAdmittanceTest = 0,
    CtBurdenAndRatioTest = 1,
    CtDemagnetizationTest = 2,
    MeterAccuracyTest = 3,
    MeterDemandTest = 4,
    MeterDrive = 5,
    MeterEnergyDeliveryTest = 6,
    MeterTimedRegisterTest = 7,
    MeterTimeRunTest = 8,
};

constexpr int testTypeCount = 9;

// Also catches negative values.
inline bool isKnownTestType(TestType type)
{
    return unsigned(type) < unsigned(testTypeCount);
}

// The texts of the kinds, in enumeration order.
inline const QStringList& testTypeNames()
{
    static const QStringList names = {
        QStringLiteral("CtAdmittanceTest"),      QStringLiteral("CtBurdenAndRatioTest"),
        QStringLiteral("CtDemagnetizationTest"), QStringLiteral("MeterAccuracyTest"),
        QStringLiteral("MeterDemandTest"),       QStringLiteral("MeterDrive"),
        QStringLiteral("MeterEnergyDeliveryTest"), QStringLiteral("MeterTimedRegisterTest"),
        QStringLiteral("MeterTimeRunTest"),
    };
    return names;
}

} // namespace kelmremote
