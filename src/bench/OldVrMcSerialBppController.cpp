#include "bench/OldVrMcSerialBppController.h"

#include "bench/IntelHexReader.h"
#include "bench/SerialBppController.h"
#include "instruments/types/Crc16.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>

#include <cmath>

namespace {

OldVrMcSerialBppController::ImageVersion versionAt(const QByteArray& bytes, int offset)
{
    OldVrMcSerialBppController::ImageVersion v{};
    for (int i = 0; i < 3; ++i)
        v[static_cast<size_t>(i)] = qFromLittleEndian<qint32>(bytes.constData() + offset + 4 * i);
    return v;
}

} // namespace

QString OldVrMcSerialBppController::defaultImageFolder()
{
    const QString configured = QString::fromLocal8Bit(qgetenv(imageFolderVariable));
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MC_Devices/Objects"));
}

OldVrMcSerialBppController::OldVrMcSerialBppController(quint8 address_, SerialBppController* controller_)
    : address(address_)
    , controller(controller_)
    , images(defaultImageFolder())
{
}

OldVrMcSerialBppController::~OldVrMcSerialBppController() = default;

bool OldVrMcSerialBppController::sameVersion(const ImageVersion& a, const ImageVersion& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if ((a[i] & 0xFF) != (b[i] & 0xFF))
            return false;
    }
    return true;
}

QByteArray OldVrMcSerialBppController::versionBytes(const ImageVersion& version)
{
    QByteArray bytes(12, '\0');
    for (int i = 0; i < 3; ++i)
        qToLittleEndian<qint32>(version[static_cast<size_t>(i)], bytes.data() + 4 * i);
    return bytes;
}

ErrorCodeString OldVrMcSerialBppController::send(quint8 command, const QByteArray& data, void* reply,
                                                 int replyLength, int timeoutMs)
{
    const int scaled = qMax(1, static_cast<int>(std::lround(timeoutMs * timeoutScale)));
    return controller->blockingSendRecievePacket(address, command, 0, data, reply, replyLength, scaled);
}

void OldVrMcSerialBppController::pause(int ms) const
{
    const long scaled = std::lround(ms * waitScale);
    if (scaled > 0)
        QThread::msleep(static_cast<unsigned long>(scaled));
}

ErrorCodeString OldVrMcSerialBppController::readIdentity(QString& identity)
{
    QByteArray reply(identityLength, '\0');
    const ErrorCodeString result = send(cmdIdentity, QByteArray(), reply.data(), identityLength, 30);
    if (!result.isOk())
        return result;
    const int nul = reply.indexOf('\0');
    const QString name = QString::fromLatin1(reply.left(qMin(8, nul < 0 ? 8 : nul)));
    const ImageVersion v = versionAt(reply, 12);
    identity = QStringLiteral("%1, %2")
                   .arg(name, QStringLiteral("%1.%2.%3")
                                  .arg(static_cast<quint32>(v[0]))
                                  .arg(static_cast<quint32>(v[1]))
                                  .arg(static_cast<quint32>(v[2])));
    return ErrorCodeString();
}

ErrorCodeString OldVrMcSerialBppController::readVersions(ImageVersion& bootVersion, ImageVersion& appVersion)
{
    QByteArray reply(infoBlockLength, '\0');
    const ErrorCodeString result = send(cmdInfoBlock, QByteArray(), reply.data(), infoBlockLength, 1000);
    if (!result.isOk())
        return result;
    bootVersion = versionAt(reply, 12);
    appVersion = versionAt(reply, 52);
    return ErrorCodeString();
}

ErrorCodeString OldVrMcSerialBppController::uploadImage(const ImageVersion& version, const QByteArray& image)
{
    return send(cmdUploadImage, versionBytes(version) + image, nullptr, 0, 1000);
}

ErrorCodeString OldVrMcSerialBppController::uploadHexFile(const ImageVersion& version, const QString& path)
{
    QByteArray image;
    ErrorCodeString result = IntelHexReader::readFile(path, image);
    if (!result.isOk())
        return result;
    if (image.size() + 12 <= maxPacketData)
        return uploadImage(version, image);
    return uploadImageInBlocks(version, image);
}

