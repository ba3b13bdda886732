#include "ui/testing/DrivePanelRules.h"

#include "records/TestSetup.h"
#include "ui/testing/VoltageElement.h"

const QStringList& DrivePanelRules::paramGroupNames()
{
    static const QStringList names{"grpMtPulses",  "grpMtTime",     "grpMtEntergy",
                                   "grpMtSubInt",  "grpMtInterval", "grpMtWarmUp",
                                   "grpMtTolerance", "grpMtIterations", "grpMeasureType"};
    return names;
}

std::optional<QStringList> DrivePanelRules::paramGroupsFor(const QString& testTypeName)
{
    if (testTypeName.isEmpty())
        return std::nullopt;
    const int type = stringToTestType(testTypeName);
    if (type < 0)
        return std::nullopt;
    const QStringList timeRun{"grpMtTime", "grpMtTolerance", "grpMtIterations", "grpMtWarmUp", "grpMeasureType"};
    switch (type) {
    case TestSetup::MeterAccuracy:
        return QStringList{"grpMtPulses", "grpMtIterations", "grpMtWarmUp", "grpMtTolerance", "grpMeasureType"};
    case TestSetup::MeterDrive:
        return QStringList{"grpMtTime"};
    case TestSetup::MeterTimeRun:
    case TestSetup::MeterTimedRegister:
        return timeRun;
    case TestSetup::MeterEnergyDelivery:
        return QStringList{"grpMtIterations", "grpMtEntergy", "grpMtWarmUp", "grpMtTolerance", "grpMeasureType"};
    case TestSetup::MeterDemand:
        return QStringList{"grpMtInterval", "grpMtSubInt",    "grpMtTolerance",
                           "grpMtIterations", "grpMtWarmUp", "grpMeasureType"};
    default:
        return QStringList();
    }
}

QString DrivePanelRules::serviceItemText(const QString& serviceName)
{
    QString text = serviceName;
    return text.remove(QStringLiteral("SP "), Qt::CaseSensitive);
}

QVector<Service> DrivePanelRules::serviceCandidates(const MeterFormPreset& preset, int synthType)
{
    if (isSeriesParallel(synthType))
        return preset.service.name.isEmpty() ? QVector<Service>() : QVector<Service>{preset.service};
    return preset.services;
}

bool DrivePanelRules::comboHoldsCandidates(const QStringList& itemServiceNames, const QVector<Service>& candidates)
{
    if (itemServiceNames.size() != candidates.size())
        return false;
    for (const QString& name : itemServiceNames) {
        if (!candidates.contains(getService(name)))
            return false;
    }
    return true;
}

bool DrivePanelRules::meterViewOffered(const MeterFormPreset& preset, int synthType)
{
    return preset.hasMeterView && !isSeriesParallel(synthType);
}

DrivePanelRules::ChannelView DrivePanelRules::serviceChannelView(int channel, const Service& service,
                                                                 const WfgSetup& setup, int synthType)
{
    ChannelView v;
    const bool singlePhaseCurrent = synthType == 1 && (channel == 4 || channel == 5);
    v.applicable = service.channel(static_cast<unsigned>(channel)).magnitude != 0.0 && !singlePhaseCurrent;
    if (!v.applicable)
        return v;
    const bool sp = isSeriesParallel(synthType);
    v.rms = setup.getChannel((sp && (channel == 1 || channel == 2)) ? 0 : channel).rms;
    v.phase = channel == 0 ? 0.0 : setup.getChannel(channel).phase;
    if (channel == 0) {
        v.rmsEnabled = v.comboEnabled = true;
    } else if (channel <= 2) {
        v.rmsEnabled = v.phaseEnabled = v.comboEnabled = synthType == 3;
    } else {
        v.rmsEnabled = v.phaseEnabled = v.comboEnabled = true;
    }
    const QString& name = setup.getChannel(channel).waveform.getWaveformName();
    v.waveformText = name.isEmpty() ? QStringLiteral("SINUSOIDAL") : name;
    return v;
}

DrivePanelRules::ElementView DrivePanelRules::meterElementView(int element, const MeterFormPreset& preset,
                                                               const WfgSetup& setup)
{
    ElementView v;
    if (element < 0 || element > 2)
        return v;
    const MetPowerPair& pair = preset.powerPairs[static_cast<std::size_t>(element)];
    v.label = QStringLiteral("V") + VoltageElement::label(pair);
    v.enabled = pair.ena;
    if (!v.enabled)
        return v;
    double magnitude = 0.0;
    double angle = 0.0;
    VoltageElement::phasor(pair, setup, magnitude, angle);
    v.rms = magnitude;
    v.phase = element == 0 ? 0.0 : angle;
    v.phaseEnabled = element != 0;
    v.sourceChannel = pair.v1;
    return v;
}

WfgSetup DrivePanelRules::setupFromMeter(int form, double voltage, double testAmps, const Service& service)
{
    WfgSetup setup(form, voltage, testAmps, QStringLiteral("ADV"), service);
    for (int i = 3; i < 6; ++i) {
        if (service.channel(static_cast<unsigned>(i)).magnitude == -1.0)
            setup.getChannel(i).rms = testAmps;
    }
    return setup;
}

QString DrivePanelRules::phaseLabelStyle(const QColor& colour)
{
    return QStringLiteral("QLabel{font:bold; color:white; border-radius: 3px; background-color:%1;}")
        .arg(colour.name(QColor::HexRgb));
}

DrivePanelRules::Plot DrivePanelRules::plotOf(const SynthWaveform& waveform)
{
    switch (waveform.waveformDataType) {
    case SynthWaveform::Harmonic:
    case SynthWaveform::Ansi:
        return Plot::Harmonics;
    case SynthWaveform::Fourier:
        return Plot::Fourier;
    case SynthWaveform::Wave:
        return Plot::Samples;
    default:
        return Plot::PureSine;
    }
}

QMap<int, QPair<double, double>> DrivePanelRules::harmonicTerms(const SynthWaveform& waveform)
{
    QMap<int, QPair<double, double>> terms;
    for (int n = 0; n < waveform.waveformHarmonics.size(); ++n) {
        const Complex& h = waveform.waveformHarmonics[n];
        if (h.real != 0.0)
            terms.insert(n, qMakePair(h.real, h.imag));
    }
    return terms;
}
