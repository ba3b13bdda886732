#include "database/sqlite/SqlScripts.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

QString SqlScripts::read(const QString& path)
{
    // Resource scripts never change while the program runs: each is read
    // once. Other paths are read every time.
    const bool resource = path.startsWith(QLatin1Char(':'));
    static QMutex cacheMutex;
    static QHash<QString, QString> cache;
    if (resource) {
        QMutexLocker lock(&cacheMutex);
        const auto it = cache.constFind(path);
        if (it != cache.constEnd())
            return it.value();
    }
    QFile file(path);
    QByteArray bytes;
    const bool read = file.open(QIODevice::ReadOnly);
    if (read)
        bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString text = QString::fromUtf8(bytes);
    if (resource && read) {
        QMutexLocker lock(&cacheMutex);
        cache.insert(path, text);
    }
    return text;
}
