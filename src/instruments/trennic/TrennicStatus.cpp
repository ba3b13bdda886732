#include "instruments/trennic/TrennicStatus.h"

#include "core/FieldTable.h"

#include <QHash>
#include <QMap>

namespace {

using Mode = TrennicStatus::TR_OPERATING_MODE;
using Wait = TrennicStatus::TR_USER_WAIT_STATE;

const QMap<qint32, QString>& modeNames()
{
    static const QMap<qint32, QString> table{
        {TrennicStatus::idle, QStringLiteral("idle")},
        {TrennicStatus::powerSave, QStringLiteral("powerSave")},
        {TrennicStatus::pulseAlign, QStringLiteral("pulseAlign")},
        {TrennicStatus::sequence, QStringLiteral("sequence")},
        {TrennicStatus::externalCalibration, QStringLiteral("externalCalibration")},
        {TrennicStatus::wfgCalibration, QStringLiteral("wfgCalibration")},
        {TrennicStatus::burdenCalibration, QStringLiteral("burdenCalibration")},
        {TrennicStatus::admittanceCalibration, QStringLiteral("admittanceCalibration")},
    };
    return table;
}

const QMap<qint32, QString>& waitNames()
{
    static const QMap<qint32, QString> table{
        {TrennicStatus::none, QStringLiteral("none")},
        {TrennicStatus::delay, QStringLiteral("delay")},
        {TrennicStatus::paused, QStringLiteral("paused")},
        {TrennicStatus::infoMsg, QStringLiteral("infoMsg")},
        {TrennicStatus::errorMsg, QStringLiteral("errorMsg")},
        {TrennicStatus::waitForBool, QStringLiteral("waitForBool")},
        {TrennicStatus::waitForInt, QStringLiteral("waitForInt")},
        {TrennicStatus::waitForDouble, QStringLiteral("waitForDouble")},
        {TrennicStatus::waitForString, QStringLiteral("waitForString")},
    };
    return table;
}

// The first value, in value order, whose name is the text; -1 when none.
qint32 valueOf(const QMap<qint32, QString>& table, const QString& name)
{
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return -1;
}

const FieldTable<TrennicStatus>& fields()
{
    using D = TrennicStatus;
    static const FieldTable<D> table = FieldTable<D>()
        .add(QStringLiteral("operatingMode"), &D::operatingMode)
        .add(QStringLiteral("userInputState"), &D::userInputState)
        .add(QStringLiteral("userInputStateMsg"), &D::userInputStateMsg)
        .add(QStringLiteral("boolReplyButtons"), &D::boolReplyButtons)
        .add(QStringLiteral("lastLoginDateTime"), &D::lastLoginDateTime)
        .add(QStringLiteral("currentDateTime"), &D::currentDateTime)
        .add(QStringLiteral("temperatures"), &D::temperatures)
        .add(QStringLiteral("unitTooHot"), &D::unitTooHot)
        .add(QStringLiteral("battery"), &D::battery)
        .add(QStringLiteral("unitLowBat"), &D::unitLowBat)
        .add(QStringLiteral("ethernet"), &D::ethernet)
        .add(QStringLiteral("numOfJClients"), &D::numOfJClients)
        .add(QStringLiteral("numOfHClients"), &D::numOfHClients)
        .add(QStringLiteral("probes"), &D::probes)
        .add(QStringLiteral("remoteControlled"), &D::remoteControlled)
        .add(QStringLiteral("unitIsUsingGpsClock"), &D::unitIsUsingGpsClock)
        .add(QStringLiteral("longitude"), &D::longitude)
        .add(QStringLiteral("latitude"), &D::latitude)
        .add(QStringLiteral("flashDriveAvailable"), &D::flashDriveAvailable)
        .add(QStringLiteral("stdPulseParams"), &D::stdPulseParams)
        .add(QStringLiteral("probesAsCurrentChans"), &D::probesAsCurrentChans)
        .add(QStringLiteral("probesAsSecondaryCurrentChans"), &D::probesAsSecondaryCurrentChans)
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

using Field = FieldTable<TrennicStatus>::Field;

const Field& field(const QString& key)
{
    static const QHash<QString, int> index = []() {
        QHash<QString, int> h;
        const auto& all = fields().fields();
        for (int i = 0; i < all.size(); ++i)
            h.insert(all.at(i).key, i);
        return h;
    }();
    return fields().fields().at(index.value(key));
}

// The keys that only some modes and wait states carry.
bool isConditional(const QString& key)
{
    static const QStringList keys{
        QStringLiteral("userInputStateMsg"), QStringLiteral("boolReplyButtons"),
        QStringLiteral("activeWfgSetupName"), QStringLiteral("activeWfgSetup"),
        QStringLiteral("activeTestSetup"),    QStringLiteral("activeTestResult"),
        QStringLiteral("pulseAlignModePulses")};
    return keys.contains(key);
}

QStringList modeKeys(qint32 mode)
{
    if (mode == TrennicStatus::sequence)
        return {QStringLiteral("activeWfgSetupName"), QStringLiteral("activeWfgSetup"),
                QStringLiteral("activeTestSetup"), QStringLiteral("activeTestResult")};
    if (mode == TrennicStatus::pulseAlign)
        return {QStringLiteral("activeWfgSetupName"), QStringLiteral("activeWfgSetup"),
                QStringLiteral("pulseAlignModePulses")};
    return {};
}

QStringList waitKeys(qint32 state)
{
    if (state == TrennicStatus::waitForBool)
        return {QStringLiteral("boolReplyButtons"), QStringLiteral("userInputStateMsg")};
    if (waitNames().contains(state) && state != TrennicStatus::none)
        return {QStringLiteral("userInputStateMsg")};
    return {};
}

void readKeys(const QJsonObject& object, const QStringList& keys, TrennicStatus& status)
{
    for (const QString& key : keys) {
        const auto it = object.constFind(key);
        if (it != object.constEnd())
            field(key).read(it.value(), status);
    }
}

void writeKeys(const TrennicStatus& status, const QStringList& keys, QJsonObject& object)
{
    for (const QString& key : keys)
        object.insert(key, field(key).write(status));
}

} // namespace

TrennicStatus::TrennicStatus()
    : lastLoginDateTime(QDateTime::currentDateTime())
    , currentDateTime(lastLoginDateTime)
{
}

TrennicStatus::TrennicStatus(const QJsonValue& value)
    : TrennicStatus()
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // Every key that all statuses may carry ("activeWfgSetupName" whatever
    // the mode), then what the mode and the wait state now held call for.
    for (const Field& f : fields().fields()) {
        if (isConditional(f.key) && f.key != QLatin1String("activeWfgSetupName"))
            continue;
        const auto it = object.constFind(f.key);
        if (it != object.constEnd())
            f.read(it.value(), *this);
    }
    readKeys(object, modeKeys(operatingMode), *this);
    readKeys(object, waitKeys(userInputState), *this);
}

