#pragma once

#include <QEvent>
#include <QPoint>
#include <QRect>

// Whether a tile takes clicks. A tile that comes to rest under the pointer
// (the tile before it went, and it slid into its place) ignores clicks until
// the pointer has left it: a second click meant for the tile that went never
// lands on this one. Places and the pointer are in screen coordinates.
class MovedTileGuard
{
public:
    // The tile moved to `place` while the pointer was at `pointer`.
    void moved(const QRect& place, const QPoint& pointer);
    // The pointer moved to `pointer`.
    void pointerAt(const QPoint& pointer);
    // The pointer left the window of the tile.
    void pointerLeft() { held = false; }

    bool takesClicks() const { return !held; }
    // Whether an event of the tile is dropped: a press, double click or
    // context menu request while clicks are held, and the release of a press
    // that was dropped.
    bool swallows(QEvent::Type type);
    // Events still have to pass by the guard.
    bool watching() const { return held || pressDropped; }

private:
    QRect place;
    bool held = false;
    bool pressDropped = false;
};
