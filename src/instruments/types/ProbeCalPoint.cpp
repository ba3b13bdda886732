#include "instruments/types/ProbeCalPoint.h"

#include "core/FieldTable.h"

namespace {
const FieldTable<ProbeCalPoint>& table()
{
    static const FieldTable<ProbeCalPoint> t =
        FieldTable<ProbeCalPoint>()
            .add(QStringLiteral("amplitude"), &ProbeCalPoint::amplitude)
            .add(QStringLiteral("amplCorr"), &ProbeCalPoint::amplCorr)
            .add(QStringLiteral("phaseCorr"), &ProbeCalPoint::phaseCorr);
    return t;
}
} // namespace

ProbeCalPoint::ProbeCalPoint(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject ProbeCalPoint::toJson() const
{
    return table().toJson(*this);
}
