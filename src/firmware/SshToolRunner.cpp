#include "firmware/SshToolRunner.h"

#include "firmware/FirmwareKnownHosts.h"
#include "firmware/HostKeyFingerprint.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QProcess>

namespace {

constexpr int passMs = 10;

const QString sshFailure = QStringLiteral("Unable to connect via SSH: ");

// A buffer as text, cut at its first NUL byte.
QString textOf(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// plink's verbose output is long: its fatal lines say what went wrong.
QString fatalLines(const QByteArray& output)
{
    QStringList fatal;
    for (const QString& line : textOf(output).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("FATAL ERROR")))
            fatal.append(line.trimmed());
    }
    return fatal.isEmpty() ? textOf(output).trimmed() : fatal.join(QLatin1Char('\n'));
}

QString startFailure(QProcess& process)
{
    const QString error = textOf(process.readAllStandardError());
    return error.isEmpty() ? process.errorString() : error;
}

} // namespace

SshToolRunner::SshToolRunner(const QString& commandLogContext, Logging logging)
    : context(commandLogContext)
    , logging(logging)
{
}

void SshToolRunner::setTools(const QString& plink, const QString& psftp)
{
    plinkProgram = plink;
    psftpProgram = psftp;
}

QStringList SshToolRunner::connectionArguments(const QString& fingerprint) const
{
    QStringList arguments{QStringLiteral("-batch"), QStringLiteral("-hostkey"), fingerprint,
                          QStringLiteral("-P"), QString::number(conf.sshPort)};
    arguments += authArguments;
    return arguments;
}

ErrorCodeString SshToolRunner::probeHostKey(const QString& ip, QString& fingerprint) const
{
    // Accepting only a key that cannot exist makes plink print the host's
    // key and give up before it authenticates.
    const QStringList arguments{QStringLiteral("-v"), QStringLiteral("-batch"), QStringLiteral("-noagent"),
                                QStringLiteral("-hostkey"), HostKeyFingerprint::neverMatching(),
                                QStringLiteral("-P"), QString::number(conf.sshPort), userAt(ip),
                                QStringLiteral("exit")};
    QProcess probe;
    probe.start(plinkProgram, arguments);
    if (!probe.waitForStarted(waits.toolStartMs))
        return ErrorCodeString(500, sshFailure + startFailure(probe));
    probe.closeWriteChannel();
    if (!probe.waitForFinished(waits.toolStartMs)) {
        probe.kill();
        probe.waitForFinished(1000);
    }
    const QByteArray output = probe.readAllStandardError();
    fingerprint = HostKeyFingerprint::fromPlinkOutput(output);
    if (fingerprint.isEmpty())
        return ErrorCodeString(502, sshFailure + fatalLines(output));
    return ErrorCodeString();
}

ErrorCodeString SshToolRunner::checkHostKey(const QString& ip, QString& fingerprint, bool& firstContact)
{
    FirmwareKnownHosts knownHosts(conf.knownHostsFile);
    fingerprint = knownHosts.fingerprint(ip, instrumentSerial);
    firstContact = fingerprint.isEmpty();
    if (firstContact) {
        const ErrorCodeString probed = probeHostKey(ip, fingerprint);
        if (!probed.isOk())
            return probed;
        const ErrorCodeString recorded = knownHosts.record(ip, instrumentSerial, fingerprint);
        if (!recorded.isOk())
            return ErrorCodeString(502, sshFailure + recorded.errorString);
        if (full())
            qInfo() << "[FWU][SSH] first contact with" << ip << "recorded host key" << fingerprint;
    }
    acceptedKeys.insert(ip, fingerprint);
    return ErrorCodeString();
}

ErrorCodeString SshToolRunner::login(QProcess& session, const QString& ip)
{
    const QString fingerprint = acceptedKeys.value(ip);
    if (fingerprint.isEmpty())
        return ErrorCodeString(502, sshFailure + QStringLiteral("no host key for ") + ip);
    const QStringList arguments = connectionArguments(fingerprint) << userAt(ip);
    if (full())
        qInfo() << "[FWU][SSH] Launch plink:" << plinkProgram << "args:" << arguments;

    session.setProcessChannelMode(QProcess::SeparateChannels);
    session.start(plinkProgram, arguments, QIODevice::ReadWrite);
    if (!session.waitForStarted(waits.toolStartMs))
        return ErrorCodeString(500, sshFailure + startFailure(session));

    const QByteArray prompt = rootPrompt();
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    bool seen = false;
    do {
        session.waitForReadyRead(passMs);
        output += session.readAllStandardOutput();
        if (output.contains(prompt)) {
            seen = true;
            break;
        }
        if (session.state() == QProcess::NotRunning)
            break;
    } while (timer.elapsed() < waits.loginPromptMs);

    if (seen) {
        if (full())
            qInfo() << "[FWU][SSH] login prompt detected for" << ip;
        return ErrorCodeString();
    }
    const QByteArray error = session.readAllStandardError();
    if (full())
        qWarning() << "[FWU][SSH] timed out waiting for prompt; stderr:" << error.left(512);
    return loginFailure(session, ip, textOf(error));
}

