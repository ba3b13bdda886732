#include "ui/wizards/VorelWaveformRules.h"

#include "app/PreferenceTables.h"
#include "instruments/tables/Service.h"

#include <cmath>

QString VorelWaveformRules::graphName(int channel)
{
    static const QStringList names{QStringLiteral("VA"), QStringLiteral("VB"), QStringLiteral("VC"),
                                   QStringLiteral("IA"), QStringLiteral("IB"), QStringLiteral("IC")};
    return channel >= 0 && channel < names.size() ? names.at(channel) : QString();
}

bool VorelWaveformRules::channelExists(const Service& service, int channel)
{
    if (channel < 0 || channel > 5)
        return false;
    const double magnitude = service.channel(static_cast<unsigned>(channel)).magnitude;
    return std::isnan(magnitude) || magnitude != 0.0;
}

QStringList VorelWaveformRules::waveformChoices(
    const QStringList& candidates, bool voltageBox,
    const std::function<SynthWaveform::ChannelType(const QString&)>& storedType)
{
    const QString marker = voltageBox ? QStringLiteral("_V.") : QStringLiteral("_I.");
    const SynthWaveform::ChannelType wanted = voltageBox ? SynthWaveform::Voltage : SynthWaveform::Current;
    QStringList kept;
    for (const QString& name : candidates) {
        if (name == QLatin1String("SINUSOIDAL") || name.contains(marker) || (storedType && storedType(name) == wanted))
            kept << name;
    }
    return kept;
}

double VorelWaveformRules::roundAt(double value, int decimals)
{
    const double s = std::pow(10.0, decimals);
    return std::round(value * s) / s;
}

std::optional<double> VorelWaveformRules::stepValue(double value, bool increase, double percent, double singleStep,
                                                    int decimals)
{
    const double factor = percent / 100.0 + 1.0;
    if (std::fabs(factor) <= 1e-12)
        return std::nullopt;
    double next = increase ? value * factor : value / factor;
    double step = singleStep;
    if (!(step > 0.0))
        step = std::pow(10.0, -decimals);
    const bool stepValid = step > 0.0;
    if (increase && std::fabs(value) <= 1e-12)
        next = std::max(step, percent / 100.0);
    if (stepValid && roundAt(value, decimals) == roundAt(next, decimals)) {
        if (increase)
            next = value + step;
        else if (value > 0.0)
            next = std::max(value - step, 0.0);
    }
    return next;
}

double VorelWaveformRules::taToggledValue(double value, bool checked)
{
    if (value == 0.0)
        return 0.0;
    return checked ? 1.0 : ampsPerTa;
}

VorelWaveformRules::Affixes VorelWaveformRules::affixesOnValue(bool taChecked, double value, bool suffixEmpty)
{
    if (taChecked && value > 0.0 && suffixEmpty)
        return Affixes::Set;
    if (value == 0.0)
        return Affixes::Clear;
    return Affixes::Keep;
}

bool VorelWaveformRules::taCheckedAtReset(const Service& service, bool allTa, double shownRms)
{
    if (allTa)
        return true;
    if (service.name == QLatin1String("Universal") || standardServiceNames().contains(service.name))
        return shownRms < 0.0;
    return false;
}

bool VorelWaveformRules::graphShows(bool active, double rms)
{
    return active && std::fabs(rms) > 1e-12;
}

QColor VorelWaveformRules::channelColour(int channel, int phaseA, int phaseB, int phaseC)
{
    const int codes[3] = {phaseA, phaseB, phaseC};
    return colorFromName(codes[((channel % 3) + 3) % 3]);
}

QPen VorelWaveformRules::channelPen(int channel, const QColor& colour)
{
    const bool voltage = isVoltage(channel);
    QPen pen(QBrush(colour, Qt::SolidPattern), voltage ? 2.0 : 3.0, voltage ? Qt::SolidLine : Qt::DashLine,
             Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

QString VorelWaveformRules::legendText(int channel, const QColor& colour)
{
    const QString mark = isVoltage(channel) ? QStringLiteral("\u2500\u2500\u2500") : QStringLiteral("-----");
    return QStringLiteral("<p>%1&nbsp;&nbsp;<span style=\"font-size:14pt; font-weight:600; color:%2;\">%3</span></p>")
        .arg(graphName(channel), colour.name(), mark);
}

QString VorelWaveformRules::labelStyle(const QColor& colour)
{
    return QStringLiteral("QLabel{font:bold;color:white;border-radius: 3px;background-color:%1;}").arg(colour.name());
}

QString VorelWaveformRules::boxStyle(const QColor& colour)
{
    return QStringLiteral("QDoubleSpinBox{font:bold;color:black;border-radius: 3px;border-color:%1;}")
        .arg(colour.name());
}
