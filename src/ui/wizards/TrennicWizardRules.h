#pragma once

#include "records/WfgSetup.h"
#include "ui/wizards/TrennicTestCatalogue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class Service;

// What the Trennic and Quibex test-setup wizards decide, without widgets:
// the page that NEXT leads to, the load list of a service, the defaults of a
// parameter page, the TA toggle and the waveform set-up of an advance load.
class TrennicWizardRules
{
public:
    // Page states of the Trennic wizard (the index of its stacked page).
    enum TrennicState {
        TestCategoryPage = 0,
        MeterTestTypePage = 1,
        CtTestTypePage = 2,
        VtTestTypePage = 3,
        LoadTypePage = 4,
        AdvancedLoadPage = 5,
        AccuracyPage = 6,
        TimeRunPage = 7,
        DemandPage = 8,
        EnergyDeliveryPage = 9,
        TimedRegisterPage = 10,
        DrivePage = 11,
        SiteScanPage = 12,
        DonePage = 13,
    };
    // Page states of the Quibex wizard.
    enum QuibexState {
        QuibexMeterTestTypePage = 0,
        QuibexLoadTypePage = 1,
        QuibexAdvancedLoadPage = 2,
        QuibexAccuracyPage = 3,
        QuibexDrivePage = 8,
        QuibexSiteScanPage = 9,
        QuibexDonePage = 10,
    };

    // The parameter page of a meter test type text; "Drive"'s for an unknown text.
    static int meterPageState(TrennicTestCatalogue::Family family, const QString& meterType);
    // The test type of the parameter page at a state (-1 for other states).
    static int pageTestType(TrennicTestCatalogue::Family family, int state);

    // The state NEXT leads to. An unknown category keeps the category page
    // and sets *unknownCategory.
    static int trennicNextState(int state, const QString& category, const QString& meterType,
                                const QString& loadText, bool* unknownCategory = nullptr);
    static int quibexNextState(int state, const QString& meterType, const QString& loadText);

    // The load items of a service: "Universal" and the standard services give
    // their load points (S-loads shown as "FL / SFL"); any other name an
    // empty list with *supported false.
    static QStringList loadItems(const Service& service, bool* supported = nullptr);

    // What entering the load page does to the top of the load list.
    enum ClChange { KeepList, RemoveFirst, InsertCl };
    static ClChange clChange(const QString& meterType, const QString& firstItem, bool listEmpty);

    // The defaults a parameter page takes for a load code.
    struct PageDefaults
    {
        int pulses = 1;
        double weight = 1.0;
        int iterations = 1;
        double tolerance = 0.5;
        int durationSeconds = 60;
        double energy = 10.0;
        int intervalSeconds = 900;
        int subIntervalSeconds = 180;
        bool syncToClock = false;
    };
    static PageDefaults pageDefaults(const QString& loadCode);

    // The current after a TA box is toggled: 0 stays 0, else 1 TA or 2.5 A.
    static double taToggleValue(double current, bool checked);
    // Whether a current box shows "@" and "TA".
    static bool showsTaUnits(bool ta, double value) { return ta && value != 0.0; }

    // A phase (0 to 2) is present when the service's current channel is not 0.
    static bool phasePresent(const Service& service, int phase);

    struct PhaseEntry
    {
        bool ta = false;
        double current = 0.0;
        double angle = 0.0;
        QString waveformName; // empty for a pure sine
    };
    // The waveform set-up of an advance load: the currents of the present
    // phases from the entries; a phase the service lacks is off with a plain
    // sine. Library names are read through findLibrary; a name it does not
    // know gives a plain sine and is added to *missing.
    static WfgSetup advancedWaveformSetup(const WfgSetup& start, const Service& service,
                                          const std::array<PhaseEntry, 3>& phases,
                                          const std::function<SynthWaveform(const QString&)>& findLibrary,
                                          QStringList* missing = nullptr);

    // The waveform choices: "SINUSOIDAL", the built-in current waveforms,
    // then the library names whose stored record is a current waveform.
    static QStringList waveformNames(const QStringList& libraryNames,
                                     const std::function<SynthWaveform(const QString&)>& findLibrary);
};
