#pragma once

#include "instruments/tables/Service.h"
#include "protocol/MetPowerPair.h"

#include <QVector>

#include <array>

// The nominal values of a meter of one ANSI form, how an acquisition pairs
// its channels per element, the series-parallel service a test board drives
// it with and the field services it can run.
class MeterFormPreset
{
public:
    using PowerPairs = std::array<MetPowerPair, 3>;

    // The default preset, also the answer for an unknown form.
    MeterFormPreset() = default;
    MeterFormPreset(quint8 form, bool selfContained, double voltage, int meterClass, double kh,
                    bool extraFlag, bool hasMeterView, const PowerPairs& powerPairs,
                    const Service& service, const QVector<Service>& services);

    // True when `channel` is the absolute value of a channel of any pair,
    // enabled or not.
    bool usesChannel(int channel) const;

    bool operator==(const MeterFormPreset& o) const;
    bool operator!=(const MeterFormPreset& o) const { return !(*this == o); }

    // The built-in forms, each built once on first use.
    static const MeterFormPreset& form1();
    static const MeterFormPreset& form2();
    static const MeterFormPreset& form3();
    static const MeterFormPreset& form4();
    static const MeterFormPreset& form5();
    static const MeterFormPreset& form6();
    static const MeterFormPreset& form8();
    static const MeterFormPreset& form9();
    static const MeterFormPreset& form10();
    static const MeterFormPreset& form11();
    static const MeterFormPreset& form12();
    static const MeterFormPreset& form13();
    static const MeterFormPreset& form14();
    static const MeterFormPreset& form15();
    static const MeterFormPreset& form16();
    static const MeterFormPreset& form17();
    static const MeterFormPreset& form25();
    static const MeterFormPreset& form26();
    static const MeterFormPreset& form29();
    static const MeterFormPreset& form32();
    static const MeterFormPreset& form35();
    static const MeterFormPreset& form36();
    static const MeterFormPreset& form39();
    static const MeterFormPreset& form45();
    static const MeterFormPreset& form56();
    static const MeterFormPreset& form66();
    static const MeterFormPreset& form76();
    static const MeterFormPreset& form103();
    static const MeterFormPreset& form106();
    static const MeterFormPreset& form109();
    static const MeterFormPreset& form112();
    static const MeterFormPreset& form116();
    static const MeterFormPreset& form125();
    static const MeterFormPreset& form135();
    static const MeterFormPreset& form136();
    static const MeterFormPreset& form145();
    static const MeterFormPreset& form166();

    quint8 form = 0;
    bool selfContained = false;
    double voltage = 120.0;
    int meterClass = 0;
    double kh = 0.0;
    bool extraFlag = false;
    bool hasMeterView = false; // a meter view distinct from the service view
    PowerPairs powerPairs{};   // elements A, B, C; channels 0-2 voltages, 3-5 currents
    Service service;           // the series-parallel service of a test board
    QVector<Service> services; // the field services the form can run
};

// All 37 presets, highest form first.
const QVector<MeterFormPreset>& meterFormPresets();
// Their form numbers in the same order: the known forms.
const QVector<quint8>& meterForms();
// The 13 self-contained presets, highest form first.
const QVector<MeterFormPreset>& selfContainedPresets();
// The 24 transformer-rated presets, highest form first.
const QVector<MeterFormPreset>& transformerRatedPresets();

// A copy of the preset of that form; the default preset (form 0) when unknown.
MeterFormPreset getMeterFormPreset(quint8 form);
