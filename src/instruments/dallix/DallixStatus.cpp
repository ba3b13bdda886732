/*
 * Converts the live status to and from JSON in six groups of keys. Each group has its own table,
 * and groups() lists them: the constructor from JSON and toJson walk that list, while each method
 * for one part uses a single table, so the parts and the whole share the same keys. The two enums
 * have names as their JSON form, looked up in maps from value to name. Tables, list and maps are
 * local statics, built on first use and constant afterwards.
 */
#include "instruments/dallix/DallixStatus.h"

#include "core/FieldTable.h"
#include "instruments/dallix/DallixNames.h"

#include <array>

namespace {

using D = DallixStatus;
using dallix_names::nameOrZero;
using dallix_names::readNameOrZero;

const FieldTable<D>& commonKeys()
{
    static const FieldTable<D> t = FieldTable<D>()
        .add("operatingMode", &D::operatingMode)
        .add("userInputState", &D::userInputState)
        .add("userInputStateMsg", &D::userInputStateMsg)
        .add("boolReplyButtons", &D::boolReplyButtons)
        .add("lastLoginDateTime", &D::lastLoginDateTime)
        .add("currentDateTime", &D::currentDateTime)
        .add("longitude", &D::longitude)
        .add("latitude", &D::latitude)
        .add("battery", &D::battery)
        .add("ethernet", &D::ethernet)
        .add("numOfJClients", &D::numOfJClients)
        .add("numOfHClients", &D::numOfHClients)
        .add("temperatures", &D::temperatures)
        .add("unitTooHot", &D::unitTooHot)
        .add("unitLowBat", &D::unitLowBat)
        .add("flashDriveAvailable", &D::flashDriveAvailable);
    return t;
}

const FieldTable<D>& chargerInterfaceKeys()
{
    static const FieldTable<D> t = FieldTable<D>()
        .add("gfciStatus", &D::gfciStatus)
        .add("evseState", &D::evseState)
        .add("proxStatus", &D::proxStatus);
    return t;
}

// Keeps the calibration data with the status it belongs to, although the two members stand apart
// in the class, so zq7kToJson carries both.
const FieldTable<D>& zq7kKeys()
{
    static const FieldTable<D> t = FieldTable<D>()
        .add("zq7kStatus", &D::zq7kStatus)
        .add("zq7kTempCalData", &D::zq7kTempCalData);
    return t;
}

// A table of a single key, so that this part can be written alone and still be walked with the
// other groups.
const FieldTable<D>& zq7260Keys()
{
    static const FieldTable<D> t = FieldTable<D>().add("zq7260Status", &D::zq7260Status);
    return t;
}

const FieldTable<D>& mitmKeys()
{
    static const FieldTable<D> t = FieldTable<D>().add("mitmStatus", &D::mitmStatus);
    return t;
}

const FieldTable<D>& testKeys()
{
    static const FieldTable<D> t = FieldTable<D>()
        .add("chargerInfo", &D::chargerInfo)
        .add("portInfo", &D::portInfo)
        .add("activeTestSetup", &D::activeTestSetup)
        .add("activeTestResult", &D::activeTestResult)
        .add("avgChanResults", &D::avgChanResults)
        .add("avgPowerResults", &D::avgPowerResults)
        .add("lastUnitPriceUsed", &D::lastUnitPriceUsed)
        .add("lastMitmCarInfo", &D::lastMitmCarInfo)
        .add("resultsSaved", &D::resultsSaved);
    return t;
}

// Every key of the status, group by group.
const std::array<const FieldTable<D>*, 6>& groups()
{
    // A new group needs an entry here and a larger array size. Left out, it would be missing from
    // reading and from toJson; with the size raised but no entry, the array would end in a null
    // pointer that the loops dereference. The stored addresses stay valid because the tables are
    // statics.
    static const std::array<const FieldTable<D>*, 6> all{&commonKeys(), &chargerInterfaceKeys(),
                                                         &zq7kKeys(),   &zq7260Keys(),
                                                         &mitmKeys(),   &testKeys()};
    return all;
}

} // namespace

