#include "instruments/types/ProbeCalibrationImage.h"

#include "core/JsonConverters.h"
#include "instruments/types/Crc16.h"

#include <QDateTime>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

quint16 probeImageChecksum(const char* image)
{
    return crc16CcittFalse(image, kProbeChecksumOffset);
}

quint16 probeImageChecksum(const QByteArray& image)
{
    if (image.size() < kProbeChecksumOffset)
        return 0;
    return probeImageChecksum(image.constData());
}

quint16 probeStoredChecksum(const char* image)
{
    return qFromLittleEndian<quint16>(image + kProbeChecksumOffset);
}

bool probeImageIsSealed(const char* image)
{
    return probeStoredChecksum(image) == probeImageChecksum(image);
}

void probeImageSeal(char* image)
{
    qToLittleEndian<quint16>(probeImageChecksum(image), image + kProbeChecksumOffset);
}

Version probeImageRev(const char* image)
{
    return Version(static_cast<quint8>(image[0]), static_cast<quint8>(image[1]),
                   static_cast<quint8>(image[2]), image[3]);
}

float probeFloatAt(const char* image, int offset)
{
    const quint32 bits = qFromLittleEndian<quint32>(image + offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool probeTableIsValid(const char* image, int rangeOffset, int rangeSize, int pointsPerRange)
{
    constexpr int kPointsOffset = 16;
    constexpr int kPointSize = 12;
    for (int r = 0; r < 3; ++r) {
        const int range = rangeOffset + r * rangeSize;
        if (probeFloatAt(image, range) == -1.0f)
            continue;
        float previous = -1.0f;
        for (int i = 0; i < pointsPerRange; ++i) {
            const int point = range + kPointsOffset + i * kPointSize;
            const float amplitude = probeFloatAt(image, point);
            if (amplitude < 0.0f)
                return false;
            if (previous == 0.0f && amplitude != 0.0f)
                return false;
            if (amplitude != 0.0f && !(amplitude > previous))
                return false;
            if (amplitude == 0.0f
                && (probeFloatAt(image, point + 4) != 1.0f || probeFloatAt(image, point + 8) != 0.0f))
                return false;
            previous = amplitude;
        }
    }
    return true;
}

bool probeTableIsValid(const QByteArray& image, int rangeOffset, int rangeSize, int pointsPerRange)
{
    if (image.size() < rangeOffset + 3 * rangeSize)
        return false;
    return probeTableIsValid(image.constData(), rangeOffset, rangeSize, pointsPerRange);
}

void probeTextToField(const QString& text, char* field, int size)
{
    std::memset(field, 0, static_cast<size_t>(size));
    const QByteArray bytes = text.toUtf8();
    for (int i = 0; i < size && i < bytes.size() && bytes.at(i) != '\0'; ++i)
        field[i] = bytes.at(i);
}

QString probeTextFromField(const char* field, int size)
{
    int length = 0;
    while (length < size && field[length] != '\0')
        ++length;
    return QString::fromUtf8(field, length);
}

void probeReadMeasureType(const QJsonValue& value, quint8& target)
{
    if (!value.isDouble())
        return;
    const double d = value.toDouble();
    const bool whole = std::isfinite(d) && std::trunc(d) == d
                       && d >= static_cast<double>(std::numeric_limits<qint32>::min())
                       && d <= static_cast<double>(std::numeric_limits<qint32>::max());
    target = whole ? static_cast<quint8>(static_cast<quint32>(static_cast<qint32>(d)) & 0xFFu) : 0;
}

qint64 probeReadCalDate(const QJsonValue& value)
{
    QDateTime date;
    fromJsonValue(value, date);
    return date.isValid() ? date.toMSecsSinceEpoch() : 0;
}

QJsonValue probeWriteCalDate(qint64 msecsSinceEpoch)
{
    return toJsonValue(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC));
}
