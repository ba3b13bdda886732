#include "remote/documents/ProbeCalibrationBlock.h"

#include "remote/documents/crc16.h"

#include <QJsonArray>
#include <QtEndian>

#include <cstring>

namespace kelmremote {

namespace {

void storeText(char (&field)[64], const QJsonValue& value)
{
    if (!value.isString())
        return;
    const QByteArray bytes = value.toString().toUtf8();
    std::memset(field, 0, sizeof field);
    for (int i = 0; i < bytes.size() && i < int(sizeof field) && bytes.at(i) != '\0'; ++i)
        field[i] = bytes.at(i);
}

QString readText(const char (&field)[64])
{
    return QString::fromUtf8(field, int(strnlen(field, sizeof field)));
}

void readSingle(const QJsonValue& value, float& target)
{
    if (value.isDouble())
        target = float(value.toDouble());
}

void putFloat(char* at, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, at);
}

} // namespace

ProbeCalibrationBlock::ProbeCalibrationBlock()
{
    std::memset(model, 0, sizeof model);
    std::memset(serial, 0, sizeof serial);
}

ProbeCalibrationBlock::ProbeCalibrationBlock(const QJsonObject& json)
    : ProbeCalibrationBlock()
{
    storeText(model, json.value(QStringLiteral("model")));
    storeText(serial, json.value(QStringLiteral("serial")));
    const QJsonValue revValue = json.value(QStringLiteral("rev"));
    if (revValue.isString())
        rev = Version(revValue.toString());
    readSingle(json.value(QStringLiteral("engUnits")), engUnits);
    readSingle(json.value(QStringLiteral("phaseCorrection")), phaseCorrection);
    const QJsonValue calibratedValue = json.value(QStringLiteral("calibrated"));
    if (calibratedValue.isBool())
        calibrated = calibratedValue.toBool();
    const QJsonArray points = json.value(QStringLiteral("pwl")).toArray();
    for (int i = 0; i < points.size() && i < int(pwl.size()); ++i)
        pwl[size_t(i)] = PwlPoint(points.at(i).toObject());
}

QJsonObject ProbeCalibrationBlock::toJson() const
{
    QJsonArray points;
    for (const PwlPoint& point : pwl)
        points.append(point.toJson());
    return QJsonObject{{QStringLiteral("rev"), rev.toString()},
                       {QStringLiteral("model"), readText(model)},
                       {QStringLiteral("serial"), readText(serial)},
                       {QStringLiteral("engUnits"), double(engUnits)},
                       {QStringLiteral("phaseCorrection"), double(phaseCorrection)},
                       {QStringLiteral("pwl"), points},
                       {QStringLiteral("calibrated"), calibrated}};
}

QByteArray ProbeCalibrationBlock::toBytes() const
{
    char data[size] = {};
    data[0] = char(rev.major);
    data[1] = char(rev.minor);
    data[2] = char(rev.patch);
    data[3] = rev.letter;
    std::memcpy(data + 4, model, sizeof model);
    std::memcpy(data + 68, serial, sizeof serial);
    putFloat(data + 132, engUnits);
    putFloat(data + 136, phaseCorrection);
    for (size_t i = 0; i < pwl.size(); ++i) {
        char* at = data + 140 + 12 * int(i);
        putFloat(at, pwl[i].amplitude);
        putFloat(at + 4, pwl[i].amplCorr);
        putFloat(at + 8, pwl[i].phaseCorr);
    }
    data[332] = calibrated ? 1 : 0;
    qToLittleEndian(checksum, data + checksumOffset);
    return QByteArray(data, size);
}

void ProbeCalibrationBlock::updateChecksum()
{
    const QByteArray bytes = toBytes();
    checksum = crc16(reinterpret_cast<const quint8*>(bytes.constData()), checksumOffset, 0xFFFF);
}

} // namespace kelmremote
