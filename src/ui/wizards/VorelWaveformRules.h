#pragma once

#include "records/SynthWaveform.h"

#include <QColor>
#include <QPen>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Service;

// What the advanced waveform page of the Vorel wizard decides outside its
// widgets: channel existence, the waveform choices of a box, the step rule
// of the current shift, test-ampere (TA) values and affixes, the channels
// the graphs show, and the channel colours.
class VorelWaveformRules
{
public:
    // One TA taken as amperes by the graphs' set-up.
    static constexpr double ampsPerTa = 2.5;

    enum class Affixes { Keep, Set, Clear };

    VorelWaveformRules() = delete;

    // "VA" .. "IC" for 0 .. 5.
    static QString graphName(int channel);
    static bool isVoltage(int channel) { return channel >= 0 && channel <= 2; }
    // A channel exists when its magnitude is not 0 (NaN counts).
    static bool channelExists(const Service& service, int channel);

    // The names a waveform box lists, from the candidates in their order:
    // "SINUSOIDAL", names carrying the box's "_V." or "_I." marker, and any
    // other name whose stored channel type (from `storedType`) fits the box.
    static QStringList waveformChoices(const QStringList& candidates, bool voltageBox,
                                       const std::function<SynthWaveform::ChannelType(const QString&)>& storedType);

    // One press of a current shift button; nothing (and a warning for the
    // caller to log) when the factor is 0 (-100 %).
    static std::optional<double> stepValue(double value, bool increase, double percent, double singleStep,
                                           int decimals);
    // Rounding half away from zero at `decimals`.
    static double roundAt(double value, int decimals);

    // Value a current RMS box takes when its TA box is toggled.
    static double taToggledValue(double value, bool checked);
    // Affixes after a TA toggle: "@"/"TA" when checked and not 0.
    static bool taAffixesAfterToggle(bool checked, double value) { return checked && value != 0.0; }
    // Affixes after a current value change.
    static Affixes affixesOnValue(bool taChecked, double value, bool suffixEmpty);
    // The rms a set-up stores (TA as a negative count) and the one the
    // graphs' set-up uses (TA in amperes).
    static double storedRms(double shown, bool ta) { return ta ? -shown : shown; }
    static double graphSetupRms(double shown, bool ta) { return ta ? shown * ampsPerTa : shown; }

    // Whether the TA box starts checked when the page is filled.
    static bool taCheckedAtReset(const Service& service, bool allTa, double shownRms);

    // A graph shows an active channel with a non-zero rms.
    static bool graphShows(bool active, double rms);

    // Colour of a channel from the preferences' three phase colour codes.
    static QColor channelColour(int channel, int phaseA, int phaseB, int phaseC);
    static QPen channelPen(int channel, const QColor& colour);
    static QString legendText(int channel, const QColor& colour);
    static QString labelStyle(const QColor& colour);
    static QString boxStyle(const QColor& colour);
};
