#pragma once

#include "records/TestSetup.h"

#include <QString>

// What the Ombrel3 sequence editor starts from: the one test of a new
// sequence and the test that ADD TEST hands to the wizard.
class Ombrel3SeqRules
{
public:
    // Ratio and burden at 5 A secondary on the first target burden.
    static TestSetup firstTest();
    // Ratio and burden at 2.5 A secondary on the first target burden.
    static TestSetup addTestStart();
    // The first target burden name, "B-0.1" when there is none.
    static QString defaultBurden();
};
