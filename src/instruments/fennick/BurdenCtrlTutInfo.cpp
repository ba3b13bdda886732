/*
 * Converts the transformer-under-test data to and from JSON and compares two such records.
 * Reading, writing and equality share one field table, and fromJson is a thin call to the
 * constructor.
 */
#include "instruments/fennick/BurdenCtrlTutInfo.h"

#include "core/FieldTable.h"

namespace {

// The strings are the JSON keys, so changing one changes the stored format. A new member must be
// entered here to take part in reading, writing and equality.
const FieldTable<BurdenCtrlTutInfo>& table()
{
    using D = BurdenCtrlTutInfo;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add("tutV", &D::tutV)
                                       .add("tutI", &D::tutI)
                                       .add("tutPh", &D::tutPh)
                                       .add("refI", &D::refI)
                                       .add("cctI", &D::cctI)
                                       .add("vMainPh", &D::vMainPh)
                                       .add("useTightTol", &D::useTightTol)
                                       .add("isInDemagMode", &D::isInDemagMode)
                                       .add("currentIsDetected", &D::currentIsDetected)
                                       .add("stopAdjusting", &D::stopAdjusting)
                                       .add("isCoreSaturated", &D::isCoreSaturated);
    return t;
}

} // namespace

// The in-class defaults are in place before the body runs, so the table reads over a fully
// initialised object.
BurdenCtrlTutInfo::BurdenCtrlTutInfo(const QJsonValue& value)
{
    table().read(value, *this);
}

BurdenCtrlTutInfo BurdenCtrlTutInfo::fromJson(const QJsonValue& value)
{
    return BurdenCtrlTutInfo(value);
}

QJsonObject BurdenCtrlTutInfo::toJson() const
{
    return table().toJson(*this);
}

bool BurdenCtrlTutInfo::operator==(const BurdenCtrlTutInfo& other) const
{
    return table().equal(*this, other);
}
