/*
 * Takes the program from process setup to the end of its event loop. prepare() has to come first,
 * because Qt reads the scaling attributes when the application object is created. run() then takes
 * the lock, builds the core and the window, and hands control to the eventLoop callback, whose
 * result it returns.
 */
#include "remote/ui/RemoteStartup.h"

#include "remote/core/RemoteControlCore.h"
#include "remote/ui/MainWindow.h"
#include "remote/ui/MessagePrompt.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLockFile>
#include <QStandardPaths>

namespace kelmremote {

void RemoteStartup::prepare()
{
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
}

QString RemoteStartup::lockPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // QLockFile doesn't create missing folders, so without this the first start for a user could
    // not take the lock.
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("Remote.lock"));
}

int RemoteStartup::run(QApplication& app, const std::function<int()>& eventLoop)
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, false);
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("consolas"), QStringLiteral("DejaVu Sans Mono"));

    // The lock is a local of run(), so it is held until the function returns, after the window and
    // the core are gone.
    QLockFile lock(lockPath());
    if (!lock.tryLock(10)) {
        qCritical("Kelmremote launch aborted: another instance is already running.");
        MessagePrompt::instance().warning(
            nullptr, QStringLiteral("Kelmremote Already Running"),
            QStringLiteral("An instance of Kelmremote is already active.\nOnly one instance is allowed."));
        return 0;
    }
    int result = 0;
    {
        // The window is given a pointer to the core, so the core is declared first and destroyed
        // last; the block ends both before run() returns.
        RemoteControlCore core;
        MainWindow window(&core);
        // The window's resources are registered now.
        app.setWindowIcon(QIcon(QStringLiteral(":/images/ZQXXX_Comm.png")));
        window.show();
        result = eventLoop();
    }
    return result;
}

} // namespace kelmremote
