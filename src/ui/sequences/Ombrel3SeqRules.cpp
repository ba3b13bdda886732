#include "ui/sequences/Ombrel3SeqRules.h"

#include "instruments/tables/Burden.h"

namespace {

TestSetup ratioAndBurden(double secondaryAmps)
{
    TestSetup t;
    t.testType = TestSetup::Ombrel3RatioAndBurden;
    t.testIndex = 0;
    t.testIterations = 1;
    t.xfrmTargetBurden = Ombrel3SeqRules::defaultBurden();
    t.xfrmTargetSec = secondaryAmps;
    return t;
}

} // namespace

TestSetup Ombrel3SeqRules::firstTest()
{
    return ratioAndBurden(5.0);
}

TestSetup Ombrel3SeqRules::addTestStart()
{
    return ratioAndBurden(2.5);
}

QString Ombrel3SeqRules::defaultBurden()
{
    return targetBurdenNames().value(0, QStringLiteral("B-0.1"));
}
