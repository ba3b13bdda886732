/*
 * Gives typed and JSON access to a 512-byte probe calibration image whose memory layout is the
 * object itself. Data arrives either as raw bytes through setImage, which keeps the checksum it
 * finds, or as JSON through readDirect, which computes a new one. The setters do not touch the
 * checksum, so seal must follow the last change.
 */
#include "instruments/types/ProbeCalImage_1_0.h"

#include "core/FieldTable.h"
#include "instruments/types/ProbeCalibrationImage.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

// setImage and sameImage treat the object as plain bytes. These checks stop the build if a changed
// member would move a field or make such copying invalid.
static_assert(std::is_standard_layout<ProbeCalImage_1_0>::value, "the image is its members");
static_assert(std::is_trivially_copyable<ProbeCalImage_1_0>::value, "the image is its members");
static_assert(sizeof(ProbeCalImage_1_0) == kProbeImageSize, "the image is 512 bytes");
static_assert(offsetof(ProbeCalImage_1_0, modelBytes) == 4, "image layout");
static_assert(offsetof(ProbeCalImage_1_0, serialBytes) == 16, "image layout");
static_assert(offsetof(ProbeCalImage_1_0, ranges) == ProbeCalImage_1_0::kRangeOffset, "image layout");
static_assert(offsetof(ProbeCalImage_1_0, measureType) == 508, "image layout");
static_assert(offsetof(ProbeCalImage_1_0, calibrated) == kProbeCalibratedOffset, "image layout");
static_assert(offsetof(ProbeCalImage_1_0, checksum) == kProbeChecksumOffset, "image layout");
// Members are copied without swapping bytes, so the host must use the byte order of the image.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the image members are little-endian");

namespace {

using Image = ProbeCalImage_1_0;

QString textOf(const QJsonValue& value)
{
    QString text;
    fromJsonValue(value, text);
    return text;
}

const FieldTable<Image>& table()
{
    static const FieldTable<Image> t =
        FieldTable<Image>()
            .custom(QStringLiteral("rev"), [](const Image& d) { return toJsonValue(d.rev); },
                    nullptr) // the reader has matched it already
            .custom(
                QStringLiteral("model"), [](const Image& d) { return QJsonValue(d.model()); },
                [](const QJsonValue& v, Image& d) { d.setModel(textOf(v)); })
            .custom(
                QStringLiteral("serial"), [](const Image& d) { return QJsonValue(d.serial()); },
                [](const QJsonValue& v, Image& d) { d.setSerial(textOf(v)); })
            .custom(
                QStringLiteral("ranges"), [](const Image& d) { return toJsonValue(d.ranges); },
                [](const QJsonValue& v, Image& d) { fromJsonValue(v, d.ranges); })
            .custom(
                QStringLiteral("measureType"),
                [](const Image& d) { return toJsonValue(d.measureType); },
                [](const QJsonValue& v, Image& d) { probeReadMeasureType(v, d.measureType); })
            .custom(
                QStringLiteral("calibrated"), [](const Image& d) { return toJsonValue(d.calibrated); },
                [](const QJsonValue& v, Image& d) { fromJsonValue(v, d.calibrated); })
            // Written as stored; never read, the reader seals the image itself.
            .custom(QStringLiteral("checksum"),
                    [](const Image& d) { return toJsonValue(d.checksum); }, nullptr);
    return t;
}

} // namespace

ProbeCalImage_1_0::ProbeCalImage_1_0(const Version& ownRev)
    : rev(ownRev)
{
}

QString ProbeCalImage_1_0::model() const
{
    return probeTextFromField(modelBytes, kTextSize);
}

QString ProbeCalImage_1_0::serial() const
{
    return probeTextFromField(serialBytes, kTextSize);
}

void ProbeCalImage_1_0::setModel(const QString& text)
{
    probeTextToField(text, modelBytes, kTextSize);
}

void ProbeCalImage_1_0::setSerial(const QString& text)
{
    probeTextToField(text, serialBytes, kTextSize);
}

bool ProbeCalImage_1_0::isValid() const
{
    // The table is examined only when calibrated is set; an uncalibrated image is valid whatever
    // its ranges hold.
    return !calibrated || probeTableIsValid(imageData(), kRangeOffset, kRangeSize, kPointsPerRange);
}

bool ProbeCalImage_1_0::isSealed() const
{
    return probeImageIsSealed(imageData());
}

void ProbeCalImage_1_0::seal()
{
    checksum = probeImageChecksum(imageData());
}

bool ProbeCalImage_1_0::setImage(const char* data)
{
    // This byte lands in a bool, which may only hold 0 or 1, so it is tested before copying and a
    // refused image leaves the object unchanged. The cast matters where char is signed: 0xFF would
    // be -1 and pass the test.
    if (!data || static_cast<quint8>(data[kProbeCalibratedOffset]) > 1)
        return false;
    std::memcpy(mutableImageData(), data, kProbeImageSize);
    return true;
}

bool ProbeCalImage_1_0::setImage(const QByteArray& data)
{
    // The size is tested first because the pointer overload always reads 512 bytes.
    return data.size() == kProbeImageSize && setImage(data.constData());
}

QJsonObject ProbeCalImage_1_0::toJson() const
{
    return table().toJson(*this);
}

void ProbeCalImage_1_0::readDirect(const QJsonObject& object)
{
    // The table has no reader for rev, so the revision given at construction stays. Sealing comes
    // last because the checksum is computed from the fields just read.
    table().read(object, *this);
    seal();
}

bool ProbeCalImage_1_0::sameImage(const ProbeCalImage_1_0& other) const
{
    // The stored checksum is compared too, so two images with equal fields differ if only one has
    // been sealed.
    return std::memcmp(imageData(), other.imageData(), kProbeImageSize) == 0;
}
