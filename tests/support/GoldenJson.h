#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// A hand-written JSON fixture; an empty object (and a warning) when the
// file is missing or not a JSON object.
inline QJsonObject readGoldenJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("golden file %s not found", qPrintable(path));
        return QJsonObject();
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qWarning("golden file %s: %s", qPrintable(path), qPrintable(error.errorString()));
    return document.object();
}

// Looks the fixture up beside the test source (golden/<name>).
#define GOLDEN_JSON(name) readGoldenJson(QFINDTESTDATA(QStringLiteral("golden/") + QStringLiteral(name)))
