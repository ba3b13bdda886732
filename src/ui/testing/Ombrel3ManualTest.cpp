/*
 * Turns the load type picked on the page into an input range and a current code, then wraps that
 * code in a one-test sequence. The result of loadType feeds currentField and secondaryCode, and
 * the code reaches build through Fields. Amperes pass unchanged, while the other known load types
 * become negative codes.
 */
#include "ui/testing/Ombrel3ManualTest.h"

#include "records/TestSetup.h"

Ombrel3ManualTest::LoadType Ombrel3ManualTest::loadType(const QString& text)
{
    if (text == QLatin1String("FL"))
        return LoadType::FullLoad;
    if (text == QLatin1String("LL"))
        return LoadType::LightLoad;
    if (text == QLatin1String("RF"))
        return LoadType::RatingFactor;
    if (text == QLatin1String("Amps"))
        return LoadType::Amps;
    if (text == QLatin1String("%FS"))
        return LoadType::PercentFullScale;
    return LoadType::Unknown;
}

Ombrel3ManualTest::CurrentField Ombrel3ManualTest::currentField(LoadType type)
{
    CurrentField field;
    if (type == LoadType::Amps) {
        // The values follow the member order of CurrentField: shown, suffix, minimum, maximum,
        // decimals, step, value.
        field = {true, QStringLiteral("A"), 0.025, 20.0, 3, 0.01, 2.5};
    } else if (type == LoadType::PercentFullScale) {
        field = {true, QStringLiteral("%"), 0.5, 400.0, 2, 0.1, 50.0};
    }
    return field;
}

double Ombrel3ManualTest::secondaryCode(LoadType type, double fieldValue)
{
    switch (type) {
    case LoadType::FullLoad:
        return -1.0;
    case LoadType::LightLoad:
        return -0.1;
    case LoadType::RatingFactor:
        return -99.0;
    case LoadType::Amps:
        return fieldValue;
    case LoadType::PercentFullScale:
        // 50 gives -0.5, while 100 and 10 give -1 and -0.1, the codes of FL and LL. The field's
        // maximum of 400 gives -4, well clear of the RF code.
        return fieldValue / -100.0;
    case LoadType::Unknown:
        break;
    }
    return 0.0;
}

Sequence Ombrel3ManualTest::build(const Fields& fields)
{
    Sequence seq;
    seq.deviceType = Sequence::Ombrel3;
    seq.sequenceName = sequenceName();
    seq.preTestNotes = fields.notes.trimmed();
    TestSetup setup;
    setup.testType = static_cast<TestSetup::TestType>(fields.testType);
    // Other test types leave both targets at the TestSetup defaults.
    if (fields.testType == TestSetup::Ombrel3RatioAndBurden) {
        setup.xfrmTargetSec = fields.secondaryCode;
        setup.xfrmTargetBurden = fields.burden;
    }
    seq.setups = {setup};
    return seq;
}
