/*
 * Maps a test code to its type, defaults, page fields and stored values, and back again. A stored
 * set-up enters through startSetup and codeOf, its current is turned into a load box by loadField,
 * and build writes the page's values back through storedCurrent. The sign of the stored current
 * carries the unit: negative means percent, zero or more means amperes. The functions keep no
 * state beyond constant tables, so they can be called in any order.
 */
#include "ui/wizards/EvseTestSetupRules.h"

#include <QHash>

#include <cmath>

namespace {
bool isSimulation(const QString& code)
{
    static const QStringList simulations{QStringLiteral("NL"), QStringLiteral("SL"), QStringLiteral("LL"),
                                         QStringLiteral("FL"), QStringLiteral("ADV")};
    return simulations.contains(code);
}

// Current follows the sign rule for stored loads, and energy is in watt-hours.
struct SimulationDefaults {
    double current;
    double seconds;
    double energy;
};
} // namespace

const QStringList& EvseTestSetupRules::allCodes()
{
    static const QStringList codes{QStringLiteral("NL"),  QStringLiteral("SL"),   QStringLiteral("LL"),
                                   QStringLiteral("FL"),  QStringLiteral("ADV"),  QStringLiteral("GFCI"),
                                   QStringLiteral("DIODE"), QStringLiteral("MITM")};
    return codes;
}

// Works on a copy, so the shared list stays whole. The codes dropped here must match those refused
// by allowedOnCharger, or a stored set-up could open with a code the list does not offer.
QStringList EvseTestSetupRules::codes(const QString& chargerType)
{
    QStringList list = allCodes();
    if (chargerType == QLatin1String("DC")) {
        list.removeAll(QStringLiteral("NL"));
        list.removeAll(QStringLiteral("SL"));
        list.removeAll(QStringLiteral("DIODE"));
    }
    return list;
}

QString EvseTestSetupRules::longName(const QString& code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("NL"), QStringLiteral("No Load Test")},
        {QStringLiteral("SL"), QStringLiteral("Startup Load Test")},
        {QStringLiteral("LL"), QStringLiteral("Light Load Test")},
        {QStringLiteral("FL"), QStringLiteral("Full Load Test")},
        {QStringLiteral("ADV"), QStringLiteral("Advance Load Test")},
        {QStringLiteral("GFCI"), QStringLiteral("GFCI Test")},
        {QStringLiteral("DIODE"), QStringLiteral("Diode Test")},
        {QStringLiteral("MITM"), QStringLiteral("Man In The Middle Test")},
    };
    return names.value(code);
}

bool EvseTestSetupRules::buildsType(int type)
{
    return type == TestSetup::EvseSimulation || type == TestSetup::EvseManInTheMiddle
           || type == TestSetup::EvseGfci || type == TestSetup::EvseDiode;
}

// Excludes two codes rather than listing the others, so an unknown code counts as having a page.
bool EvseTestSetupRules::hasSetupPage(const QString& code)
{
    return code != QLatin1String("GFCI") && code != QLatin1String("DIODE");
}

// From the test page, "LL" leads to SetupPage and "GFCI" straight to Done. Any other state ends
// the wizard.
int EvseTestSetupRules::nextState(int state, const QString& code)
{
    if (state != TestPage)
        return Done;
    return hasSetupPage(code) ? SetupPage : Done;
}

// For a simulation the code is the stored test name itself, since the five simulations share one
// type. The other types map to a fixed code.
QString EvseTestSetupRules::codeOf(const TestSetup& setup)
{
    switch (setup.testType) {
    case TestSetup::EvseSimulation:
        return setup.evseSimTestName;
    case TestSetup::EvseManInTheMiddle:
        return QStringLiteral("MITM");
    case TestSetup::EvseGfci:
        return QStringLiteral("GFCI");
    case TestSetup::EvseDiode:
        return QStringLiteral("DIODE");
    default:
        return QString();
    }
}

bool EvseTestSetupRules::allowedOnCharger(const TestSetup& setup, const QString& chargerType)
{
    if (chargerType != QLatin1String("DC"))
        return true;
    if (setup.testType == TestSetup::EvseDiode)
        return false;
    return !(setup.testType == TestSetup::EvseSimulation
             && (setup.evseSimTestName == QLatin1String("NL") || setup.evseSimTestName == QLatin1String("SL")));
}

TestSetup::TestType EvseTestSetupRules::testTypeOf(const QString& code)
{
    if (isSimulation(code))
        return TestSetup::EvseSimulation;
    if (code == QLatin1String("MITM"))
        return TestSetup::EvseManInTheMiddle;
    if (code == QLatin1String("GFCI"))
        return TestSetup::EvseGfci;
    if (code == QLatin1String("DIODE"))
        return TestSetup::EvseDiode;
    // Lies outside the types buildsType accepts, so an unknown code cannot pass for a real test.
    return static_cast<TestSetup::TestType>(-1);
}

