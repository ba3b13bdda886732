#include "instruments/trennic/TrennicPreferences1_0_1.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<TrennicPreferences1_0_1>& fields()
{
    using D = TrennicPreferences1_0_1;
    static const FieldTable<D> table = FieldTable<D>()
        .custom(QStringLiteral("rev"), [](const D& d) { return ::toJsonValue(d.rev); }, nullptr)
        .add(QStringLiteral("stationFilters"), &D::stationFilters)
        .add(QStringLiteral("captureTestNotes"), &D::captureTestNotes)
        .add(QStringLiteral("probesAsCurrentChans"), &D::probesAsCurrentChans)
        .add(QStringLiteral("probesAsSecondaryCurrentChans"), &D::probesAsSecondaryCurrentChans)
        .add(QStringLiteral("pauseBetweenCtPhases"), &D::pauseBetweenCtPhases)
        .add(QStringLiteral("set5sAnd45sPowerPairV2ToVb"), &D::set5sAnd45sPowerPairV2ToVb)
        .add(QStringLiteral("warmUpBetweenTest"), &D::warmUpBetweenTest)
        .add(QStringLiteral("warmUpBetweenTestTime"), &D::warmUpBetweenTestTime);
    return table;
}

ErrorCodeString invalid(const char* text)
{
    return ErrorCodeString(4, QString::fromLatin1(text));
}

} // namespace

JArray<StationFilter, 3> TrennicPreferences1_0_1::defaultStationFilters()
{
    JArray<StationFilter, 3> filters;
    filters[0] = StationFilter::StationId;
    filters[1] = StationFilter::NotSet;
    filters[2] = StationFilter::NotSet;
    return filters;
}

TrennicPreferences1_0_1::TrennicPreferences1_0_1(const QJsonValue& value)
    : TrennicPreferences_1_0_0(value)
{
    if (value.isObject())
        fields().read(value.toObject(), *this);
}

QJsonObject TrennicPreferences1_0_1::toJson() const
{
    QJsonObject object = TrennicPreferences_1_0_0::toJson();
    fields().write(*this, object);
    return object;
}

bool TrennicPreferences1_0_1::operator==(const TrennicPreferences1_0_1& other) const
{
    return TrennicPreferences_1_0_0::operator==(other) && fields().equal(*this, other);
}

ErrorCodeString TrennicPreferences1_0_1::validate() const
{
    const ErrorCodeString base = TrennicPreferences_1_0_0::validate();
    if (base.errorCode != 0)
        return base;
    const StationFilter f1 = stationFilters[0];
    const StationFilter f2 = stationFilters[1];
    const StationFilter f3 = stationFilters[2];
    const StationFilter notSet = StationFilter::NotSet;
    if (f1 == notSet)
        return invalid("Primary Filter should be set");
    if (f2 == notSet && f3 != notSet)
        return invalid("Must set Secondary Filter");
    if (f1 == f2 || (f1 == f3 && f3 != notSet) || (f2 == f3 && f2 != notSet))
        return invalid("Set Station Filters should be unique");
    if (f1 == StationFilter::SiteName && f2 == notSet)
        return invalid("'Site Name' Primary Station filter should have at least a Second filter");
    return ErrorCodeString();
}
