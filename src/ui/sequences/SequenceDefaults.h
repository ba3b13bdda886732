#pragma once

#include "records/TestSetup.h"

#include <QVector>

// The tests a new sequence of each family starts with, and the test that
// "ADD TEST" hands to the family's wizard.
class SequenceDefaults
{
public:
    // An accuracy test at a load point, tagged "<load> ACC".
    static TestSetup accuracy(const QString& load, int pulses, double weight);

    // FL, LL, PF.
    static QVector<TestSetup> vorelTests();
    // Site scan, CT ratio with burden, then accuracy at CL, FL, LL, PF.
    static QVector<TestSetup> trennicTests();
    // LL (index 1) then FL (index 0).
    static QVector<TestSetup> evseTests();

    static TestSetup vorelAddStart();
    static TestSetup trennicAddStart();
    static TestSetup evseAddStart();

    // An EVSE load simulation.
    static TestSetup evseSimulation(const QString& name, double current, double seconds, double energyWh);
};
