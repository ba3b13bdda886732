#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Keeps a top-level window's frame on its screen: the client size the
// window may take, and where its frame goes, for the screen's available
// geometry and the frame the window manager draws around it.
class WindowFit
{
public:
    WindowFit() = delete;

    // The room the client area has when the frame fills the available area.
    static QSize room(const QRect& available, const QMargins& frame);
    // The client size for a window now `size` that was `before`: no larger
    // than the room in a direction where it grew past it, but never smaller
    // than it was before in that direction. A window being opened has an
    // empty `before`.
    static QSize fitted(const QSize& size, const QSize& before, const QSize& room);
    // The client's top-left that moves the frame into the available area,
    // left and top first where it is larger.
    static QPoint placed(const QRect& client, const QMargins& frame, const QRect& available);
    // Where a window of client size `size` opens: no larger than the room,
    // its frame in the middle of the available area (at its left or top
    // where that is all the room there is).
    static QRect opened(const QSize& size, const QMargins& frame, const QRect& available);
    // The length of a window's scrolled part that wants `wanted` beside
    // `others` of the rest of the window: all it wants where both fit the
    // room, else what the room leaves it, but not less than `least` (or
    // than all it wants, where that is less).
    static int scrolledLength(int wanted, int others, int room, int least);
};
