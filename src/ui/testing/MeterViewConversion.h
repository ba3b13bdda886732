#pragma once

#include "records/WfgSetup.h"

#include <QString>

class MeterFormPreset;

// The drive panel's meter view against its service view: the element
// voltages of a form computed from the service view's set-up, and the
// service-view values an edit of the meter view gives.
class MeterViewConversion
{
public:
    MeterViewConversion() = delete;

    // Below this the first element (or its first channel) counts as 0 and
    // an edit of the meter view does not scale the service view.
    static constexpr double minScaleRms = 1e-12;

    // Channel k (0 to 2) is element k: its magnitude, its angle relative to
    // the first element's in [0, 360) and the waveform of its first channel;
    // a disabled element is 0 with a plain sine. Currents are the source's.
    static WfgSetup meterViewSetup(const WfgSetup& source, const MeterFormPreset& preset);

    // What an edit of the meter view writes into the service view.
    struct ServiceEdit
    {
        bool scaled = false; // the first element's two channels were scaled
        int a = -1;
        int b = -1;
        double rmsA = 0.0;
        double rmsB = 0.0;
        bool third = false; // the third element's channel takes its row
        int c = -1;
    };
    // `firstRms` is the first element's edited magnitude, `source` the
    // service view's set-up without currents. Both channels of the first
    // element are scaled by one factor; a first element or channel a below
    // minScaleRms, or a result that is not finite, scales nothing.
    static ServiceEdit serviceEdit(double firstRms, const WfgSetup& source, const MeterFormPreset& preset);
};