QJsonObject TrennicStatus::toJson() const
{
    QJsonObject object;
    for (const Field& f : fields().fields()) {
        if (!isConditional(f.key))
            object.insert(f.key, f.write(*this));
    }
    writeKeys(*this, modeKeys(operatingMode), object);
    writeKeys(*this, waitKeys(userInputState), object);
    return object;
}

bool TrennicStatus::operator==(const TrennicStatus& other) const
{
    return fields().equal(*this, other);
}

bool TrennicStatus::isSingleProbeCtTest() const
{
    return activeTestResult.isCtTest() && probes[0].calibrated && !probes[0].model().isEmpty()
           && probes[1].model().isEmpty() && probes[2].model().isEmpty();
}

QString TrennicStatus::opModeToString(TR_OPERATING_MODE mode)
{
    const auto it = modeNames().constFind(mode);
    if (it == modeNames().constEnd()) {
        qWarning("static QString TrennicStatus::opModeToString(TrennicStatus::TR_OPERATING_MODE)");
        return modeNames().value(idle);
    }
    return it.value();
}

QString TrennicStatus::waitStateToString(TR_USER_WAIT_STATE state)
{
    const auto it = waitNames().constFind(state);
    if (it == waitNames().constEnd()) {
        qWarning("static QString TrennicStatus::waitStateToString(TrennicStatus::TR_USER_WAIT_STATE)");
        return waitNames().value(none);
    }
    return it.value();
}

TrennicStatus::TR_OPERATING_MODE TrennicStatus::stringToOperatingMode(const QString& name)
{
    const qint32 value = valueOf(modeNames(), name);
    if (value < 0) {
        qWarning(
            "static TrennicStatus::TR_OPERATING_MODE TrennicStatus::stringToOperatingMode(const QString&)");
        return idle;
    }
    return TR_OPERATING_MODE(value);
}

TrennicStatus::TR_USER_WAIT_STATE TrennicStatus::stringToWaitState(const QString& name)
{
    const qint32 value = valueOf(waitNames(), name);
    if (value < 0) {
        qWarning("static TrennicStatus::TR_USER_WAIT_STATE TrennicStatus::stringToWaitState(const QString&)");
        return none;
    }
    return TR_USER_WAIT_STATE(value);
}

QJsonValue toJsonValue(TrennicStatus::TR_OPERATING_MODE mode)
{
    return TrennicStatus::opModeToString(mode);
}

QJsonValue toJsonValue(TrennicStatus::TR_USER_WAIT_STATE state)
{
    return TrennicStatus::waitStateToString(state);
}

void fromJsonValue(const QJsonValue& value, TrennicStatus::TR_OPERATING_MODE& target)
{
    if (value.isString())
        target = TrennicStatus::stringToOperatingMode(value.toString());
}

void fromJsonValue(const QJsonValue& value, TrennicStatus::TR_USER_WAIT_STATE& target)
{
    if (value.isString())
        target = TrennicStatus::stringToWaitState(value.toString());
}
