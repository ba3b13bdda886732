#include "ui/shell/WindowFit.h"
#include "ui/shell/WindowFrame.h"
#include "ui/shell/u_MainWindow.h"

#include <QLayout>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

// ---- keeping the window on its screen ----

QMargins u_MainWindow::frameMargins() const
{
    return WindowFrame::drawn(this);
}

void u_MainWindow::placeForOpening()
{
    const QScreen* on = screen();
    if (!on)
        return;
    const QMargins frame = WindowFrame::expected(this);
    const QRect client = WindowFit::opened(size(), frame, on->availableGeometry());
    if (client.width() < minimumWidth())
        setMinimumWidth(client.width());
    if (client.height() < minimumHeight())
        setMinimumHeight(client.height());
    resize(client.size());
    // A place of its own: the window manager puts the frame there rather
    // than where it would place a window on its own.
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

void u_MainWindow::startKeepingOnScreen()
{
    keepingOnScreen = true;
    fittedMargins = frameMargins();
    fitToScreen(QSize());
}

void u_MainWindow::fitToScreen(const QSize& before)
{
    if (!keepingOnScreen || isMaximized() || isFullScreen() || !screen())
        return;
    // The layout's minimum as it is now, not as it is after the resize.
    if (layout())
        layout()->activate();
    const QRect available = screen()->availableGeometry();
    const QMargins frame = frameMargins();
    const QSize target = WindowFit::fitted(size(), before, WindowFit::room(available, frame));
    // The layout's minimum gives way to the screen.
    if (target.width() < minimumWidth())
        setMinimumWidth(target.width());
    if (target.height() < minimumHeight())
        setMinimumHeight(target.height());
    if (target != size())
        resize(target);
    const QPoint place = WindowFit::placed(geometry(), frame, available);
    if (place != geometry().topLeft())
        move(place - QPoint(frame.left(), frame.top()));
}

void u_MainWindow::queueFit(const QSize& before)
{
    // The size that asks for the fit; a size set afterwards by a resize of
    // its own is kept.
    fitAskedAt = size();
    if (fitQueued)
        return;
    fitQueued = true;
    QTimer::singleShot(0, this, [this, before]() {
        fitQueued = false;
        if (size() == fitAskedAt)
            fitToScreen(before);
    });
}

void u_MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!keepingOnScreen)
        return;
    if (frameMargins() != fittedMargins) {
        // The window manager's frame is known only now: fit as when opened.
        fittedMargins = frameMargins();
        queueFit(QSize());
        return;
    }
    // Grown to the layout's new minimum: a page asked for more room. Only
    // the window's own resize says so; the window system's answers come
    // later, and one to a request from before the fit would undo it.
    const QSize now = event->size();
    const QSize old = event->oldSize();
    const bool forcedWider = now.width() > old.width() && now.width() == minimumWidth();
    const bool forcedTaller = now.height() > old.height() && now.height() == minimumHeight();
    if (!event->spontaneous() && old.isValid() && (forcedWider || forcedTaller))
        queueFit(QSize(forcedWider ? old.width() : now.width(), forcedTaller ? old.height() : now.height()));
}

void u_MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (keepingOnScreen && frameMargins() != fittedMargins) {
        fittedMargins = frameMargins();
        queueFit(QSize());
    }
}
