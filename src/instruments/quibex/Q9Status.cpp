#include "instruments/quibex/Q9Status.h"

#include "core/FieldTable.h"

#include <QMap>

namespace {

const QMap<qint32, QString>& modeNames()
{
    static const QMap<qint32, QString> table{
        {Q9Status::idle, QStringLiteral("idle")},
        {Q9Status::usbPowerMode, QStringLiteral("usbPowerMode")},
        {Q9Status::driveMode, QStringLiteral("driveMode")},
        {Q9Status::pulseAlign, QStringLiteral("pulseAlign")},
        {Q9Status::sequence, QStringLiteral("sequence")},
        {Q9Status::externalCalibration, QStringLiteral("externalCalibration")},
        {Q9Status::wfgCalibration, QStringLiteral("wfgCalibration")},
    };
    return table;
}

const QMap<qint32, QString>& waitNames()
{
    static const QMap<qint32, QString> table{
        {Q9Status::none, QStringLiteral("none")},
        {Q9Status::delay, QStringLiteral("delay")},
        {Q9Status::paused, QStringLiteral("paused")},
        {Q9Status::infoMsg, QStringLiteral("infoMsg")},
        {Q9Status::errorMsg, QStringLiteral("errorMsg")},
        {Q9Status::waitForBool, QStringLiteral("waitForBool")},
        {Q9Status::waitForInt, QStringLiteral("waitForInt")},
        {Q9Status::waitForDouble, QStringLiteral("waitForDouble")},
        {Q9Status::waitForString, QStringLiteral("waitForString")},
    };
    return table;
}

// The first value, in value order, whose name is the text; 0 when none.
qint32 valueOf(const QMap<qint32, QString>& table, const QString& name)
{
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return 0;
}

const FieldTable<Q9Status>& fields()
{
    using D = Q9Status;
    static const FieldTable<D> table = FieldTable<D>()
        .add(QStringLiteral("operatingMode"), &D::operatingMode)
        .add(QStringLiteral("userInputState"), &D::userInputState)
        .add(QStringLiteral("userInputStateMsg"), &D::userInputStateMsg)
        .add(QStringLiteral("boolReplyButtons"), &D::boolReplyButtons)
        .add(QStringLiteral("multiOptionReplyButtons"), &D::multiOptionReplyButtons)
        .add(QStringLiteral("lastLoginDateTime"), &D::lastLoginDateTime)
        .add(QStringLiteral("currentDateTime"), &D::currentDateTime)
        .add(QStringLiteral("numOfJClients"), &D::numOfJClients)
        .add(QStringLiteral("remoteControlled"), &D::remoteControlled)
        .add(QStringLiteral("unitIsUsingGpsClock"), &D::unitIsUsingGpsClock)
        .add(QStringLiteral("stdPulseParams"), &D::stdPulseParams)
        .add(QStringLiteral("temperatures"), &D::temperatures)
        .add(QStringLiteral("unitTooHot"), &D::unitTooHot)
        .add(QStringLiteral("scanning"), &D::scanning)
        .add(QStringLiteral("ethernet"), &D::ethernet)
        .add(QStringLiteral("WiFi"), &D::WiFi)
        .add(QStringLiteral("SSID"), &D::SSID)
        .add(QStringLiteral("numOfApClients"), &D::numOfApClients)
        .add(QStringLiteral("gpsTimeUTC"), &D::gpsTimeUTC)
        .add(QStringLiteral("longitude"), &D::longitude)
        .add(QStringLiteral("latitude"), &D::latitude)
        .add(QStringLiteral("numJClients"), &D::numJClients)
        .add(QStringLiteral("meterInserted"), &D::meterInserted)
        .add(QStringLiteral("stationInfo"), &D::stationInfo)
        .add(QStringLiteral("activeWfgSetupName"), &D::activeWfgSetupName)
        .add(QStringLiteral("activeWfgSetup"), &D::activeWfgSetup)
        .add(QStringLiteral("activeTestSetup"), &D::activeTestSetup)
        .add(QStringLiteral("activeTestResult"), &D::activeTestResult)
        .add(QStringLiteral("avgChanResults"), &D::avgChanResults)
        .add(QStringLiteral("avgPowerResults"), &D::avgPowerResults)
        .add(QStringLiteral("resultsSaved"), &D::resultsSaved)
        .add(QStringLiteral("pulseAlignModePulses"), &D::pulseAlignModePulses);
    return table;
}

} // namespace

Q9Status::Q9Status()
    : lastLoginDateTime(QDateTime::currentDateTime())
    , currentDateTime(lastLoginDateTime)
{
}

Q9Status::Q9Status(const QJsonValue& value)
    : Q9Status()
{
    fields().read(value, *this);
}

QJsonObject Q9Status::toJson() const
{
    return fields().toJson(*this);
}

bool Q9Status::operator==(const Q9Status& other) const
{
    return fields().equal(*this, other);
}

bool Q9Status::isActiveMode() const
{
    return operatingMode >= driveMode && operatingMode <= wfgCalibration;
}

QString Q9Status::opModeToString(Q9_OPERATING_MODE mode)
{
    return modeNames().value(mode, modeNames().value(idle));
}

QJsonValue toJsonValue(Q9Status::Q9_OPERATING_MODE mode)
{
    return Q9Status::opModeToString(mode);
}

QJsonValue toJsonValue(Q9Status::Q9_USER_WAIT_STATE state)
{
    return waitNames().value(state, waitNames().value(Q9Status::none));
}

void fromJsonValue(const QJsonValue& value, Q9Status::Q9_OPERATING_MODE& target)
{
    if (value.isString())
        target = Q9Status::Q9_OPERATING_MODE(valueOf(modeNames(), value.toString()));
}

void fromJsonValue(const QJsonValue& value, Q9Status::Q9_USER_WAIT_STATE& target)
{
    if (value.isString())
        target = Q9Status::Q9_USER_WAIT_STATE(valueOf(waitNames(), value.toString()));
}
