#pragma once

#include <QString>

class Service;

// How the channels of a series-parallel synthesizer follow each other:
// Vb and Vc follow Va (single-phase and series-parallel units), and on a
// series-parallel unit the currents follow the one edited.
class SpChannelCoupling
{
public:
    struct Field
    {
        double rms = 0.0;
        double phase = 0.0;
        QString waveform;
    };

    SpChannelCoupling() = delete;

    static bool couplesVoltages(int synthType) { return synthType == 1 || synthType == 2; }
    static bool couplesCurrents(int synthType) { return synthType == 2; }
    // Whether channel `other` (3 to 5) follows an edited current channel.
    static bool follows(int edited, int other, const Service& service);
    // The values current channel `other` takes after channel `edited` (both
    // 3 to 5) was edited: its rms follows unless one of the two is 0, its
    // phase keeps its service offset to the edited one, its waveform follows.
    static Field followCurrent(int edited, const Field& editedField, int other, const Field& otherField,
                               const Service& service);
    // An angle wrapped into [-180, 180) when negativeRange, else [0, 360).
    static double wrap(double degrees, bool negativeRange);
};
