#include "ui/sequences/Ombrel3WizardRules.h"

#include "ui/sequences/Ombrel3TestTargets.h"

Ombrel3WizardRules::PageState Ombrel3WizardRules::nextState(int state, bool demagnetization)
{
    switch (state) {
    case TestCategory:
        return CtTestType;
    case CtTestType:
        return demagnetization ? BurdenTest : LoadType;
    case LoadType:
        return BurdenTest;
    default:
        return Done;
    }
}

TestSetup Ombrel3WizardRules::result(const TestSetup& start, const Choices& choices)
{
    TestSetup t = start;
    t.testIterations = choices.iterations;
    t.wfgSetupName.clear();
    if (choices.demagnetization) {
        t.testType = TestSetup::Ombrel3Demagnetization;
        t.xfrmTargetSec = Ombrel3TestTargets::FullLoad;
        t.xfrmTargetBurden.clear();
        t.mtTag = Ombrel3TestTargets::demagTag(t.testIterations);
        return t;
    }
    t.testType = TestSetup::Ombrel3RatioAndBurden;
    t.xfrmTargetBurden = choices.burden;
    t.xfrmTargetSec =
        Ombrel3TestTargets::targetOf(choices.loadType, choices.customValue, choices.percentOfFullScale);
    t.mtTag = Ombrel3TestTargets::ratioTag(t.xfrmTargetSec, t.xfrmTargetBurden, t.testIterations);
    return t;
}
