#include "firmware/FirmwareSettings.h"

#include "core/SanitizeFileName.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString environment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

} // namespace

FirmwareSettings FirmwareSettings::fromEnvironment()
{
    FirmwareSettings s;
    s.plinkProgram = environment(plinkVariable);
    s.psftpProgram = environment(psftpVariable);
    s.keyFile = environment(keyFileVariable);
    const QString user = environment(userVariable);
    if (!user.isEmpty())
        s.sshUser = user;
    const QString port = environment(portVariable);
    if (!port.isEmpty()) {
        bool ok = false;
        const uint value = port.toUInt(&ok);
        if (ok && value > 0 && value <= 65535)
            s.sshPort = static_cast<quint16>(value);
        else
            qWarning() << Q_FUNC_INFO << portVariable << "is not a port number; using" << s.sshPort;
    }
    const QString host = environment(promptHostVariable);
    if (!host.isEmpty())
        s.promptHost = host;
    s.packageFolder = environment(packageFolderVariable);
    if (s.packageFolder.isEmpty())
        s.packageFolder = defaultPackageFolder();
    s.knownHostsFile = environment(knownHostsVariable);
    if (s.knownHostsFile.isEmpty())
        s.knownHostsFile = defaultKnownHostsFile();
    s.password = environment(passwordVariable);
    return s;
}

QString FirmwareSettings::defaultPackageFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("firmware"));
}

QString FirmwareSettings::defaultKnownHostsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("firmware_known_hosts"));
}

QString FirmwareSettings::findTool(const QString& configured, const QString& name)
{
    const QString wanted = configured.isEmpty() ? name : configured;
    if (wanted.contains(QLatin1Char('/'))) {
        const QFileInfo info(wanted);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    const QString beside =
        QStandardPaths::findExecutable(wanted, {QCoreApplication::applicationDirPath()});
    return beside.isEmpty() ? QStandardPaths::findExecutable(wanted) : beside;
}

QString FirmwareSettings::rootPrompt() const
{
    return sshUser + QLatin1Char('@') + promptHost + QLatin1Char(':');
}

QString FirmwareSettings::packageFile(const QString& resourcePath) const
{
    const QString name = resourcePath.section(QLatin1Char('/'), -1);
    return QDir(packageFolder).filePath(sanitizeFileName(name));
}