// These names are the JSON text itself: after renaming one, documents holding the old text read as
// idle.
const QMap<int, QString>& dallixOperatingModeNames()
{
    static const QMap<int, QString> names{{D::idle, QStringLiteral("idle")},
                                          {D::powerSave, QStringLiteral("powerSave")},
                                          {D::sequence, QStringLiteral("sequence")},
                                          {D::extCalibration, QStringLiteral("extCalibration")},
                                          {D::zq7kCalibration, QStringLiteral("zq7kCalibration")}};
    return names;
}

// A new state needs an entry here as well as in the enum; without one it is written as "none" and
// is lost on reading back.
const QMap<int, QString>& dallixUserWaitStateNames()
{
    static const QMap<int, QString> names{{D::none, QStringLiteral("none")},
                                          {D::delay, QStringLiteral("delay")},
                                          {D::paused, QStringLiteral("paused")},
                                          {D::infoMsg, QStringLiteral("infoMsg")},
                                          {D::errorMsg, QStringLiteral("errorMsg")},
                                          {D::waitForBool, QStringLiteral("waitForBool")},
                                          {D::waitForInt, QStringLiteral("waitForInt")},
                                          {D::waitForDouble, QStringLiteral("waitForDouble")},
                                          {D::waitForString, QStringLiteral("waitForString")},
                                          {D::waitForTestResult, QStringLiteral("waitForTestResult")},
                                          {D::waitForTestVehicle, QStringLiteral("waitForTestVehicle")}};
    return names;
}

// The fallback loses information: a mode of 9 is written as "idle" and reads back as 0.
QJsonValue toJsonValue(DallixStatus::DALLIX_OPERATING_MODE mode)
{
    return nameOrZero(dallixOperatingModeNames(), mode);
}

QJsonValue toJsonValue(DallixStatus::DALLIX_USER_WAIT_STATE state)
{
    return nameOrZero(dallixUserWaitStateNames(), state);
}

// The text "sequence" gives 2, "Sequence" gives 0 because the case differs, and the number 2
// leaves the mode as it was.
void fromJsonValue(const QJsonValue& value, DallixStatus::DALLIX_OPERATING_MODE& mode)
{
    readNameOrZero(dallixOperatingModeNames(), value, mode);
}

// Initialise the state before the call, since a JSON number or null does not set it.
void fromJsonValue(const QJsonValue& value, DallixStatus::DALLIX_USER_WAIT_STATE& state)
{
    readNameOrZero(dallixUserWaitStateNames(), value, state);
}

// One clock call serves both members, so they start at the same instant. This relies on
// lastLoginDateTime being declared before currentDateTime, since members are initialised in order
// of declaration, whatever the order of this list.
DallixStatus::DallixStatus()
    : lastLoginDateTime(QDateTime::currentDateTime())
    , currentDateTime(lastLoginDateTime)
{
}

// Delegation sets the clocks and the other defaults first, so whatever the groups do not assign
// keeps those values.
DallixStatus::DallixStatus(const QJsonValue& value)
    : DallixStatus()
{
    // Anything but an object, such as null or an array, gives the default status, and no error is
    // reported.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (const FieldTable<D>* group : groups())
        group->read(object, *this);
}

// The groups add their keys to one shared object. A key must therefore belong to one group only,
// as a QJsonObject holds one value per key and a later write would replace the earlier one. It
// also keeps its keys sorted, so the order of the groups does not show in the result.
QJsonObject DallixStatus::toJson() const
{
    QJsonObject object;
    for (const FieldTable<D>* group : groups())
        group->write(*this, object);
    return object;
}

// The table's toJson makes a new object, where write adds to the one passed in, so the result
// holds this group's keys alone.
QJsonObject DallixStatus::commonToJson() const
{
    return commonKeys().toJson(*this);
}

QJsonObject DallixStatus::chargerInterfaceToJson() const
{
    return chargerInterfaceKeys().toJson(*this);
}

QJsonObject DallixStatus::zq7kToJson() const
{
    return zq7kKeys().toJson(*this);
}

QJsonObject DallixStatus::zq7260ToJson() const
{
    return zq7260Keys().toJson(*this);
}

QJsonObject DallixStatus::mitmToJson() const
{
    return mitmKeys().toJson(*this);
}

// Together with the five methods above this covers each group once, so merging the six objects
// gives the keys of toJson.
QJsonObject DallixStatus::testToJson() const
{
    return testKeys().toJson(*this);
}
