#include "firmware/FirmwareUpdater_JsonLinux.h"

#include "core/SanitizeFileName.h"
#include "protocol/JsonUnit.h"
#include "protocol/ShellQuote.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int commandTimeoutMs = 3000;
constexpr int extractTimeoutMs = 15000;
constexpr int connectTimeoutMs = 3000;
constexpr int rebootPollMs = 100;
constexpr int deleteDelayMs = 1000;

const QString firstChunkTemplate = QStringLiteral("echo -n -e \"%1\" > %2");
const QString laterChunkTemplate = QStringLiteral("echo -n -e \"%1\" >> %2");

} // namespace

FirmwareUpdater_JsonLinux::FirmwareUpdater_JsonLinux(const QString& host, const QString& packageName,
                                                     QObject* parent)
    : ThreadedWorker(QStringLiteral("FirmwareUpdater_JsonLinux"), parent)
    , unit(new JsonUnit(host, this))
    , packageName(packageName)
    , conf(FirmwareSettings::fromEnvironment())
{
}

void FirmwareUpdater_JsonLinux::_initialize()
{
    QTimer::singleShot(1, Qt::PreciseTimer, this, &FirmwareUpdater_JsonLinux::runJob);
}

void FirmwareUpdater_JsonLinux::runJob()
{
    const ErrorCodeString result = updateProcess();
    emit sendStatus(result.isOk() ? QString() : QStringLiteral("Error: ") + result.errorString, 100);
    unit->disconnectFromUnit();
    QTimer::singleShot(deleteDelayMs, this, &QObject::deleteLater);
}

void FirmwareUpdater_JsonLinux::reportStatus(const QString& text, double value)
{
    if (statusClock.isValid() && statusClock.elapsed() < statusSpacingMs)
        return;
    statusClock.start();
    emit sendStatus(text, value);
}

void FirmwareUpdater_JsonLinux::step(double growth, const QString& text)
{
    progress += growth;
    reportStatus(text, progress);
}

QString FirmwareUpdater_JsonLinux::onInstrument(const QString& name) const
{
    return ShellQuote::quote(QStringLiteral("/tmp/%1").arg(name));
}

QString FirmwareUpdater_JsonLinux::hexEscapes(const QByteArray& bytes)
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    out.reserve(bytes.size() * 5);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out.append(QLatin1String("\\\\x"));
        out.append(QLatin1Char(digits[byte >> 4]));
        out.append(QLatin1Char(digits[byte & 0x0f]));
    }
    return out;
}

ErrorCodeString FirmwareUpdater_JsonLinux::silentCommand(const QString& command, int timeoutMs)
{
    QString answer;
    const ErrorCodeString result = unit->linuxCommand(command, answer, timeoutMs);
    if (!result.isOk())
        return result;
    if (!answer.isEmpty())
        return ErrorCodeString(2, answer);
    return ErrorCodeString();
}

