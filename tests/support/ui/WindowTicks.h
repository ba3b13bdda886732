#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtGlobal>

// A 10 ms timer on the window's thread from the moment it is made: the
// ticks that came and the longest gap between two (the window's longest
// stall).
class WindowTicks : public QObject
{
public:
    WindowTicks()
    {
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [this] {
            gap = qMax(gap, sinceTick.restart());
            ++ticks;
        });
        sinceTick.start();
        timer.start();
    }

    int count() const { return ticks; }
    qint64 longest() const { return gap; }

private:
    QTimer timer;
    QElapsedTimer sinceTick;
    int ticks = 0;
    qint64 gap = 0;
};
