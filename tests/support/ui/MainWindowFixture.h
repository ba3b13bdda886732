#pragma once

#include "app/KelmStatus.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class KelmCore;
class QWidget;
class u_MainWindow;

// The main window with a core wired to it, offscreen or on a real X
// server: the outer run starts the inner one on Xvfb, and the screenshot
// kept with the build under screenshots/<name>.png.
class MainWindowFixture
{
public:
    // `screen` is the Xvfb screen; the outer run checks that the
    // screenshot is at least `minShot` large.
    explicit MainWindowFixture(const QString& name, const QString& screen = QStringLiteral("1280x1024x24"),
                                   const QSize& minShot = QSize());
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;
    virtual ~MainWindowFixture();

    QString screenshotPath() const;

    // The core polls the Trennic, Quibex, Ombrel3 and Dallix status every
    // `ms` in place of its default; set before the core starts.
    void setSlowStatusPeriodMs(int ms) { slowStatusPeriodMs = ms; }

    // Outside Xvfb: runs `testFunction` again on it and checks that it
    // passed and left its screenshot; skips without Xvfb. The caller
    // returns after it.
    void runUnderXvfb(const char* testFunction);

    // The main window and a started core wired to it, nobody logged in;
    // `addDevices` runs in the core's thread. True once the window's status
    // is `ready`; a failure is reported.
    bool startCore(const std::function<void(KelmCore&)>& addDevices,
                   const std::function<bool(const KelmStatus&)>& ready);

    // The main window as the program starts it: the core initialises it and
    // "Ann Lee" logs in. True once the window's frame is `size` and the
    // window is exposed; `openedFrame` is the frame it opened with.
    bool startLoggedIn(const QSize& size);
    QRect openedFrame;

    // After a short settle, so the last status has been drawn.
    bool saveScreenshot(QWidget* widget);

    // Shuts the core down and, once it ended in time, deletes the window.
    bool finish();

    u_MainWindow* window = nullptr;
    KelmCore* core = nullptr;

private:
    void createWindowAndCore();

    QString name;
    QString screen;
    QSize minShot;
    int slowStatusPeriodMs = 0; // the core's default
};
