#pragma once

#include <QJsonObject>
#include <QString>

namespace tarnwick {

// The plug-in's own settings, kept in a small JSON file.
struct Settings
{
    Settings() = default;
    explicit Settings(const QJsonObject& object);

    QJsonObject toJson() const;
    // Settings of the file at `path`; defaults when it is missing or unreadable
    // (`error` then says why, empty for a missing file).
    static Settings readFile(const QString& path, QString* error);
    // Writes the whole file at once; the old file stays when writing fails.
    static bool writeFile(const QString& path, const Settings& settings, QString* error);

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }

    QString exportPath;
    bool exclErrTests = false;
    bool exclEmptyRes = false;
};

} // namespace tarnwick
