/*
 * Prepares an isolated environment, runs one program in it and keeps the outcome in the public
 * fields. The constructor sets up folders and variables; setVariable() calls have to come before
 * run(), which hands the environment to the process. The exit and output fields describe a run
 * only after run() has returned true.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

ProgramRun::ProgramRun()
    : folder(QDir(QDir::tempPath()).filePath(QStringLiteral("kelm-startup-XXXXXX")))
    , environment(QProcessEnvironment::systemEnvironment())
{
    // Removed from the copied environment so the child does not pick up the caller's desktop
    // session or plugin settings.
    const char* const sessionVariables[] = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
                                            "SESSION_MANAGER", "QT_QPA_GENERIC_PLUGINS", "QT_PLUGIN_PATH"};
    for (const char* name : sessionVariables)
        environment.remove(QString::fromLatin1(name));
    const struct
    {
        const char* name;
        const char* sub;
    } folders[] = {
        {"HOME", "home"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& f : folders) {
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(f.sub));
        QDir().mkpath(path);
        // Access for the owner alone is what the XDG specification asks of XDG_RUNTIME_DIR; the
        // other folders get the same.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(f.name), path);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt's messages go to standard error, never to the journal.
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Five printable characters, as an installation sets them.
    environment.insert(QStringLiteral("KELM_HANDSHAKE_SUFFIX"), QStringLiteral("Tst01"));
}

QString ProgramRun::file(const QString& name) const
{
    return QDir(folder.path()).filePath(name);
}

void ProgramRun::setVariable(const QString& name, const QString& value)
{
    environment.insert(name, value);
}

bool ProgramRun::run(const QString& program, int deadlineMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(variable(QStringLiteral("HOME")));
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    if (!process.waitForStarted(10000)) {
        startError = process.errorString();
        return false;
    }
    timedOut = !process.waitForFinished(deadlineMs);
    if (timedOut) {
        // kill() only sends the signal; the second wait lets the process end before its status and
        // output are read. Such a run reports CrashExit, so look at timedOut before blaming the
        // program for a crash.
        process.kill();
        process.waitForFinished(5000);
    }
    elapsedMs = clock.elapsed();
    exitStatus = process.exitStatus();
    exitCode = process.exitCode();
    standardOutput = process.readAllStandardOutput();
    standardError = process.readAllStandardError();
    return true;
}
