#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One run of a built program as a child process, in private per-user
// folders (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR) under a temporary folder, on the offscreen platform and
// without the session's display or message bus.
class ProgramRun
{
public:
    ProgramRun();

    bool isValid() const { return folder.isValid(); }
    QString variable(const QString& name) const { return environment.value(name); }
    // A file of the run's own folder (outside the home).
    QString file(const QString& name) const;
    void setVariable(const QString& name, const QString& value);

    // Starts the program and waits until it ends; at the deadline it is
    // killed. False when it could not be started.
    bool run(const QString& program, int deadlineMs);

    bool timedOut = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString startError;
    QByteArray standardOutput;
    QByteArray standardError;

private:
    QTemporaryDir folder;
    QProcessEnvironment environment;
};
