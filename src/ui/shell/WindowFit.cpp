/*
 * Does the arithmetic that keeps a framed window on its screen, without touching any widget. Sizes
 * are client sizes, so room() first takes the frame off the available area; fitted() then limits a
 * size to that room, and opened() combines both and centres the result.
 */
#include "ui/shell/WindowFit.h"

#include <algorithm>

namespace {

// With a room of 1000, growing from 800 to 1200 gives 1000, but growing from 1100 to 1200 gives
// 1100: growth is cut, and the earlier length is kept.
int fittedLength(int length, int before, int room)
{
    if (length <= room || length <= before)
        return length;
    return std::max(before, room);
}

} // namespace

QSize WindowFit::room(const QRect& available, const QMargins& frame)
{
    return QSize(std::max(0, available.width() - frame.left() - frame.right()),
                 std::max(0, available.height() - frame.top() - frame.bottom()));
}

QSize WindowFit::fitted(const QSize& size, const QSize& before, const QSize& room)
{
    // A default QSize is -1 by -1 and counts as no earlier size.
    const QSize was = before.isValid() ? before : QSize(0, 0);
    return QSize(fittedLength(size.width(), was.width(), room.width()),
                 fittedLength(size.height(), was.height(), room.height()));
}

QPoint WindowFit::placed(const QRect& client, const QMargins& frame, const QRect& available)
{
    const QRect outer = client.marginsAdded(frame);
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide from 0, an 800
    // wide frame at 1500 moves to 1120. A 2000 wide one gets -80 here, which the later max()
    // brings back to 0, so that step must come second.
    int left = std::min(outer.left(), available.right() + 1 - outer.width());
    int top = std::min(outer.top(), available.bottom() + 1 - outer.height());
    left = std::max(left, available.left());
    top = std::max(top, available.top());
    return QPoint(left + frame.left(), top + frame.top());
}

QRect WindowFit::opened(const QSize& size, const QMargins& frame, const QRect& available)
{
    const QSize client = fitted(size, QSize(), room(available, frame));
    const QSize outer = client.grownBy(frame);
    const int left = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    return QRect(QPoint(left + frame.left(), top + frame.top()), client);
}

int WindowFit::scrolledLength(int wanted, int others, int room, int least)
{
    if (wanted + others <= room)
        return wanted;
    // For wanted 600, room 700 and least 200: others of 300 leave 400, while others of 600 leave
    // 100, which is raised to 200.
    return std::min(wanted, std::max(least, room - others));
}
