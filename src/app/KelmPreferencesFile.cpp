#include "app/KelmPreferencesFile.h"

#include "core/AtomicFileWrite.h"
#include "core/JsonKeyCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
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
    const QByteArray text = file.readAll();
    // Qt's parser leaks on a repeated key: such a file is not ours as written.
    if (JsonKeyCheck::hasRepeatedKey(text))
        return KelmPreferences();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return KelmPreferences();
    return KelmPreferences(document.object());
}

ErrorCodeString KelmPreferencesFile::write(const QString& path, const KelmPreferences& prefs)
{
    const QByteArray text = QJsonDocument(prefs.toJson()).toJson(QJsonDocument::Indented);
    QString reason;
    if (!writeFileAtomically(path, text, &reason))
        return ErrorCodeString(1, QStringLiteral("Could not write the preferences file %1: %2")
                                      .arg(QDir::toNativeSeparators(path), reason));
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
