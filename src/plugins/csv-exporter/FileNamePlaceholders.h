#pragma once

#include <QMap>
#include <QString>

namespace pellory {

// The placeholders of the export file name, each with the description the
// settings dialog shows; in key order "<DateTimeStamp>" comes first.
class FileNamePlaceholders
{
public:
    FileNamePlaceholders() = delete;

    static const QMap<QString, QString>& table();
    static QString dateTimeStamp() { return QStringLiteral("<DateTimeStamp>"); }
    static QString guid() { return QStringLiteral("<GUID>"); }
};

} // namespace pellory
