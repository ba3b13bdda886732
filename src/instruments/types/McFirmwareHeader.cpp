#include "instruments/types/McFirmwareHeader.h"

#include "core/FieldTable.h"
#include "instruments/types/Crc16.h"
#include "instruments/types/LittleEndianBytes.h"
#include "instruments/types/McVersionTriple.h"

#include <cstring>

namespace {

constexpr int kRevOffset = 0;
constexpr int kBootLoaderOffset = 4;
constexpr int kMainAppOffset = 80;
constexpr int kPartNumberOffset = 156;
constexpr int kSerialNumberOffset = 196;
constexpr int kPaddingOffset = 236;

static_assert(kPaddingOffset + McFirmwareHeader::PaddingSize == McFirmwareHeader::CheckSumOffset,
              "reserved area ends at the checksum");

// Where the 1.0.0 layout keeps what the upgrade takes over.
namespace old {
constexpr int kBootLoaderVersion = 12; // major, minor, patch: u32 each
constexpr int kBootLoaderSize = 24;
constexpr int kBootLoaderCrc = 28;
constexpr int kMainAppVersion = 52;
constexpr int kMainAppSize = 64;
constexpr int kMainAppCrc = 68;
constexpr int kPartAndSerial = 92; // both 40-byte numbers
} // namespace old

const FieldTable<McFirmwareHeader>& table()
{
    using H = McFirmwareHeader;
    static const FieldTable<H> t =
        FieldTable<H>()
            .add<Version>("rev", &H::rev,
                          [](const QJsonValue& v, Version& r) { r = Version::fromJson(v); })
            .add("bootLoaderInfo", &H::bootLoaderInfo)
            .add("mainAppInfo", &H::mainAppInfo)
            .add("partNumber", &H::partNumber)
            .add("serialNumber", &H::serialNumber)
            .custom(
                "padding",
                [](const H& h) {
                    const QByteArray bytes(h.padding.data(), H::PaddingSize);
                    return QJsonValue(QString::fromLatin1(bytes.toBase64()));
                },
                [](const QJsonValue& v, H& h) {
                    const QByteArray bytes =
                        QByteArray::fromBase64(v.isString() ? v.toString().toLatin1() : QByteArray());
                    h.padding.fill(0);
                    std::memcpy(h.padding.data(), bytes.constData(),
                                static_cast<size_t>(qMin(bytes.size(), int(H::PaddingSize))));
                },
                [](const H& a, const H& b) { return a.padding == b.padding; })
            .add("checkSum", &H::checkSum);
    return t;
}

McAppInfo upgradedAppInfo(const char* old, int versionOffset, int sizeOffset, int crcOffset)
{
    const McVersionTriple triple(kelm_le::getU32(old + versionOffset),
                                 kelm_le::getU32(old + versionOffset + 4),
                                 kelm_le::getU32(old + versionOffset + 8));
    McAppInfo info;
    info.appRevName = McAppRevName(QString(), triple.toVersion('r'));
    info.appSize = kelm_le::getU32(old + sizeOffset);
    info.appCrc16 = kelm_le::getU16(old + crcOffset);
    info.padding = 0;
    return info;
}

} // namespace

McFirmwareHeader::McFirmwareHeader()
    : padding{}
{
}

McFirmwareHeader::McFirmwareHeader(const QJsonValue& value)
    : McFirmwareHeader()
{
    rev = Version();
    table().read(value, *this);
}

QJsonObject McFirmwareHeader::toJson() const
{
    return table().toJson(*this);
}

McFirmwareHeader McFirmwareHeader::fromImage(const QByteArray& image, bool* ok)
{
    if (ok)
        *ok = image.size() == Size;
    McFirmwareHeader h;
    if (image.size() != Size)
        return h;
    const char* p = image.constData();
    h.rev = kelm_le::getVersion(p + kRevOffset);
    h.bootLoaderInfo = McAppInfo::fromBytes(p + kBootLoaderOffset);
    h.mainAppInfo = McAppInfo::fromBytes(p + kMainAppOffset);
    h.partNumber = PartNumber::fromBytes(p + kPartNumberOffset);
    h.serialNumber = SerialNumber::fromBytes(p + kSerialNumberOffset);
    std::memcpy(h.padding.data(), p + kPaddingOffset, PaddingSize);
    h.checkSum = kelm_le::getU16(p + CheckSumOffset);
    return h;
}

QByteArray McFirmwareHeader::toImage() const
{
    QByteArray image(Size, '\0');
    char* p = image.data();
    kelm_le::putVersion(p + kRevOffset, rev);
    bootLoaderInfo.copyTo(p + kBootLoaderOffset);
    mainAppInfo.copyTo(p + kMainAppOffset);
    partNumber.copyTo(p + kPartNumberOffset);
    serialNumber.copyTo(p + kSerialNumberOffset);
    std::memcpy(p + kPaddingOffset, padding.data(), PaddingSize);
    kelm_le::putU16(p + CheckSumOffset, checkSum);
    return image;
}

quint16 McFirmwareHeader::computeCheckSum() const
{
    return crc16CcittFalse(toImage().constData(), CheckSumOffset);
}

bool McFirmwareHeader::upgradeFrom_1_0_0()
{
    // The block as it is: a 1.0.0 block survives fromImage/toImage byte for
    // byte, so its old fields are read from the image.
    const QByteArray oldImage = toImage();
    const char* old = oldImage.constData();
    if (kelm_le::getVersion(old) != Version(1, 0, 0, '\0'))
        return false;

    McFirmwareHeader upgraded;
    upgraded.bootLoaderInfo =
        upgradedAppInfo(old, old::kBootLoaderVersion, old::kBootLoaderSize, old::kBootLoaderCrc);
    upgraded.mainAppInfo =
        upgradedAppInfo(old, old::kMainAppVersion, old::kMainAppSize, old::kMainAppCrc);
    upgraded.partNumber = PartNumber::fromBytes(old + old::kPartAndSerial);
    upgraded.serialNumber = SerialNumber::fromBytes(old + old::kPartAndSerial + PartNumber::Size);
    upgraded.checkSum = upgraded.computeCheckSum();
    *this = upgraded;
    return true;
}