ErrorCodeString OldVrMcSerialBppController::uploadImageInBlocks(const ImageVersion& version, const QByteArray& image)
{
    const quint16 crc = crc16CcittFalse(image);
    ErrorCodeString result = send(cmdBeginUpload, versionBytes(version), nullptr, 0, 100);
    if (!result.isOk()) {
        pause(100);
        result = send(cmdBeginUpload, versionBytes(version), nullptr, 0, 100);
        if (!result.isOk())
            return result;
    }
    for (int offset = 0; offset < image.size(); offset += blockLength) {
        result = send(cmdUploadBlock, image.mid(offset, blockLength), nullptr, 0, 100);
        if (!result.isOk())
            return result;
    }
    QByteArray tail(2, '\0');
    qToLittleEndian<quint16>(crc, tail.data());
    return send(cmdEndUpload, tail, nullptr, 0, 100);
}

ErrorCodeString OldVrMcSerialBppController::updateFirmware(const QString& prefix,
                                                           const ImageVersion& bootVersion,
                                                           const ImageVersion& appVersion)
{
    const QDir folder(images);
    const QString appPath = folder.filePath(prefix + QStringLiteral("-MainApp.hex"));
    const QString bootPath = folder.filePath(prefix + QStringLiteral("-BootLoader.hex"));
    const QString quoted = QRegularExpression::escape(prefix);
    const QRegularExpression anyApp(QStringLiteral("^%1-(BL|MA), \\d+\\.\\d+\\.\\d+$").arg(quoted));
    const QRegularExpression bootLoader(QStringLiteral("^%1-BL, \\d+\\.\\d+\\.\\d+$").arg(quoted));
    const QRegularExpression mainApp(QStringLiteral("^%1-MA, \\d+\\.\\d+\\.\\d+$").arg(quoted));
    const auto unknown = [](const QString& identity) {
        return ErrorCodeString(9001, QStringLiteral("Error unknown device ") + identity);
    };

    QString identity;
    ErrorCodeString result = readIdentity(identity);
    if (!result.isOk())
        return result;
    if (!anyApp.match(identity).hasMatch())
        return unknown(identity);
    ImageVersion boardBoot{};
    ImageVersion boardApp{};
    result = readVersions(boardBoot, boardApp);
    if (!result.isOk())
        return result;

    const auto switchApplication = [this]() {
        return send(cmdSwitchApplication, QByteArray(), nullptr, 0, 1000);
    };

    if (bootLoader.match(identity).hasMatch()) {
        if (!sameVersion(boardApp, appVersion)) {
            result = uploadHexFile(appVersion, appPath);
            if (!result.isOk())
                return result;
        }
        if (!switchApplication().isOk()) {
            result = uploadHexFile(appVersion, appPath);
            if (!result.isOk())
                return result;
            result = switchApplication();
            if (!result.isOk())
                return result;
        }
        pause(200);
        result = readIdentity(identity);
        if (!result.isOk())
            return result;
        result = readVersions(boardBoot, boardApp);
        if (!result.isOk())
            return result;
    }

    if (!mainApp.match(identity).hasMatch())
        return unknown(identity);

    if (!sameVersion(boardBoot, bootVersion)) {
        result = uploadHexFile(bootVersion, bootPath);
        if (!result.isOk())
            return result;
    }
    if (sameVersion(boardApp, appVersion))
        return ErrorCodeString();

    if (!switchApplication().isOk()) {
        result = uploadHexFile(bootVersion, bootPath);
        if (!result.isOk())
            return result;
        result = switchApplication();
        if (!result.isOk())
            return result;
    }
    pause(200);
    result = uploadHexFile(appVersion, appPath);
    if (!result.isOk())
        return result;
    result = switchApplication();
    if (!result.isOk())
        return result;
    pause(200);
    return ErrorCodeString();
}
