#pragma once

#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "records/SynthWaveform.h"
#include "records/WfgSetup.h"

#include <QColor>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// What the drive panel of the manual testing page decides outside its
// widgets: the parameter groups of a test type, the services a combo offers,
// the view types, how each channel and meter element of a set-up is shown,
// the set-up a meter implies and what the waveform graph draws.
class DrivePanelRules
{
public:
    DrivePanelRules() = delete;

    // The nine parameter groups of the test-type panel.
    static const QStringList& paramGroupNames();
    // The groups a test type shows; nothing for an empty or unknown name
    // (the groups then stay as they are).
    static std::optional<QStringList> paramGroupsFor(const QString& testTypeName);

    // Single-phase and series-parallel synthesizers.
    static bool isSeriesParallel(int synthType) { return synthType == 1 || synthType == 2; }
    // A service as a combo shows it: every "SP " removed.
    static QString serviceItemText(const QString& serviceName);
    // The form's SP service on series-parallel synthesizers, else its list.
    static QVector<Service> serviceCandidates(const MeterFormPreset& preset, int synthType);
    // True when the combo's items (their full service names) are exactly as
    // many as the candidates and each names one of them.
    static bool comboHoldsCandidates(const QStringList& itemServiceNames, const QVector<Service>& candidates);
    // The meter view is offered for forms whose first element spans two
    // channels, except on series-parallel synthesizers.
    static bool meterViewOffered(const MeterFormPreset& preset, int synthType);

    // One row of the service view (channels 0 to 5).
    struct ChannelView
    {
        bool applicable = false;
        double rms = 0.0;
        double phase = 0.0;
        bool rmsEnabled = false;
        bool phaseEnabled = false;
        bool comboEnabled = false;
        QString waveformText; // "SINUSOIDAL" for an unnamed waveform
    };
    static ChannelView serviceChannelView(int channel, const Service& service, const WfgSetup& setup,
                                          int synthType);

    // One row of the meter view (elements 0 to 2).
    struct ElementView
    {
        bool enabled = false;
        QString label; // "VA-C", "VA-N", ...
        double rms = 0.0;
        double phase = 0.0;
        bool phaseEnabled = false;
        int sourceChannel = -1; // the element's first voltage channel
    };
    static ElementView meterElementView(int element, const MeterFormPreset& preset, const WfgSetup& setup);

    // The set-up of the "ADV" load point for the meter; currents the service
    // gives as the test amperes (-1.0) take testAmps.
    static WfgSetup setupFromMeter(int form, double voltage, double testAmps, const Service& service);

    // The label style of a phase colour.
    static QString phaseLabelStyle(const QColor& colour);
    // Phase 0, 1, 2 (A, B, C) of a channel 0 to 5.
    static int phaseOfChannel(int channel) { return channel % 3; }

    // What the waveform graph draws for a channel's waveform.
    enum class Plot { PureSine, Harmonics, Fourier, Samples };
    static Plot plotOf(const SynthWaveform& waveform);
    // Harmonic number 0 to 50 -> (amplitude, phase) for non-zero amplitudes.
    static QMap<int, QPair<double, double>> harmonicTerms(const SynthWaveform& waveform);
};
