#pragma once

#include "records/TestSetup.h"

#include <QString>
#include <QStringList>

// What the EVSE test-setup wizard decides: the test codes a charger type
// offers, each code's default set-up, how a stored load is shown (range,
// decimals, unit) and how the page's values are stored back.
class EvseTestSetupRules
{
public:
    EvseTestSetupRules() = delete;

    enum State { TestPage = 0, SetupPage = 1, Done = 2 };

    // Which parts of the set-up page a code shows. `applies` false: the code
    // leaves them as they are (GFCI, DIODE and unknown codes).
    struct Visibility {
        bool applies = false;
        bool load = false;
        bool unitChoice = false;
        bool back = false;
    };

    // How the load box shows a stored current. `applies` false: the box is
    // left as it is (NL, MITM and the codes without a set-up page).
    struct LoadField {
        bool applies = false;
        double minimum = 0.0;
        double maximum = 0.0;
        int decimals = 0;
        double value = 0.0;
        bool percent = false;
        bool unitChoice = false;
    };

    // The values of the set-up page, energy in kWh.
    struct PageValues {
        int iterations = 1;
        int seconds = 0;
        double load = 0.0;
        bool absolute = true;
        double energyKWh = 0.0;
    };

    // "NL", "SL", "LL", "FL", "ADV", "GFCI", "DIODE", "MITM".
    static const QStringList& allCodes();
    // The codes offered for a charger type: "DC" (exactly) drops NL, SL and DIODE.
    static QStringList codes(const QString& chargerType);
    // "Light Load Test" for "LL"; empty for an unknown code.
    static QString longName(const QString& code);

    // EvseSimulation, EvseManInTheMiddle, EvseGfci and EvseDiode.
    static bool buildsType(int type);
    static bool hasSetupPage(const QString& code);
    static int nextState(int state, const QString& code);

    // The code a stored set-up shows; empty for a type the wizard does not build.
    static QString codeOf(const TestSetup& setup);
    static bool allowedOnCharger(const TestSetup& setup, const QString& chargerType);
    // A default-constructed set-up with the code's type and values; type -1
    // for an unknown code.
    // The test type a code builds; -1 for an unknown code.
    static TestSetup::TestType testTypeOf(const QString& code);
    static TestSetup defaultSetup(const QString& code);
    // The set-up the wizard opens with: the given one, or the LL defaults
    // when the charger type does not allow it.
    static TestSetup startSetup(const TestSetup& given, const QString& chargerType);

    static Visibility visibility(const QString& code);
    static LoadField loadField(const QString& code, double storedCurrent);
    static QString unitText(bool percent);

    // Amperes as they are, percent stored negated.
    static double storedCurrent(const QString& code, double load, bool absolute);
    static double kWhFromWh(double wh);
    // Whole watt-hours.
    static double whFromKWh(double kWh);

    // The held set-up with its test parameters reset and the page's values
    // written for the code.
    static TestSetup build(const TestSetup& held, const QString& code, const PageValues& page);
};
