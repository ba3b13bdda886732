#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class QProcessEnvironment;

// A virtual X server (Xvfb) on a display of its own, with a private
// authority file. The display is claimed through the X server's own lock
// file (/tmp/.X<n>-lock), which every X server honours in any network
// namespace: a number another server holds stops Xvfb at once, and the next
// number is tried. Stopped by stop() or the destructor.
class XvfbServer
{
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Xvfb is installed.
    static bool available();

    // Starts Xvfb with one screen of `screen` ("WxHxD") and waits until it
    // accepts this server's cookie. The numbers tried begin at
    // `firstNumber`, or at one picked at random with 0. False when no
    // display could be had; errorText() says why.
    bool start(const QString& screen, int firstNumber = 0);
    void stop();

    // ":<n>" while running.
    QString display() const { return display_; }
    QString authorityFile() const;
    QByteArray cookie() const { return cookie_; }
    QString errorText() const { return error_; }
    // Attempts that found their number taken.
    int numbersTaken() const { return taken_; }
    // DISPLAY and XAUTHORITY for a client of this server.
    void addTo(QProcessEnvironment& env) const;

    // The server of `display` accepts a connection set up with
    // MIT-MAGIC-COOKIE-1 `cookie` (none when empty), through its socket in
    // /tmp/.X11-unix.
    static bool accepts(const QString& display, const QByteArray& cookie);

private:
    // One try of display `number`: true once it accepts the cookie.
    bool tryNumber(int number, const QString& screen);
    bool writeAuthority(int number) const;

    QTemporaryDir dir_;
    QByteArray cookie_;
    QProcess process_;
    QString display_;
    QString error_;
    int taken_ = 0;
};
