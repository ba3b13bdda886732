/*
 * Converts the settings to and from JSON and reads or writes them as a file. Reading falls back to
 * defaults, while writing reports failure through its return value and the optional error text.
 */
#include "Settings.h"

#include "JsonReaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace tarnwick {

// The keys must stay the same as in toJson, or a saved value comes back as its default.
Settings::Settings(const QJsonObject& o)
    : exportPath(readJsonString(o, QStringLiteral("exportPath")))
    , exclErrTests(readJsonBool(o, QStringLiteral("exclErrTests")))
    , exclEmptyRes(readJsonBool(o, QStringLiteral("exclEmptyRes")))
{
}

QJsonObject Settings::toJson() const
{
    return QJsonObject{{QStringLiteral("exportPath"), exportPath},
                       {QStringLiteral("exclErrTests"), exclErrTests},
                       {QStringLiteral("exclEmptyRes"), exclEmptyRes}};
}

bool Settings::operator==(const Settings& other) const
{
    return exportPath == other.exportPath && exclErrTests == other.exclErrTests && exclEmptyRes == other.exclEmptyRes;
}

Settings Settings::readFile(const QString& path, QString* error)
{
    // Cleared first, so that a text left over from an earlier call is not taken for a failure of
    // this one.
    if (error)
        error->clear();
    QFile file(path);
    if (!file.exists())
        return Settings();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return Settings();
    }
    // Text that does not parse gives an empty object, and so default values, without setting an
    // error.
    return Settings(QJsonDocument::fromJson(file.readAll()).object());
}

bool Settings::writeFile(const QString& path, const Settings& settings, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        // Here the error text is the folder that could not be created, not a reason.
        if (error)
            *error = folder;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = QJsonDocument(settings.toJson()).toJson(QJsonDocument::Indented);
    // The bytes go to a temporary file that replaces the target only in commit. After a short
    // write commit is skipped, and the temporary file is dropped with the QSaveFile.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tarnwick