TestSetup EvseTestSetupRules::defaultSetup(const QString& code)
{
    // The -10 for LL means 10 percent and the -100 for FL 100 percent, while the 0.5 for SL is
    // amperes. Each code isSimulation accepts needs a row here, because a missing one would yield
    // zeros.
    static const QHash<QString, SimulationDefaults> simulations{
        {QStringLiteral("NL"), {0.0, 60.0, 0.0}},   {QStringLiteral("SL"), {0.5, 60.0, 0.0}},
        {QStringLiteral("LL"), {-10.0, 900.0, 100.0}}, {QStringLiteral("FL"), {-100.0, 120.0, 100.0}},
        {QStringLiteral("ADV"), {5.0, 60.0, 100.0}},
    };
    TestSetup setup;
    setup.testIterations = 1;
    setup.testType = testTypeOf(code);
    if (isSimulation(code)) {
        const SimulationDefaults values = simulations.value(code);
        setup.evseSimTestName = code;
        setup.evseSimTargetCurrent = values.current;
        setup.evseSimTargetSeconds = values.seconds;
        setup.evseSimTargetEnergy = values.energy;
    } else if (code == QLatin1String("MITM")) {
        setup.evseSimTestName = code;
    }
    return setup;
}

TestSetup EvseTestSetupRules::startSetup(const TestSetup& given, const QString& chargerType)
{
    return allowedOnCharger(given, chargerType) ? given : defaultSetup(QStringLiteral("LL"));
}

EvseTestSetupRules::Visibility EvseTestSetupRules::visibility(const QString& code)
{
    Visibility v;
    // NL shows no load box, in line with storedCurrent, which gives 0 for it whatever the load.
    if (code == QLatin1String("NL")) {
        v.applies = true;
        v.back = true;
    } else if (code == QLatin1String("SL") || code == QLatin1String("LL") || code == QLatin1String("FL")) {
        v.applies = true;
        v.load = true;
        v.back = true;
    } else if (code == QLatin1String("ADV")) {
        v.applies = true;
        v.load = true;
        v.unitChoice = true;
        v.back = true;
    } else if (code == QLatin1String("MITM")) {
        v.applies = true;
    }
    return v;
}

EvseTestSetupRules::LoadField EvseTestSetupRules::loadField(const QString& code, double storedCurrent)
{
    LoadField f;
    if (code == QLatin1String("SL")) {
        // The values run in the order minimum, maximum, decimals, value, percent, unitChoice.
        f = {true, 0.5, 2.9, 1, storedCurrent, false, false};
    } else if (code == QLatin1String("LL")) {
        f = {true, 5.0, 60.0, 0, -storedCurrent, true, false};
    } else if (code == QLatin1String("FL")) {
        f = {true, 70.0, 100.0, 0, -storedCurrent, true, false};
    } else if (code == QLatin1String("ADV")) {
        // ADV allows both units, so the sign decides: 5 shows as 5 A with one decimal, -25 as 25 %
        // without decimals. A stored 0 shows as amperes.
        if (storedCurrent >= 0)
            f = {true, 0.0, 1000.0, 1, storedCurrent, false, true};
        else
            f = {true, 0.0, 100.0, 0, -storedCurrent, true, true};
    }
    return f;
}

QString EvseTestSetupRules::unitText(bool percent)
{
    return percent ? QStringLiteral("%") : QStringLiteral("A");
}

// The inverse of loadField: a load of 10 for LL is stored as -10 and shown as 10 again. The
// absolute choice matters only for ADV, where 25 is stored as 25 for amperes and as -25 for
// percent.
double EvseTestSetupRules::storedCurrent(const QString& code, double load, bool absolute)
{
    const bool percent = code == QLatin1String("LL") || code == QLatin1String("FL")
                         || (code == QLatin1String("ADV") && !absolute);
    if (code == QLatin1String("NL") || !isSimulation(code))
        return 0.0;
    if (!percent)
        return load;
    // A zero percent load stays 0 rather than -0.
    return load == 0.0 ? 0.0 : -load;
}

double EvseTestSetupRules::kWhFromWh(double wh)
{
    return wh / 1000.0;
}

double EvseTestSetupRules::whFromKWh(double kWh)
{
    // Rounding removes fractions left by the multiplication or typed too finely: 0.1004 kWh gives
    // 100 Wh.
    return std::round(kWh * 1000.0);
}

TestSetup EvseTestSetupRules::build(const TestSetup& held, const QString& code, const PageValues& page)
{
    TestSetup setup = held;
    // The reset comes before the writes, since it would otherwise wipe them. What it does not
    // touch carries over from the held set-up.
    setup.resetTestParameters();
    const double wh = whFromKWh(page.energyKWh);
    setup.testType = testTypeOf(code);
    if (isSimulation(code)) {
        setup.evseSimTestName = code;
        setup.testIterations = page.iterations;
        setup.evseSimTargetSeconds = page.seconds;
        setup.evseSimTargetEnergy = wh;
        setup.evseSimTargetCurrent = storedCurrent(code, page.load, page.absolute);
    } else if (code == QLatin1String("MITM")) {
        // Time and energy go into both the simulation and the mt fields. GFCI and DIODE reach
        // neither branch and take only their type from here.
        setup.evseSimTestName = code;
        setup.testIterations = page.iterations;
        setup.evseSimTargetSeconds = page.seconds;
        setup.mtTargetSeconds = page.seconds;
        setup.evseSimTargetEnergy = wh;
        setup.mtTargetEnergyDeliver = wh;
    }
    return setup;
}
