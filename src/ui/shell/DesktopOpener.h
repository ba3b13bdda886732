#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Opens a file or a web page with the desktop's program for it. A desktop
// may have no such program: the user is then told so, with the folder or
// the address to open by hand.
class DesktopOpener
{
    Q_DECLARE_TR_FUNCTIONS(DesktopOpener)

public:
    DesktopOpener() = delete;

    // True when the desktop took the address; otherwise a warning popup
    // (parent `parent`) names what could not be opened.
    static bool open(QWidget* parent, const QUrl& url);
    // The warning for an address that could not be opened.
    static void tellFailure(QWidget* parent, const QUrl& url);
    static QString failureText(const QUrl& url);

    // Replaces QDesktopServices::openUrl (tests); null restores it.
    static void setOpener(std::function<bool(const QUrl&)> opener);

private:
    static std::function<bool(const QUrl&)>& replacement();
};
