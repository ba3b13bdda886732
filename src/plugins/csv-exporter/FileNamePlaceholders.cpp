/*
 * Keeps one map, built on the first call: exportFileName replaces its keys, and the settings
 * dialog receives the whole map.
 */
#include "plugins/csv-exporter/FileNamePlaceholders.h"

namespace pellory {

const QMap<QString, QString>& FileNamePlaceholders::table()
{
    static const QMap<QString, QString> placeholders{
        {dateTimeStamp(), QStringLiteral("Date and Time stamp in the format YYYYMMDD_hhmmss")},
        {guid(), QStringLiteral("System-generate uniuqe text")},
    };
    return placeholders;
}

} // namespace pellory
