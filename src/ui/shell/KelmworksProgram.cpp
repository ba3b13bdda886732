#include "ui/shell/KelmworksProgram.h"

#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "core/DataFolderPath.h"
#include "core/MessageLogger.h"
#include "database/DatabaseHandle.h"
#include "database/sqlite/SqliteConnection.h"
#include "instruments/types/Version.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/SingleInstanceLock.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

void KelmworksProgram::prepareProcess()
{
    SqliteConnection::prepareLibrary();
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

int KelmworksProgram::run(QApplication& app)
{
    FontSubstitutions::install();
    // Before anything is made there: a path that does not read back to its
    // bytes names another folder than the user's, and one too long for
    // SQLite cannot hold the database.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString unusable = DataFolderPath::problem();
    if (unusable.isEmpty())
        unusable = DatabaseHandle::folderPathProblem(appData);
    if (!unusable.isEmpty()) {
        qCritical().noquote() << unusable;
        PromptService::instance().showWarning(nullptr, QStringLiteral("KELM"), unusable);
        return 1;
    }
    QDir().mkpath(appData);

    SingleInstanceLock lock(appData);
    if (!lock.tryTake(10) && lock.folderRefused()) {
        // No other instance: the folder the program keeps everything in
        // cannot be used.
        qCritical().noquote() << lock.refusal();
        PromptService::instance().showWarning(nullptr, QStringLiteral("KELM"), lock.refusal());
        return 1;
    }
    if (!lock.held()) {
        qCritical().noquote() << "Another instance is already running!";
        PromptService::instance().showWarning(nullptr, QStringLiteral("KELM"),
                                              QObject::tr("Another instance of KELM is already running!"));
        return 0;
    }

    registerKelmCoreMetaTypes();
    QThread::currentThread()->setObjectName(QStringLiteral("KELM"));
    MessageLogger::init(QDir(appData).filePath(QStringLiteral("Logs/")), MessageLogger::DefaultMaxFileBytes,
                        MessageLogger::DefaultMaxDirBytes);
    qInfo() << "KELM Version" << programVersion().toString();
    qInfo().noquote() << "Log file:" << MessageLogger::currentFilePath();

    QPointer<u_MainWindow> window = u_MainWindow::instance();
    KelmCore* core = KelmCore::instance();
    wireCoreToMainWindow(core, window.data());
    // The core's initialisation error is set before it reports itself
    // initialised and stays as it is.
    QObject::connect(core, &ThreadedWorker::initialized, window,
                     [core, window]() { window->initializeAfter(core->initializationError()); });

    // The window hands the core over for deletion in the core's own thread
    // and goes on once it is queued there; the end of the run waits for that
    // thread. The thread's own quit would need this thread's event loop,
    // which has ended by then, so the core's destruction quits it directly.
    QPointer<QThread> coreThread;
    bool handedOver = false;
    QObject::connect(window, &u_MainWindow::aboutToClose, window, [&coreThread, &handedOver, core]() {
        QThread* thread = core->thread();
        // A core not started yet is deleted at the end of the run.
        if (handedOver || thread == QThread::currentThread())
            return;
        handedOver = true;
        coreThread = thread;
        QObject::connect(core, &QObject::destroyed, thread, [thread]() { thread->quit(); }, Qt::DirectConnection);
        QMetaObject::invokeMethod(core, &QObject::deleteLater, Qt::BlockingQueuedConnection);
    });
    // The window's close ends the run, whatever boxes are still open: a box
    // of its own would otherwise keep the program (and its lock) alive.
    QObject::connect(window, &u_MainWindow::aboutToClose, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QTimer::singleShot(30, Qt::PreciseTimer, core, &ThreadedWorker::startWorkerNonBlocking);

    const int code = app.exec();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible())
            w->hide();
    }

    // The core writes the preferences and removes its temporary folder when
    // it is deleted. A close confirmed while an instrument was busy, or a
    // rejected login, leaves it alive: it is shut down here all the same.
    if (!handedOver) {
        if (!KelmCore::shutDownAndWait(core, shutDownWaitMs))
            qWarning().noquote() << "The core did not shut down in time";
    } else if (coreThread && !coreThread->wait(shutDownWaitMs)) {
        qWarning().noquote() << "The core did not shut down in time";
    }
    delete window.data();
    qInfo() << "Closed with error code: " << code;
    MessageLogger::close();
    return code;
}
