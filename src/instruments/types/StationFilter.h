#pragma once

#include <QJsonValue>
#include <QString>

// The field by which an instrument filters its meter stations. Travels as
// its name; NotSet is the empty name.
enum class StationFilter : qint32 {
    StationId = 0,
    MeterSerial = 1,
    SiteName = 2,
    NotSet = 3,
};

// The name of a filter; a value outside the table gives the empty text.
QString stationFilterName(StationFilter filter);
// The first filter, in value order, whose name equals the text exactly;
// NotSet when none does.
StationFilter stationFilterFromName(const QString& name);

QJsonValue toJsonValue(StationFilter filter);
// Only a JSON string changes the target.
void fromJsonValue(const QJsonValue& value, StationFilter& target);
