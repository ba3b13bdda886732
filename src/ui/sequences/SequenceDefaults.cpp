#include "ui/sequences/SequenceDefaults.h"

TestSetup SequenceDefaults::accuracy(const QString& load, int pulses, double weight)
{
    TestSetup test;
    test.testType = TestSetup::MeterAccuracy;
    test.testIterations = 1;
    test.wfgSetupName = load;
    test.mtTargetPulses = pulses;
    test.mtWeight = weight;
    test.mtMeasureType = TestSetup::Wh;
    test.mtTolerance = 0.5;
    test.mtTag = test.getDefaultTag();
    return test;
}

QVector<TestSetup> SequenceDefaults::vorelTests()
{
    QVector<TestSetup> tests{accuracy(QStringLiteral("FL"), 5, 3.0), accuracy(QStringLiteral("LL"), 1, 1.0),
                             accuracy(QStringLiteral("PF"), 1, 1.0)};
    for (int i = 0; i < tests.size(); ++i)
        tests[i].testIndex = i;
    return tests;
}

QVector<TestSetup> SequenceDefaults::trennicTests()
{
    TestSetup scan;
    scan.testType = TestSetup::SiteScanSimple;
    TestSetup ct;
    ct.testType = TestSetup::CtRatioAndBurden;
    QVector<TestSetup> tests{scan,
                             ct,
                             accuracy(QStringLiteral("CL"), 3, 1.0),
                             accuracy(QStringLiteral("FL"), 5, 3.0),
                             accuracy(QStringLiteral("LL"), 1, 1.0),
                             accuracy(QStringLiteral("PF"), 1, 1.0)};
    for (int i = 0; i < tests.size(); ++i)
        tests[i].testIndex = i;
    return tests;
}

TestSetup SequenceDefaults::evseSimulation(const QString& name, double current, double seconds, double energyWh)
{
    TestSetup test;
    test.testType = TestSetup::EvseSimulation;
    test.testIterations = 1;
    test.evseTolerance = 1.0;
    test.evseSimTestName = name;
    test.evseSimTargetCurrent = current;
    test.evseSimTargetSeconds = seconds;
    test.evseSimTargetEnergy = energyWh;
    return test;
}

QVector<TestSetup> SequenceDefaults::evseTests()
{
    TestSetup ll = evseSimulation(QStringLiteral("LL"), -10, 900, 100);
    ll.testIndex = 1;
    TestSetup fl = evseSimulation(QStringLiteral("FL"), -100, 120, 100);
    fl.testIndex = 0;
    return {ll, fl};
}

TestSetup SequenceDefaults::vorelAddStart()
{
    return accuracy(QStringLiteral("FL"), 5, 3.0);
}

TestSetup SequenceDefaults::trennicAddStart()
{
    return accuracy(QStringLiteral("CL"), 3, 1.0);
}

TestSetup SequenceDefaults::evseAddStart()
{
    return evseSimulation(QStringLiteral("LL"), -10, 900, 100);
}
