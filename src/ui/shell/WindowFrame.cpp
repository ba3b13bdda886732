/*
 * Measures a window's frame as the gap between its client and frame rectangles, and estimates it
 * while there is none to measure. expected() tries the window itself, then other visible windows,
 * then the style.
 */
#include "ui/shell/WindowFrame.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

QMargins WindowFrame::drawn(const QWidget* window)
{
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                    outer.bottom() - client.bottom());
}

QMargins WindowFrame::expected(const QWidget* window)
{
    const QMargins own = drawn(window);
    // Both rectangles are equal while no frame is known, which gives null margins.
    if (!own.isNull())
        return own;
    // Before the window manager frames this one: the frame of a window it framed.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The first visible window with a frame decides.
    for (const QWidget* other : windows) {
        const QMargins frame = other != window && other->isVisible() ? drawn(other) : QMargins();
        if (!frame.isNull())
            return frame;
    }
    // Only the top is estimated; the sides and the bottom count as 0.
    return QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0);
}
