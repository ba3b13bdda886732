#include "firmware/SshUpdateJob.h"

#include "core/SanitizeFileName.h"
#include "firmware/PrivateFile.h"
#include "protocol/ShellQuote.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

SshUpdateJob::SshUpdateJob(const QString& className, const QString& name, const QString& ipMaster, const QString& ipSlave,
                           const QString& resourcePath, const QString& somPackageName,
                           const QString& workingDir, SshToolRunner::Logging logging, QObject* parent)
    : ThreadedWorker(name, parent)
    , ipMaster(ipMaster)
    , ipSlave(ipSlave)
    , resourcePath(resourcePath)
    , somPackageName(somPackageName)
    , workingDir(workingDir)
    , runner(QStringLiteral("ErrorCodeString %1::sshRunCommand(const QByteArray&, const QByteArray&, int)")
                 .arg(className),
             logging)
    , logStyle(logging)
{
    runner.setSettings(FirmwareSettings::fromEnvironment());
}

SshUpdateJob::~SshUpdateJob() = default;

QString SshUpdateJob::defaultWorkingDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Temp");
}

void SshUpdateJob::_initialize()
{
    QTimer::singleShot(1, Qt::PreciseTimer, this, &SshUpdateJob::startUpdate);
    connect(this, &SshUpdateJob::updateComplete, this, &QObject::deleteLater);
    connect(this, &SshUpdateJob::updateError, this, &QObject::deleteLater);
}

void SshUpdateJob::startUpdate()
{
    if (logging()) {
        qInfo() << "[FWU] startUpdate()" << "ipMaster:" << ipMaster << "ipSlave:" << ipSlave
                << "resourcePath:" << resourcePath << "somPackageName:" << somPackageName
                << "workingDir:" << workingDir;
    }
    const ErrorCodeString result = updateStep();

    for (QProcess** session : {&masterSession, &slaveSession}) {
        if (*session) {
            (*session)->kill();
            (*session)->waitForFinished(3000);
            (*session)->deleteLater();
            *session = nullptr;
        }
    }
    removeTempFiles();

    if (result.errorCode != 0) {
        emit updateError(QStringLiteral("Error ") + QString::number(result.errorCode) + QStringLiteral(": ")
                         + result.errorString);
        return;
    }
    emit sendStatus(QStringLiteral("Update Finished"), QString(), 100);
    emit updateComplete();
}

ErrorCodeString SshUpdateJob::updateStep()
{
    masterSession = new QProcess(this);
    if (!ipSlave.isEmpty())
        slaveSession = new QProcess(this);

    status(QStringLiteral("Extracting local files"), 25);
    ErrorCodeString result = createTempFiles();
    if (!result.isOk())
        return result;

    status(QStringLiteral("Logging in to device"), 30);
    result = sshLogin(masterSession, ipMaster);
    if (!result.isOk())
        return result;
    if (slaveSession) {
        result = sshLogin(slaveSession, ipSlave);
        if (!result.isOk())
            return result;
    }

    const FirmwareTimeouts waits = runner.timeouts();
    status(QStringLiteral("Verifying connection"), 35);
    result = sshRunCommand("cd /tmp\n", prompt() + "/tmp", waits.verifyConnectionMs);
    if (logging()) {
        qInfo() << "[FWU] Using temp files:" << "PSFTP:" << psftpFile << "PLINK:" << plinkFile << "PPK:" << ppkFile
                << "TAR:" << tarFile << "SCRIPT:" << scriptFile;
    }
    if (!result.isOk())
        return result;

    status(QStringLiteral("Removing old package"), 40);
    result = sshRunCommand(removalCommand(), prompt(), waits.removeOldMs);
    if (!result.isOk())
        return result;

    status(QStringLiteral("Uploading new software"), 45);
    result = sftpUpload(ipMaster);
    if (!result.isOk())
        return result;
    if (!ipSlave.isEmpty()) {
        result = sftpUpload(ipSlave);
        if (!result.isOk())
            return result;
    }

    status(QStringLiteral("Extracting update files"), 50);
    result = sshRunCommand("tar -xf " + quotedArchive() + "\n", prompt(), waits.extractMs);
    if (!result.isOk())
        return result;

    // The prompt shows the unpacked folder only when the upload and the
    // extraction worked.
    status(QStringLiteral("Syncing files"), 55);
    result = sshRunCommand("rm -rf " + quotedArchive() + "; cd " + quotedPackage() + "; sync\n",
                           prompt() + "/tmp/" + somPackageName.toUtf8(), waits.syncMs);
    if (!result.isOk())
        return result;

    status(QStringLiteral("Running update script"), 60);
    result = sshRunCommand("chmod 755 update.bash; ./update.bash\n", prompt(), waits.updateScriptMs);
    if (logging()) {
        qInfo() << "[FWU] update script finished with status errorCode=" << result.errorCode
                << "errStr=" << result.errorString;
    }
    if (!result.isOk())
        return result;
    if (logging())
        qInfo() << "[FWU] Update script completed, starting cleanup";

    // The clean-up does not decide the result.
    status(QStringLiteral("Cleaning up session"), 65);
    sshRunCommand("cd /tmp\n", prompt(), waits.cleanupCdMs);
    sshRunCommand(removalCommand(), prompt(), waits.cleanupRemoveMs);

    return finishSteps();
}

