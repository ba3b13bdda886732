#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QString>

#include <array>

class SerialBppController;

// A micro-controller board on a serial packet line: puts the board's
// address into every packet, reads its identity and versions and uploads
// Intel HEX images of its boot loader and main application. Calls block.
// The controller is not owned and must outlive this object.
class OldVrMcSerialBppController
{
public:
    // Major, minor, patch; compared on the low 8 bits of each.
    using ImageVersion = std::array<qint32, 3>;

    static constexpr quint8 cmdIdentity = 0x74;
    static constexpr quint8 cmdInfoBlock = 3;
    static constexpr quint8 cmdSwitchApplication = 7;
    static constexpr quint8 cmdBeginUpload = 8;
    static constexpr quint8 cmdUploadBlock = 9;
    static constexpr quint8 cmdEndUpload = 10;
    static constexpr quint8 cmdUploadImage = 11;
    static constexpr int identityLength = 24;
    static constexpr int infoBlockLength = 1024;
    static constexpr int blockLength = 1024;
    // Largest data of one packet.
    static constexpr int maxPacketData = 4095;

    // The folder of the images "<prefix>-MainApp.hex" and
    // "<prefix>-BootLoader.hex" comes from this variable, else it is
    // "MC_Devices/Objects" beside the executable.
    static constexpr const char* imageFolderVariable = "KELM_MC_IMAGE_DIR";
    static QString defaultImageFolder();

    OldVrMcSerialBppController(quint8 address, SerialBppController* controller);
    virtual ~OldVrMcSerialBppController();

    ErrorCodeString uploadImage(const ImageVersion& version, const QByteArray& image);
    // Commands 8, 9 (1024-byte blocks, no empty one) and 10 with the CRC;
    // command 8 is tried twice, 100 ms apart.
    ErrorCodeString uploadImageInBlocks(const ImageVersion& version, const QByteArray& image);
    // Images that fit one packet with their version go with uploadImage,
    // larger ones in blocks.
    ErrorCodeString uploadHexFile(const ImageVersion& version, const QString& path);
    // Brings the board to the wanted versions, leaving its main application
    // running.
    ErrorCodeString updateFirmware(const QString& prefix, const ImageVersion& bootVersion,
                                   const ImageVersion& appVersion);

    // "<name>, <major>.<minor>.<patch>" of the running application.
    ErrorCodeString readIdentity(QString& identity);
    // The boot-loader and main-application versions of the information block.
    ErrorCodeString readVersions(ImageVersion& bootVersion, ImageVersion& appVersion);

    static bool sameVersion(const ImageVersion& a, const ImageVersion& b);
    static QByteArray versionBytes(const ImageVersion& version);

    void setImageFolder(const QString& folder) { images = folder; }
    QString imageFolder() const { return images; }
    // Scale the pauses between commands and the reply time-outs (1: as built).
    void setWaitScale(double scale) { waitScale = scale; }
    void setTimeoutScale(double scale) { timeoutScale = scale; }

    quint8 address;
    SerialBppController* controller;

private:
    ErrorCodeString send(quint8 command, const QByteArray& data, void* reply, int replyLength,
                         int timeoutMs);
    void pause(int ms) const;

    QString images;
    double waitScale = 1.0;
    double timeoutScale = 1.0;
};
