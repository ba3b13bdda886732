#include "remote/documents/MetPowerPair.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetPowerPair>& fields()
{
    static const DocumentFields<MetPowerPair> table = []() {
        DocumentFields<MetPowerPair> t;
        t.boolean(QStringLiteral("ENA"), &MetPowerPair::ENA);
        t.value(QStringLiteral("V1"), &MetPowerPair::V1);
        t.value(QStringLiteral("V2"), &MetPowerPair::V2);
        t.value(QStringLiteral("I1"), &MetPowerPair::I1);
        t.value(QStringLiteral("I2"), &MetPowerPair::I2);
        t.value(QStringLiteral("F"), &MetPowerPair::F);
        return t;
    }();
    return table;
}

} // namespace

MetPowerPair::MetPowerPair(bool ENA, int V1, int V2, int I1, int I2, double F)
    : ENA(ENA)
    , V1(V1)
    , V2(V2)
    , I1(I1)
    , I2(I2)
    , F(F)
{
}

MetPowerPair::MetPowerPair(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetPowerPair::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
