#pragma once

#include "support/JsonCompare.h"

#include <QJsonObject>
#include <QString>

// A hand-written JSON fixture object; an empty object when the file is
// missing or holds no object.
inline QJsonObject readGoldenJson(const QString& path)
{
    return readJsonFile(path).toObject();
}

// Looks the fixture up beside the test source (golden/<name>).
#define GOLDEN_JSON(name) readGoldenJson(QFINDTESTDATA(QStringLiteral("golden/") + QStringLiteral(name)))
