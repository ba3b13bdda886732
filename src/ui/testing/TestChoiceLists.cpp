/*
 * Turns a board's applicable meter forms and its accuracy capability into text and number pairs,
 * where the number is the form itself or the test type's enum value.
 */
#include "ui/testing/TestChoiceLists.h"

#include "records/TestSetup.h"

QVector<TestChoiceLists::Choice> TestChoiceLists::meterForms(const VorelDeviceInfo& info)
{
    QVector<Choice> forms;
    const QVector<quint8>& applicable = info.fixedConfig.applicableMeterForms;
    // The signed index lets an empty list skip the loop; forms 2, 9, 16 come out as 16, 9, 2.
    for (int i = applicable.size() - 1; i >= 0; --i)
        forms.append({QString::number(applicable.at(i)), applicable.at(i)});
    return forms;
}

QVector<TestChoiceLists::Choice> TestChoiceLists::testTypes(bool accuracyCapable)
{
    QVector<TestSetup::TestType> types;
    if (accuracyCapable)
        types = {TestSetup::MeterAccuracy,       TestSetup::MeterDrive,          TestSetup::MeterTimeRun,
                 TestSetup::MeterTimedRegister,  TestSetup::MeterEnergyDelivery, TestSetup::MeterDemand};
    else
        types = {TestSetup::MeterDrive};
    QVector<Choice> choices;
    for (TestSetup::TestType type : types)
        choices.append({testTypeToString(type), int(type)});
    return choices;
}
