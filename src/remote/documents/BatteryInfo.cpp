#include "remote/documents/BatteryInfo.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<BatteryInfo>& fields()
{
    using Doc = BatteryInfo;
    static const DocumentFields<Doc> table = []() {
        DocumentFields<Doc> t;
        t.boolean(QStringLiteral("connected"), &Doc::connected);
        t.boolean(QStringLiteral("charging"), &Doc::charging);
        t.value(QStringLiteral("voltage"), &Doc::voltage);
        t.value(QStringLiteral("current"), &Doc::current);
        t.value(QStringLiteral("percectCharge"), &Doc::percectCharge);
        t.value(QStringLiteral("timeToFull"), &Doc::timeToFull);
        t.value(QStringLiteral("timeToEmpty"), &Doc::timeToEmpty);
        return t;
    }();
    return table;
}

} // namespace

BatteryInfo::BatteryInfo(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject BatteryInfo::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
