#include "instruments/types/ProbeCalImage_1_1.h"

#include "core/FieldTable.h"
#include "instruments/types/ProbeCalibrationImage.h"

#include <QDateTime>

#include <cstddef>
#include <cstring>
#include <type_traits>

static_assert(std::is_standard_layout<ProbeCalImage_1_1>::value, "the image is its members");
static_assert(std::is_trivially_copyable<ProbeCalImage_1_1>::value, "the image is its members");
static_assert(sizeof(ProbeCalImage_1_1) == kProbeImageSize, "the image is 512 bytes");
static_assert(sizeof(bool) == 1, "calibrated is one byte");
static_assert(offsetof(ProbeCalImage_1_1, reserved) == 4, "image layout");
static_assert(offsetof(ProbeCalImage_1_1, modelBytes) == 24, "image layout");
static_assert(offsetof(ProbeCalImage_1_1, serialBytes) == 40, "image layout");
static_assert(offsetof(ProbeCalImage_1_1, calDate) == 56, "image layout");
static_assert(offsetof(ProbeCalImage_1_1, ranges) == ProbeCalImage_1_1::kRangeOffset, "image layout");
static_assert(offsetof(ProbeCalImage_1_1, measureType) == 508, "image layout");
static_assert(offsetof(ProbeCalImage_1_1, calibrated) == kProbeCalibratedOffset, "image layout");
static_assert(offsetof(ProbeCalImage_1_1, checksum) == kProbeChecksumOffset, "image layout");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the image members are little-endian");

namespace {

using Image = ProbeCalImage_1_1;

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
                QStringLiteral("calDate"),
                [](const Image& d) { return probeWriteCalDate(d.calDate); },
                [](const QJsonValue& v, Image& d) { d.calDate = probeReadCalDate(v); })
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

ProbeCalImage_1_1::ProbeCalImage_1_1(const Version& ownRev)
    : rev(ownRev)
    , calDate(QDateTime::currentMSecsSinceEpoch())
{
    calDate = defaultCalDate(ownRev, calDate);
}

qint64 ProbeCalImage_1_1::defaultCalDate(const Version& rev, qint64 now)
{
    ProbeCalImage_1_1 image(rev, now);
    while (image.isSealed())
        ++image.calDate;
    return image.calDate;
}

ProbeCalImage_1_1::ProbeCalImage_1_1(const Version& ownRev, qint64 calDate)
    : rev(ownRev)
    , calDate(calDate)
{
}

QString ProbeCalImage_1_1::model() const
{
    return probeTextFromField(modelBytes, kTextSize);
}

QString ProbeCalImage_1_1::serial() const
{
    return probeTextFromField(serialBytes, kTextSize);
}

void ProbeCalImage_1_1::setModel(const QString& text)
{
    probeTextToField(text, modelBytes, kTextSize);
}

void ProbeCalImage_1_1::setSerial(const QString& text)
{
    probeTextToField(text, serialBytes, kTextSize);
}

bool ProbeCalImage_1_1::isValid() const
{
    if (!calibrated)
        return true;
    return ranges[0].inUse()
           && probeTableIsValid(imageData(), kRangeOffset, kRangeSize, kPointsPerRange);
}

bool ProbeCalImage_1_1::isSealed() const
{
    return probeImageIsSealed(imageData());
}

void ProbeCalImage_1_1::seal()
{
    checksum = probeImageChecksum(imageData());
}

bool ProbeCalImage_1_1::setImage(const char* data)
{
    if (!data || static_cast<quint8>(data[kProbeCalibratedOffset]) > 1)
        return false;
    std::memcpy(mutableImageData(), data, kProbeImageSize);
    return true;
}

bool ProbeCalImage_1_1::setImage(const QByteArray& data)
{
    return data.size() == kProbeImageSize && setImage(data.constData());
}

QJsonObject ProbeCalImage_1_1::toJson() const
{
    return table().toJson(*this);
}

void ProbeCalImage_1_1::readDirect(const QJsonObject& object)
{
    // Without a readable "calDate" the date is the epoch, not the time of reading.
    calDate = 0;
    table().read(object, *this);
    seal();
}

bool ProbeCalImage_1_1::sameImage(const ProbeCalImage_1_1& other) const
{
    return std::memcmp(imageData(), other.imageData(), kProbeImageSize) == 0;
}
