#pragma once

#include "database/DatabaseHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// A database initialised once per test program; every test works on a fresh
// copy of it in the same temporary folder.
class TemplateDatabaseCopies
{
public:
    // Makes the template, then lets the test trim it; false when the folder,
    // the schema or the trimming fails.
    bool prepare(const std::function<bool(DatabaseHandle&)>& adjust = {})
    {
        if (!dir.isValid())
            return false;
        templatePath = dir.filePath(QStringLiteral("template.db"));
        DatabaseHandle db(templatePath);
        return db.initDatabase().errorCode == 0 && (!adjust || adjust(db));
    }

    // A new writable copy of the template; empty when the copy fails.
    QString nextCopy()
    {
        const QString path = dir.filePath(QStringLiteral("d%1.db").arg(++copies));
        if (!QFile::copy(templatePath, path))
            return QString();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    // A new copy as a user's kelm.db, in a folder of its own (where its
    // search file and journals go); empty when that fails.
    QString nextUserCopy()
    {
        const QString copy = nextCopy();
        const QString folder = filePath(QFileInfo(copy).baseName());
        if (copy.isEmpty() || !QDir().mkpath(folder))
            return QString();
        const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));
        return QFile::rename(copy, path) ? path : QString();
    }

    QString filePath(const QString& name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QString templatePath;
    int copies = 0;
};
