/*
 * Works from a 100 ms timer: a tick deals with the active modal widget or, when there is none,
 * asks each visible main window to close, once per window.
 */
#include "ProgramCloser.h"

#include "PopupAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

ProgramCloser::ProgramCloser(QObject* parent)
    : QObject(parent)
{
    poll.setInterval(100);
    connect(&poll, &QTimer::timeout, this, &ProgramCloser::tick);
}

void ProgramCloser::start()
{
    poll.start();
}

void ProgramCloser::tick()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog && !PopupAnswerer::isPopup(dialog))
            dialog->reject();
        // Main windows wait for a later tick, when no modal widget is left.
        return;
    }
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (!qobject_cast<QMainWindow*>(w) || !w->isVisible() || closed.contains(w))
            continue;
        // Recorded first, so a tick during the window's closing does not ask again.
        closed.append(w);
        // Posted: closing may ask a question in a loop of its own.
        QPointer<QWidget> window(w);
        QTimer::singleShot(0, this, [window]() {
            if (window)
                window->close();
        });
    }
}
