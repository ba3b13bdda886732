#include "remote/documents/MeterFormPreset.h"

namespace kelmremote {

MeterFormPreset::MeterFormPreset(quint8 formNumber, bool selfContained, int meterClass, double kh,
                                 bool formVariant, const QVector<MetPowerPair>& pairs,
                                 const QVector<Service>& services)
    : formNumber(formNumber)
    , selfContained(selfContained)
    , meterClass(meterClass)
    , kh(kh)
    , formVariant(formVariant)
    , services(services)
{
    if (pairs.size() < int(powerPairs.size()))
        return;
    for (size_t i = 0; i < powerPairs.size(); ++i)
        powerPairs[i] = pairs.at(int(i));
}

} // namespace kelmremote
