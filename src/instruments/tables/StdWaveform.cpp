#include "instruments/tables/StdWaveform.h"

#include <cmath>

namespace {

template <int N>
JArray<Complex, N> harmonicTable(const QVector<StdWaveformPoint>& points)
{
    JArray<Complex, N> table;
    for (const StdWaveformPoint& p : points) {
        if (p.harmonic < 0 || p.harmonic >= N)
            continue;
        table[p.harmonic] = Complex(p.amplitude, p.phase);
    }
    return table;
}

// The same amplitudes at the given phase.
QVector<StdWaveformPoint> inPhase(const QVector<int>& harmonics, const QVector<double>& amplitudes,
                                  double phase)
{
    QVector<StdWaveformPoint> points;
    for (int k = 0; k < harmonics.size(); ++k)
        points.append({harmonics.at(k), amplitudes.at(k), phase});
    return points;
}

double roundTo9Decimals(double value)
{
    return std::round(value * 1e9) / 1e9;
}

// The odd harmonics 1 to 99 of the 90-degree current waveform: after the
// first two, harmonic 4k+1 at +90 and 4k+3 at -90 with amplitude A3 / (2k+1).
QVector<StdWaveformPoint> ninetyDegreeCurrentPoints()
{
    const double a3 = 1.125395395;
    QVector<StdWaveformPoint> points{{1, 2.095594139, 32.48163659}, {3, a3, -90.0}};
    for (int k = 1; k <= 24; ++k) {
        const double amplitude = roundTo9Decimals(a3 / (2 * k + 1));
        points.append({4 * k + 1, amplitude, 90.0});
        points.append({4 * k + 3, amplitude, -90.0});
    }
    return points;
}

QStringList namesOf(bool voltage)
{
    QStringList names;
    for (const StdWaveform& w : stdWaveforms()) {
        if (w.isVoltage == voltage)
            names.append(w.name);
    }
    return names;
}

} // namespace

StdWaveform::StdWaveform(const QString& name, bool isVoltage,
                         const QVector<StdWaveformPoint>& points)
    : name(name), isVoltage(isVoltage), points(points)
{
}

JArray<Complex, 51> StdWaveform::toHarmonics() const
{
    return harmonicTable<51>(points);
}

JArray<Complex, 100> StdWaveform::toHarmonics100() const
{
    return harmonicTable<100>(points);
}

bool StdWaveform::operator==(const StdWaveform& o) const
{
    return name == o.name && isVoltage == o.isVoltage && points == o.points;
}

const QVector<StdWaveform>& stdWaveforms()
{
    static const QVector<StdWaveform> waveforms{
        {"Quad_V.ansi", true,
         {{1, 100, 0}, {3, 3.8, 180}, {5, 2.4, 180}, {7, 1.7, 180}, {11, 1.1, 180}, {13, 0.8, 180}}},
        {"Quad_I.ansi", false,
         {{1, 100, 0}, {3, 30, 0}, {5, 18, 0}, {7, 14, 0}, {11, 9, 0}, {13, 5, 0}}},
        {"Pulse_V.ansi", true,
         inPhase({1, 3, 5, 7, 9, 11, 13, 15, 17, 19},
                 {100, 3.8, 2.4, 1.7, 1.5, 1.1, 0.8, 0.6, 0.4, 0.3}, 0)},
        {"Pulse_I.ansi", false,
         {{1, 100, 0}, {3, 80, 180}, {5, 60, 0}, {7, 40, 180}, {9, 22, 0}, {11, 12, 180},
          {13, 5, 0}, {15, 2, 180}, {17, 1, 0}, {19, 0.5, 180}}},
        {"Peaked_V.ansi", true,
         {{1, 100, 0}, {3, 3.8, 0}, {5, 2.4, 180}, {7, 1.7, 0}, {11, 1.1, 0}, {13, 0.8, 180}}},
        {"Peaked_I.ansi", false,
         {{1, 100, 0}, {3, 30, 180}, {5, 18, 0}, {7, 14, 180}, {11, 9, 180}, {13, 5, 0}}},
        {"MZCV_V.ansi", true, {{1, 100, 0}, {5, 20, 155}, {7, 25, 155}}},
        {"MZCV_I.ansi", false, {{1, 100, 0}}},
        {"MZCC_V.ansi", true, {{1, 100, 0}}},
        {"MZCC_I.ansi", false,
         {{1, 100, 0}, {2, 5, 90}, {3, 18, 200}, {4, 10, 110}, {5, 66, 130}, {7, 50, 50}}},
        {"90_deg_V.ansi", true, {{1, 100, 0}}},
        {"90_deg_I.ansi", false, ninetyDegreeCurrentPoints()},
    };
    return waveforms;
}

const QStringList& stdWaveformNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const StdWaveform& w : stdWaveforms())
            list.append(w.name);
        return list;
    }();
    return names;
}

const QStringList& stdVoltageWaveformNames()
{
    static const QStringList names = namesOf(true);
    return names;
}

const QStringList& stdCurrentWaveformNames()
{
    static const QStringList names = namesOf(false);
    return names;
}

StdWaveform getStdWaveform(const QString& name)
{
    for (const StdWaveform& w : stdWaveforms()) {
        if (w.name == name)
            return w;
    }
    return StdWaveform();
}
