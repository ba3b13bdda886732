#include "ui/devices/MovedTileGuard.h"

#include <utility>

void MovedTileGuard::moved(const QRect& newPlace, const QPoint& pointer)
{
    place = newPlace;
    held = place.contains(pointer);
}

void MovedTileGuard::pointerAt(const QPoint& pointer)
{
    if (held && !place.contains(pointer))
        held = false;
}

bool MovedTileGuard::swallows(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressDropped = held;
        return held;
    case QEvent::MouseButtonRelease:
        return std::exchange(pressDropped, false);
    case QEvent::ContextMenu:
        return held;
    default:
        return false;
    }
}
