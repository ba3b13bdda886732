#include "database/sqlite/BuildRoom.h"

#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

BuildRoom::BuildRoom(const QString& dbPath)
    : dbPath_(dbPath)
    , folder_(QFileInfo(dbPath).absolutePath())
{
}

qint64 BuildRoom::freeBytes(const QString& folder)
{
    struct statvfs st;
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

qint64 BuildRoom::margin() const
{
    return qMax(kMarginFloor, QFileInfo(dbPath_).size() / 8);
}

QString BuildRoom::beforePiece(int amount)
{
    const qint64 free = freeBytes(folder_);
    if (free < 0)
        return QString();
    const qint64 scale = (qint64(qMax(1, amount)) + lastAmount_ - 1) / lastAmount_;
    const qint64 bound = qMax(kPieceFloor, lastBytes_ * scale);
    const qint64 kept = margin();
    if (free >= kept + bound)
        return QString();
    return QStringLiteral("%1 bytes are free beside %2, and a piece may write %3 above the %4 kept for the saves")
        .arg(free)
        .arg(dbPath_)
        .arg(bound)
        .arg(kept);
}

void BuildRoom::pieceMade(int amount, qint64 bytes)
{
    // Its pages, and as many in its journal.
    lastBytes_ = 2 * bytes;
    lastAmount_ = qMax(1, amount);
}

void BuildRoom::stopped(qint64 given)
{
    const qint64 free = freeBytes(folder_);
    resumeAt_ = free < 0 ? -1 : free + qMax(given, kPieceFloor);
}

bool BuildRoom::mayBegin()
{
    if (resumeAt_ >= 0 && freeBytes(folder_) < resumeAt_)
        return false;
    resumeAt_ = -1;
    return true;
}
