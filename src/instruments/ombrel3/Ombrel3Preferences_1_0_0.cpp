#include "instruments/ombrel3/Ombrel3Preferences_1_0_0.h"

#include "core/FieldTable.h"
#include "instruments/ombrel3/Ombrel3Names.h"
#include "instruments/tables/CountryStates.h"

#include <QMap>
#include <QRegularExpression>

namespace {

using D = Ombrel3Preferences_1_0_0;
using ombrel3_names::nameOrZero;
using ombrel3_names::readNameOrZero;

const QMap<int, QString>& avrTypeNames()
{
    static const QMap<int, QString> names{{D::absoluteValue, QStringLiteral("absoluteValue")},
                                          {D::percentRatio, QStringLiteral("percentRatio")}};
    return names;
}

const QMap<int, QString>& rTypeNames()
{
    static const QMap<int, QString> names{{D::rcf, QStringLiteral("rcf")},
                                          {D::percentError, QStringLiteral("percentError")}};
    return names;
}

const QMap<int, QString>& mTypeNames()
{
    static const QMap<int, QString> names{{D::degrees, QStringLiteral("degrees")},
                                          {D::milliRads, QStringLiteral("milliRads")},
                                          {D::minutes, QStringLiteral("minutes")}};
    return names;
}

template <typename E>
FieldTable<D>::Field enumField(const QString& key, E D::*member, QJsonValue (*write)(E),
                               void (*read)(const QJsonValue&, E&))
{
    return FieldTable<D>::Field{key,
                                [member, write](const D& d) { return write(d.*member); },
                                [member, read](const QJsonValue& v, D& d) { read(v, d.*member); },
                                [member](const D& a, const D& b) { return a.*member == b.*member; }};
}

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<D>& table()
{
    static const FieldTable<D> t = FieldTable<D>()
        .add<Version>("rev", &D::rev, readVersion)
        .add(enumField(QStringLiteral("avrType"), &D::avrType, &D::avrTypeToJson, &D::avrTypeFromJson))
        .add(enumField(QStringLiteral("rType"), &D::rType, &D::rTypeToJson, &D::rTypeFromJson))
        .add(enumField(QStringLiteral("mType"), &D::mType, &D::mTypeToJson, &D::mTypeFromJson))
        .add("beeperSound", &D::beeperSound)
        .add("useFahrenheit", &D::useFahrenheit)
        .add("askPreTestNotes", &D::askPreTestNotes)
        .add("askPostTestNotes", &D::askPostTestNotes)
        .add("enableHttpServer", &D::enableHttpServer)
        .add("userName", &D::userName)
        .add("sysName", &D::sysName)
        .add("calDueNotifyDays", &D::calDueNotifyDays)
        .add("defaultCountry", &D::defaultCountry)
        .add("defaultState", &D::defaultState)
        .add("locationCode", &D::locationCode)
        .add("measureTime", &D::measureTime)
        .add("showTcf", &D::showTcf)
        .add("useTightBurdenTolerance", &D::useTightBurdenTolerance)
        .add("bypassCtCheck", &D::bypassCtCheck)
        .addUncompared("insertedBy", &D::insertedBy)
        .addUncompared("insertedDateTime", &D::insertedDateTime);
    return t;
}

} // namespace

Ombrel3Preferences_1_0_0::Ombrel3Preferences_1_0_0(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject Ombrel3Preferences_1_0_0::toJson() const
{
    return table().toJson(*this);
}

bool Ombrel3Preferences_1_0_0::operator==(const Ombrel3Preferences_1_0_0& other) const
{
    return table().equal(*this, other);
}

QJsonValue Ombrel3Preferences_1_0_0::avrTypeToJson(AvrType value)
{
    return nameOrZero(avrTypeNames(), value);
}

QJsonValue Ombrel3Preferences_1_0_0::rTypeToJson(RType value)
{
    return nameOrZero(rTypeNames(), value);
}

QJsonValue Ombrel3Preferences_1_0_0::mTypeToJson(MType value)
{
    return nameOrZero(mTypeNames(), value);
}

void Ombrel3Preferences_1_0_0::avrTypeFromJson(const QJsonValue& value, AvrType& target)
{
    readNameOrZero(avrTypeNames(), value, target);
}

void Ombrel3Preferences_1_0_0::rTypeFromJson(const QJsonValue& value, RType& target)
{
    readNameOrZero(rTypeNames(), value, target);
}

void Ombrel3Preferences_1_0_0::mTypeFromJson(const QJsonValue& value, MType& target)
{
    readNameOrZero(mTypeNames(), value, target);
}

ErrorCodeString Ombrel3Preferences_1_0_0::validate() const
{
    const auto invalid = [](const char* message) {
        return ErrorCodeString(4, QString::fromLatin1(message));
    };
    if (rev != Version(1, 0, 0, 'r'))
        return invalid("Rev is invalid");
    if (static_cast<quint32>(avrType) > 1)
        return invalid("avrType is invalid");
    if (static_cast<quint32>(rType) > 1)
        return invalid("rType is invalid");
    if (static_cast<quint32>(mType) > 2)
        return invalid("mType is invalid");
    static const QRegularExpression namePattern(QStringLiteral("^[a-zA-Z0-9 ]+$"));
    if (!namePattern.match(userName).hasMatch())
        return invalid("Username can only contain letters and numbers");
    if (userName.size() < 2)
        return invalid("Username should be at least 2 chars");
    if (!isStateOfCountry(defaultCountry, defaultState))
        return invalid("Country and|or state is not valid");
    if (measureTime < 1 || measureTime > 10)
        return invalid("measureTime should be between 1 and 10 (inclusive)");
    return ErrorCodeString();
}
