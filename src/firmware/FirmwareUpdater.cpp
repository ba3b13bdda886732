#include "firmware/FirmwareUpdater.h"

#include <QDebug>
#include <QFile>

FirmwareUpdater::FirmwareUpdater(const QString& ipMaster, const QString& ipSlave, const QString& resourcePath,
                                 const QString& somPackageName, const QString& workingDir, QObject* parent)
    : SshUpdateJob(QStringLiteral("FirmwareUpdater"), QStringLiteral("FirmwareUpdater-") + ipMaster, ipMaster,
                   ipSlave, resourcePath, somPackageName, workingDir, SshToolRunner::Logging::Full, parent)
{
}

ErrorCodeString FirmwareUpdater::createTempFiles()
{
    qInfo() << "[FWU] createTempFiles() begin" << "workdir:" << workingDir;
    ErrorCodeString result = checkPackageName();
    if (result.isOk())
        result = makeWorkingDir();
    if (result.isOk())
        result = findTools();
    if (!result.isOk())
        return result;

    // The installation's key is used where it is, never copied.
    ppkFile = runner.settings().keyFile;
    if (ppkFile.isEmpty()) {
        return ErrorCodeString(101, QStringLiteral("Failed to stage PPK -> no SSH key file set (%1)")
                                        .arg(QLatin1String(FirmwareSettings::keyFileVariable)));
    }
    QFile key(ppkFile);
    if (!key.open(QIODevice::ReadOnly))
        return ErrorCodeString(101, QStringLiteral("Failed to stage PPK -> ") + ppkFile + QStringLiteral(" cannot be read"));
    key.close();
    runner.setAuthentication({QStringLiteral("-i"), ppkFile});

    result = stagePackage();
    if (result.isOk())
        result = writeUploadScript();
    return result;
}

ErrorCodeString FirmwareUpdater::finishSteps()
{
    status(QStringLiteral("Update Complete"), 70);
    const ErrorCodeString result = sshRunCommand("exit\n", "logout", runner.timeouts().logoutMs);
    if (result.isOk())
        qInfo() << "[FWU] updateStep() complete";
    return result;
}
