#include "ui/sequences/QuibexSeqRules.h"

#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"

#include <QSet>

#include <algorithm>

namespace {

TestSetup accuracy(const QString& load, int pulses, double weight)
{
    TestSetup t;
    t.testType = TestSetup::MeterAccuracy;
    t.testIterations = 1;
    t.mtTolerance = 0.5;
    t.mtMeasureType = TestSetup::Wh;
    t.wfgSetupName = load;
    t.mtTargetPulses = pulses;
    t.mtWeight = weight;
    t.mtTag = t.getDefaultTag();
    return t;
}

} // namespace

QVector<TestSetup> QuibexSeqRules::defaultTests()
{
    QVector<TestSetup> tests{accuracy(QStringLiteral("FL"), 5, 3.0), accuracy(QStringLiteral("LL"), 1, 1.0),
                             accuracy(QStringLiteral("PF"), 1, 1.0), accuracy(QStringLiteral("RFL"), 5, 3.0),
                             accuracy(QStringLiteral("RLL"), 1, 1.0)};
    for (int i = 0; i < tests.size(); ++i)
        tests[i].testIndex = i;
    return tests;
}

TestSetup QuibexSeqRules::addTestStart()
{
    return accuracy(QStringLiteral("CL"), 3, 1.0);
}

QStringList QuibexSeqRules::serviceNames()
{
    QStringList names;
    QSet<QString> seen;
    for (const MeterFormPreset& preset : selfContainedPresets()) {
        for (const Service& service : preset.services) {
            if (!seen.contains(service.name)) {
                seen.insert(service.name);
                names << service.name;
            }
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    names.prepend(Service::universal().name);
    return names;
}
