#include "instruments/types/StationFilter.h"

#include <QMap>

namespace {

const QMap<qint32, QString>& names()
{
    static const QMap<qint32, QString> table{
        {qint32(StationFilter::StationId), QStringLiteral("stationId")},
        {qint32(StationFilter::MeterSerial), QStringLiteral("meterSerial")},
        {qint32(StationFilter::SiteName), QStringLiteral("siteName")},
        {qint32(StationFilter::NotSet), QString()},
    };
    return table;
}

} // namespace

QString stationFilterName(StationFilter filter)
{
    return names().value(qint32(filter));
}

StationFilter stationFilterFromName(const QString& name)
{
    const QMap<qint32, QString>& table = names();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == name)
            return StationFilter(it.key());
    }
    return StationFilter::NotSet;
}

QJsonValue toJsonValue(StationFilter filter)
{
    return QJsonValue(stationFilterName(filter));
}

void fromJsonValue(const QJsonValue& value, StationFilter& target)
{
    if (value.isString())
        target = stationFilterFromName(value.toString());
}
