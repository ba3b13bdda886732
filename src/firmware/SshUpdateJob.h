#pragma once

#include "core/ErrorCodeString.h"
#include "core/ThreadedWorker.h"
#include "firmware/FirmwareSettings.h"
#include "firmware/FirmwareTimeouts.h"
#include "firmware/SshToolRunner.h"

#include <QByteArray>
#include <QString>

class QProcess;

// The firmware update job over SSH that both SSH updaters run, in a thread
// of its own: stage the package and the upload script, log in to the master
// board (and the slave board of a two-board unit) with plink, remove an old
// package, upload the new one with psftp, unpack it, run its update.bash,
// clean up and log out. Ends with exactly one of updateComplete or
// updateError, then deletes itself. Staged files are private (0600) and
// removed after every job.
class SshUpdateJob : public ThreadedWorker
{
    Q_OBJECT

public:
    ~SshUpdateJob() override;

    // The per-user application-data folder + "/Temp".
    static QString defaultWorkingDir();

    // Before startWorker. The settings default to the environment's.
    void setSettings(const FirmwareSettings& settings) { runner.setSettings(settings); }
    FirmwareSettings settings() const { return runner.settings(); }
    void setTimeouts(const FirmwareTimeouts& timeouts) { runner.setTimeouts(timeouts); }
    FirmwareTimeouts timeouts() const { return runner.timeouts(); }
    // The instrument's serial: host keys are recorded per address and serial.
    void setSerial(const QString& serial) { runner.setSerial(serial); }

signals:
    void updateComplete();
    void updateError(QString errStr);
    void sendStatus(QString from, QString msg, int percent);

public slots:
    void startUpdate();

protected:
    // `className` names the updater in the command runner's log lines.
    SshUpdateJob(const QString& className, const QString& name, const QString& ipMaster, const QString& ipSlave,
                 const QString& resourcePath, const QString& somPackageName, const QString& workingDir,
                 SshToolRunner::Logging logging, QObject* parent);

    void _initialize() override;

    virtual ErrorCodeString createTempFiles() = 0;
    // The steps after the clean-up of the session.
    virtual ErrorCodeString finishSteps() = 0;

    ErrorCodeString sshLogin(QProcess* session, const QString& ip);
    ErrorCodeString sshRunCommand(const QByteArray& command, const QByteArray& token, int timeoutMs);
    ErrorCodeString sftpUpload(const QString& ip);
    void removeTempFiles();
    ErrorCodeString updateStep();

    // Staging helpers.
    ErrorCodeString checkPackageName() const;
    ErrorCodeString makeWorkingDir() const;
    // workingDir/<prefix><stamp><suffix>, the stamp read anew.
    QString stampedName(const QString& prefix, const QString& suffix) const;
    ErrorCodeString findTools();
    ErrorCodeString stagePackage();
    ErrorCodeString writeUploadScript();

    void status(const QString& msg, int percent) { emit sendStatus(QStringLiteral("Updating"), msg, percent); }
    bool logging() const { return logStyle == SshToolRunner::Logging::Full; }
    QByteArray prompt() const { return runner.rootPrompt(); }
    // The package's name and archive as quoted shell operands.
    QByteArray quotedPackage() const;
    QByteArray quotedArchive() const;
    QByteArray removalCommand() const;

    QString ipMaster;
    QString ipSlave;
    QString resourcePath;
    QString somPackageName;
    QString workingDir;
    QString psftpFile;    // found on PATH or through the settings
    QString plinkFile;    // found on PATH or through the settings
    QString tarFile;      // staged copy of the package
    QString ppkFile;      // the installation's key file, used in place
    QString scriptFile;   // staged upload script
    QString passwordFile; // staged password file of the password updater
    QProcess* masterSession = nullptr;
    QProcess* slaveSession = nullptr;
    SshToolRunner runner;

private:
    SshToolRunner::Logging logStyle;
};
