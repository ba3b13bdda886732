#pragma once

#include "instruments/types/McAppInfo.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/types/Version.h"

#include <QByteArray>
#include <QJsonObject>

#include <array>

// The 1024-byte firmware information block of a micro-controller board
// (layout 1.1.0r, little-endian):
//   0 rev (4) | 4 bootLoaderInfo (76) | 80 mainAppInfo (76) |
//   156 partNumber (40) | 196 serialNumber (40) | 236 padding (786) |
//   1022 checkSum (u16, CRC-16/CCITT-FALSE over bytes 0-1021)
class McFirmwareHeader
{
public:
    static constexpr int Size = 1024;
    static constexpr int PaddingSize = 786;
    static constexpr int CheckSumOffset = 1022;

    // Revision 1.1.0r, every other field at its default.
    McFirmwareHeader();
    // Starts from revision 0.0.0A with a zero reserved area and checksum;
    // only an object is read.
    explicit McFirmwareHeader(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    // The block as its 1024 bytes; any other size gives the default block
    // and *ok false.
    static McFirmwareHeader fromImage(const QByteArray& image, bool* ok = nullptr);
    QByteArray toImage() const;

    // CRC-16/CCITT-FALSE of bytes 0-1021 of the image.
    quint16 computeCheckSum() const;

    // Converts a block of the 1.0.0 layout (first bytes 01 00 00 00) to
    // 1.1.0r and seals it; any other block is left as it is. True when it
    // converted.
    bool upgradeFrom_1_0_0();

    bool operator==(const McFirmwareHeader& other) const { return toImage() == other.toImage(); }
    bool operator!=(const McFirmwareHeader& other) const { return !(*this == other); }

    Version rev{1, 1, 0, 'r'};
    McAppInfo bootLoaderInfo;
    McAppInfo mainAppInfo;
    PartNumber partNumber;
    SerialNumber serialNumber;
    std::array<char, PaddingSize> padding;
    quint16 checkSum = 0;
};
