#include "ui/wizards/TrennicWizardRules.h"

#include "instruments/tables/Service.h"
#include "instruments/tables/StdWaveform.h"

namespace {

const QString& sinusoidal()
{
    static const QString text = QStringLiteral("SINUSOIDAL");
    return text;
}

// Meter parameter pages in stack order with their test types.
const std::array<TestSetup::TestType, 6>& pageTypes()
{
    static const std::array<TestSetup::TestType, 6> types{
        TestSetup::MeterAccuracy,       TestSetup::MeterTimeRun,       TestSetup::MeterDemand,
        TestSetup::MeterEnergyDelivery, TestSetup::MeterTimedRegister, TestSetup::MeterDrive};
    return types;
}

} // namespace

int TrennicWizardRules::meterPageState(TrennicTestCatalogue::Family family, const QString& meterType)
{
    const auto& states = TrennicTestCatalogue::meterTestTypePageStates(family);
    return states.value(meterType, states.value(QStringLiteral("Drive")));
}

int TrennicWizardRules::pageTestType(TrennicTestCatalogue::Family family, int state)
{
    const int first = family == TrennicTestCatalogue::Quibex ? int(QuibexAccuracyPage) : int(AccuracyPage);
    const int index = state - first;
    if (index < 0 || index >= int(pageTypes().size()))
        return -1;
    return pageTypes()[size_t(index)];
}

int TrennicWizardRules::trennicNextState(int state, const QString& category, const QString& meterType,
                                         const QString& loadText, bool* unknownCategory)
{
    if (unknownCategory)
        *unknownCategory = false;
    switch (state) {
    case TestCategoryPage:
        if (category == QLatin1String("Meter Test"))
            return MeterTestTypePage;
        if (category == QLatin1String("CT Test"))
            return CtTestTypePage;
        if (category == QLatin1String("VT Test"))
            return VtTestTypePage;
        if (category == QLatin1String("Site Scan"))
            return SiteScanPage;
        if (unknownCategory)
            *unknownCategory = true;
        return TestCategoryPage;
    case MeterTestTypePage:
        return LoadTypePage;
    case LoadTypePage:
        if (TrennicTestCatalogue::loadTypeCode(loadText) == QLatin1String("ADV"))
            return AdvancedLoadPage;
        return meterPageState(TrennicTestCatalogue::Trennic, meterType);
    case AdvancedLoadPage:
        return meterPageState(TrennicTestCatalogue::Trennic, meterType);
    default:
        if (state >= CtTestTypePage && state <= SiteScanPage)
            return DonePage;
        return state;
    }
}

int TrennicWizardRules::quibexNextState(int state, const QString& meterType, const QString& loadText)
{
    switch (state) {
    case QuibexMeterTestTypePage:
        return QuibexLoadTypePage;
    case QuibexLoadTypePage:
        if (TrennicTestCatalogue::loadTypeCode(loadText) == QLatin1String("ADV"))
            return QuibexAdvancedLoadPage;
        return meterPageState(TrennicTestCatalogue::Quibex, meterType);
    case QuibexAdvancedLoadPage:
        return meterPageState(TrennicTestCatalogue::Quibex, meterType);
    default:
        if (state >= QuibexAccuracyPage && state <= QuibexDrivePage)
            return QuibexDonePage;
        return state;
    }
}

QStringList TrennicWizardRules::loadItems(const Service& service, bool* supported)
{
    QStringList codes;
    bool known = true;
    if (service.name == Service::universal().name)
        codes = Service::universal().loadPoints;
    else if (standardServiceNames().contains(service.name))
        codes = getService(service.name).loadPoints;
    else
        known = false;
    if (supported)
        *supported = known;
    for (QString& code : codes)
        code = TrennicTestCatalogue::loadTypeDisplayText(code);
    return codes;
}

TrennicWizardRules::ClChange TrennicWizardRules::clChange(const QString& meterType, const QString& firstItem,
                                                          bool listEmpty)
{
    const bool firstIsCl = !listEmpty && TrennicTestCatalogue::loadTypeCode(firstItem) == QLatin1String("CL");
    if (meterType == QLatin1String("Energy Delivery") || meterType == QLatin1String("Timed Register"))
        return firstIsCl ? RemoveFirst : KeepList;
    return firstIsCl ? KeepList : InsertCl;
}

TrennicWizardRules::PageDefaults TrennicWizardRules::pageDefaults(const QString& loadCode)
{
    PageDefaults d;
    const bool full = loadCode == QLatin1String("FL") || loadCode == QLatin1String("RFL");
    d.weight = full ? 3.0 : 1.0;
    d.pulses = loadCode == QLatin1String("CL") ? 3 : (full ? 5 : 1);
    d.syncToClock = loadCode == QLatin1String("CL");
    return d;
}

double TrennicWizardRules::taToggleValue(double current, bool checked)
{
    if (current == 0.0)
        return 0.0;
    return checked ? 1.0 : 2.5;
}

bool TrennicWizardRules::phasePresent(const Service& service, int phase)
{
    // A NaN magnitude counts as present.
    return !(service.channel(unsigned(3 + phase)).magnitude == 0.0);
}

WfgSetup TrennicWizardRules::advancedWaveformSetup(const WfgSetup& start, const Service& service,
                                                   const std::array<PhaseEntry, 3>& phases,
                                                   const std::function<SynthWaveform(const QString&)>& findLibrary,
                                                   QStringList* missing)
{
    WfgSetup result = start;
    for (int phase = 0; phase < 3; ++phase) {
        WfgChannelRef channel = result.getChannel(3 + phase);
        if (!phasePresent(service, phase)) {
            channel.rms = 0.0;
            channel.phase = 0.0;
            channel.waveform = SynthWaveform();
            continue;
        }
        const PhaseEntry& entry = phases[size_t(phase)];
        channel.rms = entry.ta ? -entry.current : entry.current;
        channel.phase = entry.angle;
        if (entry.waveformName.isEmpty()) {
            channel.waveform = SynthWaveform();
        } else if (stdCurrentWaveformNames().contains(entry.waveformName)) {
            channel.waveform = SynthWaveform(getStdWaveform(entry.waveformName));
        } else {
            const SynthWaveform found = findLibrary ? findLibrary(entry.waveformName) : SynthWaveform();
            if (found.waveformName.isEmpty()) {
                if (missing)
                    missing->append(entry.waveformName);
                channel.waveform = SynthWaveform();
            } else {
                channel.waveform = found;
            }
        }
    }
    return result;
}

QStringList TrennicWizardRules::waveformNames(const QStringList& libraryNames,
                                              const std::function<SynthWaveform(const QString&)>& findLibrary)
{
    QStringList names{sinusoidal()};
    names += stdCurrentWaveformNames();
    for (const QString& name : libraryNames) {
        if (names.contains(name))
            continue;
        const SynthWaveform found = findLibrary ? findLibrary(name) : SynthWaveform();
        if (!found.waveformName.isEmpty() && found.waveformChannelType == SynthWaveform::Current)
            names.append(name);
    }
    return names;
}
