#include "instruments/vorel/VorelPreferences.h"

#include "core/FieldTable.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

void readRevision(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<VorelPreferences>& fields()
{
    using R = VorelPreferences;
    static const FieldTable<R> table = FieldTable<R>()
        .add<Version>(QStringLiteral("rev"), &R::rev, readRevision)
        .add(QStringLiteral("beeperSound"), &R::beeperSound)
        .add(QStringLiteral("titleFlashing"), &R::titleFlashing)
        .add(QStringLiteral("useFahrenheit"), &R::useFahrenheit)
        .add(QStringLiteral("useRegistration"), &R::useRegistration)
        .add(QStringLiteral("userName"), &R::userName)
        .add(QStringLiteral("sysName"), &R::sysName)
        .add(QStringLiteral("calDueNotifyDays"), &R::calDueNotifyDays)
        .add(QStringLiteral("locationCode"), &R::locationCode)
        .add(QStringLiteral("captureTestNotes"), &R::captureTestNotes)
        .add(QStringLiteral("nomMeterSN"), &R::nomMeterSN)
        .add(QStringLiteral("nomUtilitySerial"), &R::nomUtilitySerial)
        .add(QStringLiteral("nomCommSerial"), &R::nomCommSerial)
        .add(QStringLiteral("nomLocCode"), &R::nomLocCode)
        .add(QStringLiteral("language"), &R::language)
        .add(QStringLiteral("enableHttpServer"), &R::enableHttpServer)
        .addUncompared(QStringLiteral("insertedBy"), &R::insertedBy)
        .addUncompared(QStringLiteral("insertedDateTime"), &R::insertedDateTime);
    return table;
}

} // namespace

VorelPreferences::VorelPreferences()
    : nomMeterSN(QCoreApplication::translate("QObject", "Meter SN"))
    , nomUtilitySerial(QCoreApplication::translate("QObject", "Utility Serial"))
    , nomCommSerial(QCoreApplication::translate("QObject", "Comm Serial"))
    , nomLocCode(QCoreApplication::translate("QObject", "Loc. Code"))
{
}

VorelPreferences::VorelPreferences(const QJsonValue& value) : VorelPreferences()
{
    fields().read(value, *this);
}

QJsonObject VorelPreferences::toJson() const
{
    return fields().toJson(*this);
}

bool VorelPreferences::operator==(const VorelPreferences& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString VorelPreferences::validate() const
{
    // Built once; a function-local static is safe for concurrent first calls.
    static const QRegularExpression userNamePattern(QStringLiteral("^[a-zA-Z0-9 ]+$"));

    if (rev != currentRev())
        return ErrorCodeString(4, QStringLiteral("Rev is invalid"));
    if (!userNamePattern.match(userName).hasMatch())
        return ErrorCodeString(4, QStringLiteral("Username can only contain letters and numbers"));
    if (userName.size() < 2)
        return ErrorCodeString(4, QStringLiteral("Username should be at least 2 chars"));

    const QString* const names[] = {&nomMeterSN, &nomUtilitySerial, &nomCommSerial, &nomLocCode};
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (*names[i] == *names[j])
                return ErrorCodeString(10004, QStringLiteral("Nomenclature values are not unique"));
        }
    }
    return ErrorCodeString();
}

void VorelPreferences::registerMetaType()
{
    qRegisterMetaType<VorelPreferences>("VorelPreferences");
}
