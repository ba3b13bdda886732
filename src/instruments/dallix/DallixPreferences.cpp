/*
 * Converts the user settings to and from JSON, compares them and checks them. The constructor does
 * not call validate, so a caller that needs checked settings has to call it after reading. The
 * checks run in a fixed order and stop at the first failure, so settings that break several rules
 * report just one.
 */
#include "instruments/dallix/DallixPreferences.h"

#include "core/FieldTable.h"
#include "instruments/tables/CountryStates.h"

#include <QRegularExpression>

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

// Rows made with add count in operator== and rows made with addUncompared do not, so the call
// chosen for a new key decides whether a change to it makes two settings differ.
const FieldTable<DallixPreferences>& table()
{
    using D = DallixPreferences;
    static const FieldTable<D> t = FieldTable<D>()
        .add<Version>("rev", &D::rev, readVersion)
        .add("beeperSound", &D::beeperSound)
        .add("useFahrenheit", &D::useFahrenheit)
        .add("brightnessAutoAdjust", &D::brightnessAutoAdjust)
        .add("brightnessLevel", &D::brightnessLevel)
        .add("userName", &D::userName)
        .add("sysName", &D::sysName)
        .add("calDueNotifyDays", &D::calDueNotifyDays)
        .add("digitsForKWh", &D::digitsForKWh)
        .add("use50HzFreq", &D::use50HzFreq)
        .add("defaultCountry", &D::defaultCountry)
        .add("defaultState", &D::defaultState)
        .add("rampRateValue", &D::rampRateValue)
        .add("rampRatePeriod", &D::rampRatePeriod)
        .add("includeDin70121", &D::includeDin70121)
        .add("includeIso15118_2", &D::includeIso15118_2)
        .add("includeIso15118_20", &D::includeIso15118_20)
        .add("pwrDelToB2Interval", &D::pwrDelToB2Interval)
        .add("showInstValues", &D::showInstValues)
        .add("skipLoadboxSelfTest", &D::skipLoadboxSelfTest)
        .add("zq7260HeaterBoardToUse", &D::zq7260HeaterBoardToUse)
        .add("allow800VTest", &D::allow800VTest)
        .add("enableHttpServer", &D::enableHttpServer)
        .add("acTolType", &D::acTolType)
        .add("dcTolType", &D::dcTolType)
        .addUncompared("insertedBy", &D::insertedBy)
        .addUncompared("insertedDateTime", &D::insertedDateTime);
    return t;
}

} // namespace

DallixPreferences::DallixPreferences(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject DallixPreferences::toJson() const
{
    return table().toJson(*this);
}

bool DallixPreferences::operator==(const DallixPreferences& other) const
{
    return table().equal(*this, other);
}

ErrorCodeString DallixPreferences::validate() const
{
    // Gives each failure the same code, so only the message tells them apart; the messages must
    // stay within Latin-1 for this conversion.
    const auto invalid = [](const char* message) {
        return ErrorCodeString(4, QString::fromLatin1(message));
    };
    // The level is limited only while automatic adjustment is off: with it on, a stored 10.0
    // passes. The bounds 40.0 and 100.0 are themselves accepted.
    if (!brightnessAutoAdjust && brightnessLevel < 40.0)
        return invalid("BrightnessLevel cannot be less than 40");
    if (!brightnessAutoAdjust && brightnessLevel > 100.0)
        return invalid("BrightnessLevel cannot be more than 100");
    // Static, so the pattern is compiled once. It takes ASCII letters, digits and spaces, so an
    // accented letter fails, and an empty name fails here before its length is looked at.
    static const QRegularExpression namePattern(QStringLiteral("^[a-zA-Z0-9 ]+$"));
    if (!namePattern.match(userName).hasMatch())
        return invalid("Username can only contain letters and numbers");
    if (userName.size() < 3)
        return invalid("Username should be at least 3 characters");
    // Unlike userName, sysName has no rule on its characters, only on its length, which QString
    // counts in UTF-16 units.
    if (sysName.size() < 3)
        return invalid("System name should be at least 3 characters");
    if (digitsForKWh < 3 || digitsForKWh > 5)
        return invalid("Number of digits for kWh should be at least 3");
    // The two are judged as a pair, so changing defaultCountry alone can make a state that passed
    // before fail.
    if (!isStateOfCountry(defaultCountry, defaultState))
        return invalid("Country and|or state is not valid");
    if (acTolType < 0.0)
        return invalid("Invalid AC tolerance");
    if (dcTolType == 0.0)
        return invalid("Invalid DC tolerance");
    if (rampRatePeriod <= 0)
        return invalid("Ramp rate period should always be positive and never zero");
    if (!includeDin70121 && !includeIso15118_2)
        return invalid("No DC Test protocol selected");
    // Both bounds are accepted: 100 and 99999 pass, 99 and 100000 fail.
    if (pwrDelToB2Interval < 100 || pwrDelToB2Interval > 99999)
        return invalid("Invalid Power delivery off to State B2 interval");
    return ErrorCodeString();
}
