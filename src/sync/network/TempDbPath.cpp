/*
 * Names come from a counter shared by the whole process; the file is only checked for, not
 * created, so a name is not reserved on disk.
 */
#include "sync/network/TempDbPath.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

qint64 nextNumber()
{
    static std::atomic<qint64> last{0};
    qint64 previous = last.load();
    qint64 number = 0;
    do {
        // With the last number 1000 and the clock at 990, this gives 1001.
        number = qMax(QDateTime::currentMSecsSinceEpoch(), previous + 1);
    } while (!last.compare_exchange_weak(previous, number));
    return number;
}

} // namespace

QString TempDbPath::next(const QString& folder)
{
    const QDir dir(folder);
    for (;;) {
        const QString path = dir.filePath(QStringLiteral("tmpDb-%1.db").arg(nextNumber()));
        if (!QFileInfo::exists(path))
            return path;
    }
}
