#include "firmware/PrivateFile.h"

#include "core/OwnFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool PrivateFile::create(QFile& file, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(path);
        return false;
    }
    return true;
}

bool PrivateFile::write(const QString& path, const QByteArray& data)
{
    QFile file;
    if (!create(file, path))
        return false;
    const bool ok = file.write(data) == data.size() && file.flush();
    file.close();
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool PrivateFile::replace(const QString& path, const QByteArray& data)
{
    const QString temporary = path + QStringLiteral(".new-")
                              + QString::number(QDateTime::currentMSecsSinceEpoch())
                              + QLatin1Char('-') + QString::number(::getpid());
    QFile file;
    if (!create(file, temporary))
        return false;
    const bool written = file.write(data) == data.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool PrivateFile::makeFolder(const QString& folder)
{
    // Never a link or another user's folder: that is set aside.
    return OwnFolder::make(folder).isEmpty();
}
