#include "app/KelmPreferencesFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

QString KelmPreferencesFile::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("userPrefs.json"));
}

KelmPreferences KelmPreferencesFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return KelmPreferences();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return KelmPreferences();
    return KelmPreferences(document.object());
}

ErrorCodeString KelmPreferencesFile::write(const QString& path, const KelmPreferences& prefs)
{
    QSaveFile file(path);
    const QByteArray text = QJsonDocument(prefs.toJson()).toJson(QJsonDocument::Indented);
    // QSaveFile::commit ignores a failed flush of its buffer, so the flush
    // is checked here: a short write must never replace the old file.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
    const QString reason = written ? QString() : file.errorString();
    if (!written)
        file.cancelWriting();
    if (!written || !file.commit())
        return ErrorCodeString(1, QStringLiteral("Could not write the preferences file %1: %2")
                                      .arg(QDir::toNativeSeparators(path), written ? file.errorString() : reason));
    return ErrorCodeString();
}

ErrorCodeString KelmPreferencesFile::writeIfChanged(const QString& path, const KelmPreferences& prefs,
                                                    bool* written)
{
    if (written)
        *written = false;
    if (QFile::exists(path) && read(path) == prefs)
        return ErrorCodeString();
    const ErrorCodeString result = write(path, prefs);
    if (written)
        *written = result.isOk();
    return result;
}
