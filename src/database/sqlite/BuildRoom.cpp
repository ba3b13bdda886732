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
    qint64 bound = qMax(kPieceFloor, lastBytes_ * scale);
    // After a stop for room, what is left of the making bounds its pieces.
    if (left_ >= 0)
        bound = qMin(bound, qMax(kPieceFloor, left_ - madeSince_));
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
    if (left_ >= 0)
        madeSince_ += bytes;
}

void BuildRoom::stopped(qint64 given, qint64 done, qint64 total)
{
    // All of it is made again: the file it had made, as a share of the
    // whole (at least what it made, and what an earlier stop found).
    const qint64 whole = done > 0 && total > done ? qint64(double(given) * double(total) / double(done)) : given;
    left_ = qMax(qMax(left_, kPieceFloor), whole);
    madeSince_ = 0;
    waiting_ = true;
}

bool BuildRoom::mayBegin()
{
    if (waiting_) {
        const qint64 free = freeBytes(folder_);
        if (free >= 0 && free < left_ + margin() + kPieceFloor)
            return false;
    }
    waiting_ = false;
    return true;
}

void BuildRoom::wholeMade()
{
    if (waiting_)
        return;
    left_ = -1;
    madeSince_ = 0;
}
