#include "sync/device/InstrumentIdentityCheck.h"

#include "protocol/JsonUnit.h"

#include <QJsonObject>

namespace {

QString shortText(const QString& text)
{
    return text.left(64);
}

ErrorCodeString withText(ErrorCodeString error, const QString& step)
{
    if (error.errorString.isEmpty())
        error.errorString = QStringLiteral("%1 failed with code %2").arg(step).arg(error.errorCode);
    return error;
}

} // namespace

InstrumentIdentityCheck::InstrumentIdentityCheck(const QString& softwareName, const QString& serial)
    : expectedName(softwareName)
    , expectedSerial(serial)
{
}

ErrorCodeString InstrumentIdentityCheck::verify(JsonUnit& unit) const
{
    if (!isSet())
        return ErrorCodeString(4, QStringLiteral("The identity of the device is not known"));

    ErrorCodeString result = unit.handshake(false);
    if (result.errorCode == 402)
        result = unit.handshake(true);
    if (result.errorCode != 0)
        return withText(result, QStringLiteral("Handshake"));

    QString name;
    result = unit.getSoftwareName(name);
    if (result.errorCode != 0)
        return withText(result, QStringLiteral("Reading the software name"));
    if (name != expectedName)
        return ErrorCodeString(6, QStringLiteral("The device at %1 is not the registered device (software \"%2\")")
                                      .arg(unit.host(), shortText(name)));

    QJsonObject reply;
    result = unit.blockingSendRecievePacket(
        QJsonObject{{QStringLiteral("command"), QStringLiteral("get")}, {QStringLiteral("type"), QStringLiteral("fixedConfig")}},
        &reply, unit.blockingWait(JsonUnit::commandTimeoutMs), JsonUnit::getReplyBytes(QStringLiteral("fixedConfig")));
    if (result.errorCode != 0)
        return withText(result, QStringLiteral("Reading the device serial"));
    const QJsonValue fixed = reply.value(QStringLiteral("fixedConfig"));
    if (!fixed.isObject() || !fixed.toObject().value(QStringLiteral("deviceSerial")).isString())
        return JsonUnit::missingResponseField(QStringLiteral("fixedConfig"));
    const QString serial = fixed.toObject().value(QStringLiteral("deviceSerial")).toString();
    if (serial != expectedSerial)
        return ErrorCodeString(6, QStringLiteral("The device at %1 is not the registered device (serial \"%2\")")
                                      .arg(unit.host(), shortText(serial)));
    return ErrorCodeString();
}
