#include "ui/sequences/Ombrel3TestTargets.h"

#include "instruments/tables/Burden.h"
#include "records/TestSetup.h"

namespace {

QString plainNumber(double v)
{
    // QString::number is locale-free: always a point.
    return QString::number(v, 'g', 6);
}

} // namespace

const QStringList& Ombrel3TestTargets::loadTypes()
{
    static const QStringList list{QStringLiteral("FL"), QStringLiteral("LL"), QStringLiteral("RF"),
                                  QStringLiteral("Custom")};
    return list;
}

const QStringList& Ombrel3TestTargets::customUnits()
{
    static const QStringList list{QStringLiteral("Amps"), QStringLiteral("% Full Scale")};
    return list;
}

QString Ombrel3TestTargets::loadTypeOf(double target)
{
    if (target == FullLoad)
        return QStringLiteral("FL");
    if (target == LightLoad)
        return QStringLiteral("LL");
    if (target == RfLoad)
        return QStringLiteral("RF");
    return customLoadType();
}

double Ombrel3TestTargets::targetOf(const QString& loadType, double customValue, bool percentOfFullScale)
{
    if (loadType == QLatin1String("FL"))
        return FullLoad;
    if (loadType == QLatin1String("LL"))
        return LightLoad;
    if (loadType == QLatin1String("RF"))
        return RfLoad;
    return percentOfFullScale ? -(customValue / 100.0) : customValue;
}

QString Ombrel3TestTargets::loadLabel(double target)
{
    if (target == FullLoad)
        return QStringLiteral("FL");
    if (target == LightLoad)
        return QStringLiteral("LL");
    if (target == RfLoad)
        return QStringLiteral("RF");
    if (target >= 0.0)
        return QStringLiteral("%1A").arg(plainNumber(target));
    return QStringLiteral("%1%FS").arg(plainNumber(-100.0 * target));
}

QString Ombrel3TestTargets::ratioTag(double target, const QString& burden, int iterations)
{
    // One arg() call: a label or burden holding "%" is never re-read as a marker.
    return QStringLiteral("%1 @%2 x%3")
        .arg(loadLabel(target), getBurden(burden).name, QString::number(iterations));
}

QString Ombrel3TestTargets::demagTag(int iterations)
{
    return QStringLiteral("DEMAG x%1").arg(iterations);
}

QString Ombrel3TestTargets::rowTag(const TestSetup& test)
{
    if (test.testType == TestSetup::Ombrel3Demagnetization)
        return demagTag(test.testIterations);
    if (test.testType == TestSetup::Ombrel3RatioAndBurden)
        return ratioTag(test.xfrmTargetSec, test.xfrmTargetBurden, test.testIterations);
    return test.mtTag;
}
