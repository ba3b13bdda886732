#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>

namespace tarnwick {

// Field readers of the plug-in's JSON: `key` of `object`, or `subKey` of the
// object under `key`; a missing or unconvertible value gives the default.
QString readJsonString(const QJsonObject& object, const QString& key, const QString& subKey = QString());
bool readJsonBool(const QJsonObject& object, const QString& key, const QString& subKey = QString());
double readJsonDouble(const QJsonObject& object, const QString& key, const QString& subKey = QString());
int32_t readJsonInt(const QJsonObject& object, const QString& key, const QString& subKey = QString());
int64_t readJsonInt64(const QJsonObject& object, const QString& key, const QString& subKey = QString());

} // namespace tarnwick
