#include "firmware/FirmwareUpdater_VorelSsh.h"

#include "firmware/PrivateFile.h"

FirmwareUpdater_VorelSsh::FirmwareUpdater_VorelSsh(const QString& ip, QObject* parent)
    : SshUpdateJob(QStringLiteral("FirmwareUpdater_VorelSsh"), QStringLiteral("FirmwareUpdater_VorelSsh"), ip,
                   QString(), packageResource(), packageName(), defaultWorkingDir(),
                   SshToolRunner::Logging::CommandsOnly, parent)
{
    FirmwareTimeouts waits = timeouts();
    waits.updateScriptMs = updateScriptTimeoutMs;
    setTimeouts(waits);
}

ErrorCodeString FirmwareUpdater_VorelSsh::createTempFiles()
{
    ErrorCodeString result = makeWorkingDir();
    if (result.isOk())
        result = checkPackageName();
    if (!result.isOk())
        return result;
    // A tool that is missing shows as a login or upload failure.
    findTools();

    const QString password = runner.settings().password;
    const QString setting = QLatin1String(FirmwareSettings::passwordVariable);
    if (password.isEmpty())
        return ErrorCodeString(101, QStringLiteral("The SSH password is not set (%1)").arg(setting));
    if (password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')))
        return ErrorCodeString(101, QStringLiteral("The SSH password (%1) holds a line break").arg(setting));
    passwordFile = stampedName(QStringLiteral("pw-"), QString());
    if (!PrivateFile::write(passwordFile, password.toUtf8())) {
        const QString name = passwordFile;
        passwordFile.clear();
        return ErrorCodeString(101, QStringLiteral("Failed to stage the password file -> ") + name);
    }
    runner.setAuthentication({QStringLiteral("-pwfile"), passwordFile});

    result = stagePackage();
    if (result.isOk())
        result = writeUploadScript();
    return result;
}

ErrorCodeString FirmwareUpdater_VorelSsh::finishSteps()
{
    const FirmwareTimeouts waits = runner.timeouts();
    status(QStringLiteral("Restarting listener"), 70);
    ErrorCodeString result = sshRunCommand("/opt/bin/powerButton.bash &\n", prompt(), waits.listenerMs);
    if (!result.isOk())
        return result;
    status(QStringLiteral("Restarting listener"), 70);
    result = sshRunCommand("/opt/bin/watchdog.bash &\n", prompt(), waits.listenerMs);
    if (!result.isOk())
        return result;
    status(QStringLiteral("Update Complete"), 75);
    return sshRunCommand("exit\n", "logout", waits.logoutMs);
}
