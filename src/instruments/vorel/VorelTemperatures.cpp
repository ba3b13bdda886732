#include "instruments/vorel/VorelTemperatures.h"

#include "core/FieldTable.h"

#include <algorithm>

namespace {

const FieldTable<VorelTemperatures>& fields()
{
    using R = VorelTemperatures;
    static const FieldTable<R> table = FieldTable<R>()
        .add(QStringLiteral("adc"), &R::adc)
        .add(QStringLiteral("adcCt"), &R::adcCt)
        .add(QStringLiteral("mbSom"), &R::mbSom)
        .add(QStringLiteral("wfg"), &R::wfg)
        .add(QStringLiteral("wfgCt"), &R::wfgCt)
        .add(QStringLiteral("wfgIsoXmfr"), &R::wfgIsoXmfr)
        .add(QStringLiteral("wfgSom"), &R::wfgSom)
        .add(QStringLiteral("terminal"), &R::terminal);
    return table;
}

template <typename Array>
void fillWith(Array& array, double value)
{
    std::fill(array.begin(), array.end(), value);
}

} // namespace

VorelTemperatures::VorelTemperatures()
{
    fillWith(adc, absoluteZero);
    fillWith(adcCt, absoluteZero);
    fillWith(wfg, absoluteZero);
    fillWith(wfgCt, absoluteZero);
    fillWith(terminal, noTerminalReading);
}

VorelTemperatures::VorelTemperatures(const QJsonValue& value) : VorelTemperatures()
{
    fields().read(value, *this);
}

QJsonObject VorelTemperatures::toJson() const
{
    return fields().toJson(*this);
}

bool VorelTemperatures::operator==(const VorelTemperatures& other) const
{
    return fields().equal(*this, other);
}

template <typename Visit>
bool VorelTemperatures::allValues(Visit visit) const
{
    // True when visit holds for every one of the 26 values.
    const auto each = [&visit](const auto& array) {
        return std::all_of(array.begin(), array.end(), visit);
    };
    return each(adc) && each(adcCt) && visit(mbSom) && each(wfg) && each(wfgCt)
           && visit(wfgIsoXmfr) && visit(wfgSom) && each(terminal);
}

bool VorelTemperatures::anyAbove(double limit) const
{
    return !allValues([limit](double v) { return !(v > limit); });
}

bool VorelTemperatures::allBelow(double limit) const
{
    return allValues([limit](double v) { return v < limit; });
}
