#pragma once

#include "remote/documents/MetPowerPair.h"
#include "remote/documents/Service.h"

#include <QVector>

#include <array>

namespace kelmremote {

// The preset of one ANSI meter form: class, Kh, elements and services.
class MeterFormPreset
{
public:
    MeterFormPreset() = default;
    // Pairs from the first three; fewer than three leave all disabled.
    MeterFormPreset(quint8 formNumber, bool selfContained, int meterClass, double kh, bool formVariant,
                    const QVector<MetPowerPair>& pairs, const QVector<Service>& services);

    quint8 formNumber = 0;
    bool selfContained = false;
    int meterClass = 0;
    double kh = 0.0;
    bool formVariant = false;
    std::array<MetPowerPair, 3> powerPairs;
    QVector<Service> services;
};

} // namespace kelmremote
