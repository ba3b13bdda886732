/*
 * Hands a URL to the desktop, or to a replacement function if one is set, and turns a refusal into
 * a warning popup. The replacement lives in one function-local static that open() reads and
 * setOpener() writes.
 */
#include "ui/shell/DesktopOpener.h"

#include "ui/shell/PromptService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

std::function<bool(const QUrl&)>& DesktopOpener::replacement()
{
    static std::function<bool(const QUrl&)> current;
    return current;
}

bool DesktopOpener::open(QWidget* parent, const QUrl& url)
{
    // An empty std::function throws when called, so it is tested first.
    const bool opened = replacement() ? replacement()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        tellFailure(parent, url);
    return opened;
}

void DesktopOpener::tellFailure(QWidget* parent, const QUrl& url)
{
    PromptService::instance().showWarning(parent, tr("Cannot Open"), failureText(url));
}

QString DesktopOpener::failureText(const QUrl& url)
{
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        // A missing path is not a directory, so it is reported as a file with its parent folder.
        if (info.isDir())
            return tr("No program on this computer opens the folder. Open it by hand:\n")
                   + QDir::toNativeSeparators(info.absoluteFilePath());
        return tr("No program on this computer opens \"%1\". It is in this folder:\n").arg(info.fileName())
               + QDir::toNativeSeparators(info.absolutePath());
    }
    return tr("No program on this computer opens the page. Open this address in a browser:\n")
           + url.toString(QUrl::FullyEncoded);
}

void DesktopOpener::setOpener(std::function<bool(const QUrl&)> opener)
{
    replacement() = std::move(opener);
}
