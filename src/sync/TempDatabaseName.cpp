/*
 * Hands out file names from a clock-based number that one mutex guards for the whole process; the
 * file itself is not created here.
 */
#include "sync/TempDatabaseName.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {

QMutex& nameMutex()
{
    static QMutex mutex;
    return mutex;
}

qint64& lastNumber()
{
    static qint64 last = 0;
    return last;
}

} // namespace

QString TempDatabaseName::tempFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Temp"));
}

QString TempDatabaseName::next()
{
    return next(tempFolder());
}

QString TempDatabaseName::next(const QString& folder)
{
    // Held until the return, so that two threads cannot both take the same last number.
    QMutexLocker lock(&nameMutex());
    // If 1000 was handed out last and the clock still reads 1000, or was set back, the search
    // starts at 1001.
    qint64 number = qMax(QDateTime::currentMSecsSinceEpoch(), lastNumber() + 1);
    QString path;
    for (;; ++number) {
        path = QDir(folder).filePath(QStringLiteral("tmpDb-%1.db").arg(number));
        if (!QFileInfo::exists(path))
            break;
    }
    lastNumber() = number;
    return path;
}