ErrorCodeString SshToolRunner::loginFailure(QProcess& session, const QString& ip, const QString& reason)
{
    // plink ended on its own: tell a changed host key from other failures.
    if (session.state() == QProcess::NotRunning) {
        const QString accepted = acceptedKeys.value(ip);
        QString offered;
        if (probeHostKey(ip, offered).isOk() && offered != accepted) {
            return ErrorCodeString(
                502, sshFailure
                         + QStringLiteral("the host key of %1 has changed (recorded %2, offered %3). "
                                          "The connection was refused. If the instrument was "
                                          "replaced or reinstalled, remove its entry from %4.")
                               .arg(ip, accepted, offered, conf.knownHostsFile));
        }
    }
    return ErrorCodeString(502, sshFailure + reason);
}

ErrorCodeString SshToolRunner::runCommand(QProcess* master, QProcess* slave, const QByteArray& command,
                                          const QByteArray& token, int timeoutMs)
{
    master->write(command);
    if (slave)
        slave->write(command);
    bool masterMatched = false;
    bool slaveMatched = slave == nullptr;
    QByteArray masterOutput;
    QByteArray slaveOutput;
    qInfo().noquote() << context << "Writing:" << command;

    QElapsedTimer timer;
    timer.start();
    for (;;) {
        master->waitForReadyRead(passMs);
        masterOutput += master->readAllStandardOutput();
        if (!masterMatched && masterOutput.contains(token)) {
            qInfo().noquote() << context << "Response: " << masterOutput;
            masterMatched = true;
        }
        if (slave) {
            slave->waitForReadyRead(passMs);
            slaveOutput += slave->readAllStandardOutput();
            if (!slaveMatched && slaveOutput.contains(token)) {
                if (full())
                    qInfo().noquote() << context << "[slave] matched token";
                slaveMatched = true;
            }
        }
        if (masterMatched && slaveMatched) {
            if (full())
                qInfo().noquote() << context << "Both sessions matched token in" << timer.elapsed() << "ms";
            return ErrorCodeString();
        }
        // A session that has ended shows nothing more.
        const bool masterGone = !masterMatched && master->state() == QProcess::NotRunning;
        const bool slaveGone = !slaveMatched && slave->state() == QProcess::NotRunning;
        if (masterGone || slaveGone || timer.elapsed() >= timeoutMs)
            break;
    }

    QString text = QStringLiteral("M: ") + textOf(masterOutput);
    if (slave)
        text += QStringLiteral("\nS: ") + textOf(slaveOutput);
    if (full()) {
        qWarning().noquote() << context << "TIMEOUT after" << timeoutMs << "ms"
                             << "masterBytes:" << masterOutput.size() << "slaveBytes:" << slaveOutput.size();
    }
    return ErrorCodeString(502, text);
}

ErrorCodeString SshToolRunner::upload(const QString& ip, const QString& scriptPath)
{
    const QString fingerprint = acceptedKeys.value(ip);
    if (fingerprint.isEmpty())
        return ErrorCodeString(1, QStringLiteral("File upload failed to start: no host key for ") + ip);
    const QStringList arguments = connectionArguments(fingerprint)
                                  << userAt(ip) << QStringLiteral("-be") << QStringLiteral("-b") << scriptPath;
    if (full())
        qInfo() << "[FWU][SFTP] psftp:" << psftpProgram << "args:" << arguments << "script:" << scriptPath;

    QProcess psftp;
    QElapsedTimer total;
    total.start();
    psftp.start(psftpProgram, arguments, QIODevice::ReadWrite);
    psftp.closeWriteChannel();
    QElapsedTimer wait;
    wait.start();
    const bool finished = psftp.waitForFinished(waits.uploadMs);
    if (full()) {
        qInfo() << "[FWU][SFTP] finished:" << finished << "exitCode:" << psftp.exitCode()
                << "elapsed(ms):" << total.elapsed();
    }
    if (!finished) {
        psftp.kill();
        psftp.waitForFinished(1000);
        if (full())
            qWarning() << "[FWU][SFTP] File upload failed to finish";
        return ErrorCodeString(1, QStringLiteral("File upload failed to finish"));
    }
    const bool crashed = psftp.exitStatus() == QProcess::CrashExit;
    if (psftp.exitCode() != 0 || crashed) {
        const QString error = textOf(psftp.readAllStandardError());
        if (full())
            qWarning() << "[FWU][SFTP] stderr(len):" << error.size();
        return ErrorCodeString(psftp.exitCode() != 0 ? psftp.exitCode() : 1, error);
    }
    if (wait.elapsed() < 1) {
        if (full())
            qWarning() << "[FWU][SFTP] File upload failed to start (elapsed < 1ms)";
        return ErrorCodeString(1, QStringLiteral("File upload failed to start"));
    }
    return ErrorCodeString();
}
