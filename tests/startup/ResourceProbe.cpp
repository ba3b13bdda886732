/*
 * Queues steps that wait until the program is up and then look up the listed resource paths from
 * within its own process. start() only fills and starts the runner; the steps' actions run later
 * from the event loop. The lookup is queued last because a library's resources can be found only
 * once it is loaded. Results go into the shared verdict, and the end of the script, passed or
 * failed, starts the closer.
 */
#include "ResourceProbe.h"

#include "ProcessTable.h"
#include "UiLookup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMainWindow>
#include <QPluginLoader>

namespace {

// Both loadPlugins() and the step that checks the process map walk this list, so a library named
// here is loaded and waited for alike.
const char* const pluginFiles[] = {"libPellory.so", "libTarnwick.so"};

QString programFile(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

bool mainWindowShown()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (const QWidget* w : windows) {
        if (w->isVisible() && qobject_cast<const QMainWindow*>(w))
            return true;
    }
    return false;
}

} // namespace

// The verdict comes first among the members because the popup answerer and the runner are built
// with it.
ResourceProbe::ResourceProbe(const QString& listPath, const QString& reportPath, QObject* parent)
    : QObject(parent)
    , verdict(reportPath)
    , popups(verdict)
    , runner(verdict, popups, this)
    , closer(this)
    , listPath(listPath)
    , mainProgram(QFileInfo(QCoreApplication::applicationFilePath()).fileName() == QLatin1String("Kelmworks"))
{
    connect(&runner, &ScriptRunner::finished, &closer, &ProgramCloser::start);
}

void ResourceProbe::start()
{
    if (mainProgram) {
        // The offscreen screen is below the supported size: one warning.
        runner.add({QStringLiteral("login window shown"), nullptr,
                    [](QString& waitingFor) {
                        waitingFor = QStringLiteral("the login window");
                        return UiLookup::window(QStringLiteral("u_Login")) != nullptr;
                    },
                    20000, {QStringLiteral("^Unsupported Screen Resolution: ")}});
        // While a library is missing from the process map this step cannot end, so a failed load
        // leads to the deadline and the paths are not looked up.
        runner.add({QStringLiteral("export plug-ins loaded"), [this]() { loadPlugins(); },
                    [](QString& waitingFor) {
                        QStringList absent;
                        for (const char* file : pluginFiles) {
                            if (!ProcessTable::selfMaps(programFile(file)))
                                absent << QString::fromLatin1(file);
                        }
                        waitingFor = QStringLiteral("libraries mapped; absent: ") + absent.join(QLatin1Char(' '));
                        return absent.isEmpty();
                    },
                    5000, {}});
    } else {
        runner.add({QStringLiteral("main window shown"), nullptr,
                    [](QString& waitingFor) {
                        waitingFor = QStringLiteral("a main window on screen");
                        return mainWindowShown();
                    },
                    20000, {}});
    }
    // The condition can simply be true: the runner does not ask it before the action has been
    // called, and checkPaths() runs no event loop, so it has returned by the next poll.
    runner.add({QStringLiteral("resource paths looked up"), [this]() { checkPaths(); },
                [](QString&) { return true; }, 5000, {}});
    runner.start();
}

void ResourceProbe::loadPlugins()
{
    // As the plug-in hosts do: the library stays loaded, with its resources.
    for (const char* file : pluginFiles) {
        QPluginLoader loader(programFile(file));
        if (!loader.load())
            verdict.fail(QStringLiteral("cannot load %1: %2").arg(loader.fileName(), loader.errorString()));
    }
}

void ResourceProbe::checkPaths()
{
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The script still goes on to its end here, but "checked" and "missing" are left unset.
        verdict.fail(QStringLiteral("cannot read the path list %1").arg(listPath));
        return;
    }
    QJsonArray missing;
    int checked = 0;
    const QStringList paths = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& path : paths) {
        ++checked;
        if (!QFileInfo::exists(path))
            missing.append(path);
    }
    // Unresolved paths are reported as data and do not call fail(). A path listed twice counts
    // twice.
    verdict.setValue(QStringLiteral("checked"), checked);
    verdict.setValue(QStringLiteral("missing"), missing);
}