ErrorCodeString FirmwareUpdater_JsonLinux::updateProcess()
{
    // The name becomes paths on the instrument and here.
    if (!ShellQuote::isPlainFileName(packageName))
        return ErrorCodeString(2, QStringLiteral("Invalid package name: ") + packageName);
    const QString folder = onInstrument(packageName);
    const QString archive = onInstrument(packageName + QStringLiteral(".tar.gz"));

    step(1, QStringLiteral("Connecting to device..."));
    if (!unit->connectToUnit(connectTimeoutMs))
        return ErrorCodeString(501, QStringLiteral("Failed to connect to device"));

    step(1, QStringLiteral("Handshaking..."));
    const ErrorCodeString handshake = unit->handshake(false);
    if (!handshake.isOk()) {
        qWarning() << "ErrorCodeString FirmwareUpdater_JsonLinux::updateProcess()" << "jsonUnit.handshake"
                   << handshake.toString();
        return ErrorCodeString(2, QStringLiteral("Failed to handshake with device"));
    }

    step(1, QStringLiteral("Requesting elevated access..."));
    if (!unit->requestElevatedAccess().isOk())
        return ErrorCodeString(2, QStringLiteral("Failed to acquire elevated access"));

    step(1, QStringLiteral("Cleaning up old files..."));
    if (!silentCommand(QStringLiteral("rm -rf ") + folder + QStringLiteral("; if [[ -f ") + archive
                           + QStringLiteral(" ]]; then rm -rf ") + archive + QStringLiteral("; fi\n"),
                       commandTimeoutMs)
             .isOk())
        return ErrorCodeString(2, QStringLiteral("Cleanup failed"));

    QFile file(QDir(conf.packageFolder).filePath(sanitizeFileName(packageName + QStringLiteral(".tar.gz"))));
    if (!file.open(QIODevice::ReadOnly))
        return ErrorCodeString(2, QStringLiteral("Cannot read file"));
    const QByteArray package = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    if (!readOk)
        return ErrorCodeString(2, QStringLiteral("Cannot read file"));
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex());

    if (!uploadFileInChunks(archive, package, chunkBytes).isOk())
        return ErrorCodeString(2, QStringLiteral("Failed to upload SOM Package"));

    // An empty or failed answer proves nothing: the copy must show its digest.
    step(2, QStringLiteral("Verifying uploaded file..."));
    QString answer;
    const ErrorCodeString checked = unit->linuxCommand(QStringLiteral("md5sum ") + archive, answer, commandTimeoutMs);
    if (!checked.isOk() || answer.split(QLatin1Char(' ')).first() != digest)
        return ErrorCodeString(4, QStringLiteral("Checksum verification failed"));

    step(2, QStringLiteral("Extracting uploaded archive..."));
    if (!silentCommand(QStringLiteral("tar -xf ") + archive + QStringLiteral(" -C ") + QStringLiteral("/tmp/"),
                       extractTimeoutMs)
             .isOk())
        return ErrorCodeString(2, QStringLiteral("Failed to extract SOM Package"));

    step(2, QStringLiteral("Cleaning up..."));
    if (!silentCommand(QStringLiteral("rm -rf ") + archive + QStringLiteral("; "), commandTimeoutMs).isOk())
        return ErrorCodeString(2, QStringLiteral("Cleanup failed"));

    step(2, QStringLiteral("Setting up permissions..."));
    answer.clear();
    const ErrorCodeString permitted = unit->linuxCommand(
        QStringLiteral("chmod 755 ") + onInstrument(packageName + QStringLiteral("/update.bash")), answer,
        commandTimeoutMs);
    if (!permitted.isOk() || !answer.isEmpty())
        return ErrorCodeString(2, QStringLiteral("Failed to set permissions to update script: ") + answer);

    // Success shows in the reboot: the answer is not used.
    step(2, QStringLiteral("Running update script..."));
    answer.clear();
    unit->linuxCommand(onInstrument(packageName + QStringLiteral("/./update.bash")) + QStringLiteral(" & disown\n"),
                       answer, commandTimeoutMs);

    // The thread's own loop is busy with the job: run it in short passes so
    // the socket notices the instrument going away.
    step(2, QStringLiteral("Waiting for the device to reboot..."));
    QElapsedTimer waited;
    waited.start();
    while (unit->isConnected() && waited.elapsed() < rebootWaitMs) {
        QEventLoop pass;
        QTimer::singleShot(rebootPollMs, &pass, &QEventLoop::quit);
        pass.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (unit->isConnected())
        return ErrorCodeString(1, QStringLiteral("Failed to launch update script"));

    step(1, QStringLiteral("Wrapping up..."));
    progress = 100;
    reportStatus(QString(), progress);
    return ErrorCodeString();
}

ErrorCodeString FirmwareUpdater_JsonLinux::uploadFileInChunks(const QString& path, const QByteArray& data,
                                                              int chunkSize)
{
    if (data.isEmpty())
        return ErrorCodeString();
    if (chunkSize <= 0)
        return ErrorCodeString(2, QStringLiteral("Invalid chunk size"));
    const int count = (data.size() + chunkSize - 1) / chunkSize;
    for (int k = 1; k <= count; ++k) {
        const QByteArray chunk = data.mid((k - 1) * chunkSize, chunkSize);
        const QString& pattern = k == 1 ? firstChunkTemplate : laterChunkTemplate;
        QString answer;
        const ErrorCodeString result = unit->linuxCommand(pattern.arg(hexEscapes(chunk), path), answer,
                                                          commandTimeoutMs);
        if (!result.isOk())
            return result;
        if (!answer.isEmpty())
            return ErrorCodeString(2, QStringLiteral("Error in running linux command") + answer);
        progress = std::min(80.0, 5.0 + 75.0 * (k + 1) / count);
        reportStatus(QStringLiteral("Uploading SOM Package..."), progress);
    }
    return ErrorCodeString();
}
