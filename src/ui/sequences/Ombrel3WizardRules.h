#pragma once

#include "records/TestSetup.h"

#include <QString>

// Page order and result of the Ombrel3 test-setup wizard.
class Ombrel3WizardRules
{
public:
    enum PageState : int { TestCategory = 0, CtTestType = 1, LoadType = 2, BurdenTest = 3, Done = 4 };

    // What the wizard's pages hold when DONE is pressed.
    struct Choices
    {
        bool demagnetization = false;
        QString loadType;           // "FL", "LL", "RF" or "Custom"
        double customValue = 0.0;   // the actual value of a custom load
        bool percentOfFullScale = false;
        QString burden;
        int iterations = 1;
    };

    Ombrel3WizardRules() = delete;

    static QString category() { return QStringLiteral("OMBREL3 Test"); }
    static QString ratioTestType() { return QStringLiteral("Ratio w/ Burden"); }
    static QString demagTestType() { return QStringLiteral("Demagnetization"); }

    // The page NEXT leads to; a demagnetization skips the load page.
    static PageState nextState(int state, bool demagnetization);
    // `start` with the Ombrel3 fields of the choices; everything else kept.
    static TestSetup result(const TestSetup& start, const Choices& choices);
};
