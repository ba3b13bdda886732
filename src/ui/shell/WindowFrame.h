#pragma once

#include <QMargins>

class QWidget;

// The frame the window manager draws around a top-level widget.
class WindowFrame
{
public:
    WindowFrame() = delete;

    // The frame drawn around `window`: none before the manager draws one.
    static QMargins drawn(const QWidget* window);
    // That frame, else the frame drawn around another window on screen,
    // else a title bar of the style's height.
    static QMargins expected(const QWidget* window);
};
