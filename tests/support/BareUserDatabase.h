#pragma once

#include "database/DatabaseHandle.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

// A kelm.db in the user's data folder (where the popups open it) holding
// only what `sql` makes: an empty file is an empty database. False when the
// file cannot be made or the script fails.
inline bool makeBareUserDatabase(const QString& sql)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir().mkpath(folder))
        return false;
    const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));
    QFile empty(path);
    if (!empty.open(QIODevice::WriteOnly))
        return false;
    empty.close();
    DatabaseHandle db(path, false);
    return db.querySqlite3(sql, nullptr).errorCode == 0;
}
