#pragma once

#include "core/ErrorCodeString.h"
#include "firmware/FirmwareSettings.h"
#include "firmware/FirmwareTimeouts.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class QProcess;

// The SSH side of the update jobs: plink shell sessions, the command runner
// and psftp uploads. Host keys are checked against the known-hosts file:
// the first contact records the key the host shows (nothing is ever
// accepted by answering a prompt), later connections accept only the
// recorded key. All waits are blocking waits on the child processes in
// passes of 10 ms; a runner is used only in its job's thread.
class SshToolRunner
{
public:
    enum class Logging { Full, CommandsOnly };

    // `commandLogContext` begins every log line of runCommand.
    SshToolRunner(const QString& commandLogContext, Logging logging);

    void setSettings(const FirmwareSettings& settings) { conf = settings; }
    const FirmwareSettings& settings() const { return conf; }
    void setTimeouts(const FirmwareTimeouts& timeouts) { waits = timeouts; }
    const FirmwareTimeouts& timeouts() const { return waits; }
    void setSerial(const QString& serial) { instrumentSerial = serial; }
    void setTools(const QString& plink, const QString& psftp);
    // "-i" and the key file, or "-pwfile" and the password file.
    void setAuthentication(const QStringList& arguments) { authArguments = arguments; }

    QByteArray rootPrompt() const { return conf.rootPrompt().toUtf8(); }

    // The host key that connections to `ip` accept: the recorded one, or at
    // first contact the one the host shows, which is then recorded.
    ErrorCodeString checkHostKey(const QString& ip, QString& fingerprint, bool& firstContact);

    // Starts plink in `session` (after checkHostKey for `ip`) and waits for
    // the root shell prompt. 500 when plink does not start, 502 otherwise.
    ErrorCodeString login(QProcess& session, const QString& ip);

    // Writes `command` to every session and waits until each shows `token`.
    ErrorCodeString runCommand(QProcess* master, QProcess* slave, const QByteArray& command,
                               const QByteArray& token, int timeoutMs);

    // Runs psftp on the batch script against `ip` (after checkHostKey).
    ErrorCodeString upload(const QString& ip, const QString& scriptPath);

private:
    QStringList connectionArguments(const QString& fingerprint) const;
    QString userAt(const QString& ip) const { return conf.sshUser + QLatin1Char('@') + ip; }
    ErrorCodeString probeHostKey(const QString& ip, QString& fingerprint) const;
    ErrorCodeString loginFailure(QProcess& session, const QString& ip, const QString& reason);
    bool full() const { return logging == Logging::Full; }

    QString context;
    Logging logging;
    FirmwareSettings conf;
    FirmwareTimeouts waits;
    QString instrumentSerial;
    QString plinkProgram;
    QString psftpProgram;
    QStringList authArguments;
    QHash<QString, QString> acceptedKeys;
};
