#pragma once

#include "plugins/csv-exporter/SftpSettings.h"

#include <QJsonObject>
#include <QString>

namespace pellory {

class PasswordSeal;

// The exporter's settings record, read from the settings object whenever an
// operation needs it:
//   {"csv": {"exportPath", "fileFormat"}, "pushMethod",
//    "sftp": {"createCsvCopy", "enable", "password", "port", "remoteDir", "uname", "url"}}
// The password is sealed in the JSON form and clear only in the record.
struct ExporterSettings
{
    QString exportPath;
    QString fileFormat;
    SftpSettings sftp;
    bool createCsvCopy = false;
    QString pushMethod;

    // *passwordInClear tells that the object held a password not sealed
    // (a file of an older version).
    static ExporterSettings fromJson(const QJsonObject& settings, const PasswordSeal& seal,
                                     bool* passwordInClear = nullptr);
    // The three members; everything else of the settings object is dropped.
    QJsonObject toJson(const PasswordSeal& seal) const;

    // The value at section -> key, or with an empty key the top-level
    // value named by the section; converted where Qt's variants allow.
    static QString readSettingText(const QJsonObject& settings, const QString& section, const QString& key);
    static bool readSettingFlag(const QJsonObject& settings, const QString& section, const QString& key);
    // 0 when missing, not a number or outside 0-65535.
    static int readSettingPort(const QJsonObject& settings, const QString& section, const QString& key);

    bool operator==(const ExporterSettings& other) const
    {
        return exportPath == other.exportPath && fileFormat == other.fileFormat && sftp == other.sftp
               && createCsvCopy == other.createCsvCopy && pushMethod == other.pushMethod;
    }
};

} // namespace pellory
