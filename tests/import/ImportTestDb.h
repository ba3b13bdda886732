#pragma once

#include "database/DatabaseHandle.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// A fresh kelm.db in the per-user folder for each test function: the
// template is made once and copied.
class ImportTestDb
{
public:
    static QString kelmDbPath()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
        return QDir(folder).filePath(QStringLiteral("kelm.db"));
    }

    bool makeTemplate()
    {
        if (!dir.isValid())
            return false;
        DatabaseHandle db(templatePath());
        return db.initDatabase().errorCode == 0;
    }

    bool reset()
    {
        QFile::remove(kelmDbPath());
        if (!QFile::copy(templatePath(), kelmDbPath()))
            return false;
        return QFile::setPermissions(kelmDbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A file of the test's temporary folder holding `text`.
    QString file(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(text);
        return path;
    }

    QTemporaryDir dir;

private:
    QString templatePath() const { return dir.filePath(QStringLiteral("template.db")); }
};