ErrorCodeString SshUpdateJob::sshLogin(QProcess* session, const QString& ip)
{
    QString fingerprint;
    bool firstContact = false;
    ErrorCodeString result = runner.checkHostKey(ip, fingerprint, firstContact);
    if (!result.isOk())
        return result;
    if (firstContact)
        status(QStringLiteral("First contact with %1: recorded its host key %2").arg(ip, fingerprint), 30);
    result = runner.login(*session, ip);
    if (!result.isOk())
        return result;
    if (!firstContact)
        status(QStringLiteral("Host key of %1 verified: %2").arg(ip, fingerprint), 30);
    return result;
}

ErrorCodeString SshUpdateJob::sshRunCommand(const QByteArray& command, const QByteArray& token, int timeoutMs)
{
    return runner.runCommand(masterSession, slaveSession, command, token, timeoutMs);
}

ErrorCodeString SshUpdateJob::sftpUpload(const QString& ip)
{
    return runner.upload(ip, scriptFile);
}

void SshUpdateJob::removeTempFiles()
{
    if (logging())
        qInfo() << "[FWU] removeTempFiles() begin";
    // Only what the job staged; the tools and the key file stay as they are.
    const struct
    {
        const char* label;
        QString* path;
    } staged[] = {{"[FWU] removed TAR:", &tarFile},
                  {"[FWU] removed SCRIPT:", &scriptFile},
                  {"[FWU] removed password file:", &passwordFile}};
    for (const auto& file : staged) {
        if (file.path->isEmpty() || !QFileInfo::exists(*file.path))
            continue;
        const bool removed = QFile::remove(*file.path);
        if (logging() || !removed)
            qInfo() << file.label << removed;
    }
    if (logging())
        qInfo() << "[FWU] removeTempFiles() end";
}

ErrorCodeString SshUpdateJob::checkPackageName() const
{
    if (ShellQuote::isPlainFileName(somPackageName))
        return ErrorCodeString();
    return ErrorCodeString(101, QStringLiteral("Invalid firmware package name: ") + somPackageName);
}

ErrorCodeString SshUpdateJob::makeWorkingDir() const
{
    if (PrivateFile::makeFolder(workingDir))
        return ErrorCodeString();
    return ErrorCodeString(104, QStringLiteral("Failed to create '") + workingDir + QStringLiteral("'"));
}

QString SshUpdateJob::stampedName(const QString& prefix, const QString& suffix) const
{
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    return QDir(workingDir).filePath(sanitizeFileName(prefix + stamp + suffix));
}

ErrorCodeString SshUpdateJob::findTools()
{
    const FirmwareSettings& conf = runner.settings();
    psftpFile = conf.psftpPath();
    plinkFile = conf.plinkPath();
    runner.setTools(plinkFile, psftpFile);
    if (psftpFile.isEmpty()) {
        return ErrorCodeString(101, QStringLiteral("Failed to stage PSFTP -> psftp not found (install "
                                                   "putty-tools or set %1)")
                                        .arg(QLatin1String(FirmwareSettings::psftpVariable)));
    }
    if (plinkFile.isEmpty()) {
        return ErrorCodeString(101, QStringLiteral("Failed to stage PLINK -> plink not found (install "
                                                   "putty-tools or set %1)")
                                        .arg(QLatin1String(FirmwareSettings::plinkVariable)));
    }
    return ErrorCodeString();
}

ErrorCodeString SshUpdateJob::stagePackage()
{
    const QString source = runner.settings().packageFile(resourcePath);
    tarFile = stampedName(somPackageName + QLatin1Char('-'), QStringLiteral(".tar.gz"));
    QFile in(source);
    if (!QFileInfo(source).isFile())
        return ErrorCodeString(101, QStringLiteral("Firmware resource missing: ") + source);
    const ErrorCodeString failed(101, QStringLiteral("Failed to stage TAR -> ") + tarFile);
    if (!in.open(QIODevice::ReadOnly))
        return failed;
    QFile out;
    if (!PrivateFile::create(out, tarFile)) {
        // Not ours: leave whatever is there.
        tarFile.clear();
        return failed;
    }
    bool ok = true;
    QByteArray block;
    while (ok && !(block = in.read(64 * 1024)).isEmpty())
        ok = out.write(block) == block.size();
    ok = ok && in.error() == QFileDevice::NoError && out.flush();
    out.close();
    return ok ? ErrorCodeString() : failed;
}

ErrorCodeString SshUpdateJob::writeUploadScript()
{
    scriptFile = stampedName(QStringLiteral("uploadScript-"), QStringLiteral(".src"));
    const QByteArray remote = "/tmp/" + somPackageName.toUtf8() + ".tar.gz";
    const QByteArray script = "del " + remote + "\n" + "put \"" + tarFile.toUtf8() + "\" " + remote;
    if (!PrivateFile::write(scriptFile, script)) {
        const QString name = scriptFile;
        scriptFile.clear();
        return ErrorCodeString(101, QStringLiteral("Failed to open uploadScript at ") + name);
    }
    if (logging())
        qInfo() << "[FWU] wrote upload script:" << scriptFile;
    return ErrorCodeString();
}

QByteArray SshUpdateJob::quotedPackage() const
{
    return ShellQuote::quote(somPackageName).toUtf8();
}

QByteArray SshUpdateJob::quotedArchive() const
{
    return ShellQuote::quote(somPackageName + QStringLiteral(".tar.gz")).toUtf8();
}

QByteArray SshUpdateJob::removalCommand() const
{
    const QByteArray folder = quotedPackage();
    const QByteArray archive = quotedArchive();
    return "if [[ -d " + folder + " ]]; then rm -rf " + folder + "; fi; if [[ -f " + archive
           + " ]]; then rm -rf " + archive + "; fi\n";
}
