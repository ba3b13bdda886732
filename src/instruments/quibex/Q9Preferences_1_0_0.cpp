/*
 * Holds a tester's preferences: fills in defaults, reads and writes them as JSON through a shared
 * field table, and checks them for consistency. The JSON constructor first runs the default one
 * and then lets the table read over the result. Neither constructor calls validate, so a caller
 * that needs checked values must call it. It returns at the first rule broken, so the order of the
 * checks decides which message is reported.
 */
#include "instruments/quibex/Q9Preferences_1_0_0.h"

#include "core/FieldTable.h"
#include "instruments/tables/CountryStates.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<Q9Preferences_1_0_0>& fields()
{
    using D = Q9Preferences_1_0_0;
    // locationCode is entered as uncompared, along with the two inserted fields, while nomLocCode,
    // the label, is compared.
    static const FieldTable<D> table = FieldTable<D>()
        .add<Version>(QStringLiteral("rev"), &D::rev, readVersion)
        .add(QStringLiteral("beeperSound"), &D::beeperSound)
        .add(QStringLiteral("titleFlashing"), &D::titleFlashing)
        .add(QStringLiteral("useFahrenheit"), &D::useFahrenheit)
        .add(QStringLiteral("useRegistration"), &D::useRegistration)
        .add(QStringLiteral("delayBetweenTests"), &D::delayBetweenTests)
        .add(QStringLiteral("userName"), &D::userName)
        .add(QStringLiteral("sysName"), &D::sysName)
        .add(QStringLiteral("calDueNotifyDays"), &D::calDueNotifyDays)
        .add(QStringLiteral("stdPulseParams"), &D::stdPulseParams)
        .add(QStringLiteral("defaultCountry"), &D::defaultCountry)
        .add(QStringLiteral("defaultState"), &D::defaultState)
        .addUncompared(QStringLiteral("locationCode"), &D::locationCode)
        .add(QStringLiteral("captureTestNotes"), &D::captureTestNotes)
        .add(QStringLiteral("language"), &D::language)
        .add(QStringLiteral("nomMeterSN"), &D::nomMeterSN)
        .add(QStringLiteral("nomUtilitySerial"), &D::nomUtilitySerial)
        .add(QStringLiteral("nomCommSerial"), &D::nomCommSerial)
        .add(QStringLiteral("nomSite"), &D::nomSite)
        .add(QStringLiteral("nomLocID"), &D::nomLocID)
        .add(QStringLiteral("nomLocCode"), &D::nomLocCode)
        .add(QStringLiteral("stationFilters"), &D::stationFilters)
        .addUncompared(QStringLiteral("insertedBy"), &D::insertedBy)
        .addUncompared(QStringLiteral("insertedDateTime"), &D::insertedDateTime);
    return table;
}

// Gives each failure in validate the same code, 4, so only the text tells them apart. The text is
// taken as Latin-1 and is not translated.
ErrorCodeString invalid(const char* text)
{
    return ErrorCodeString(4, QString::fromLatin1(text));
}

} // namespace

// The labels are translated when the object is constructed, so they follow the translators
// installed at that moment and do not change with a later switch of language.
Q9Preferences_1_0_0::Q9Preferences_1_0_0()
    : nomMeterSN(QCoreApplication::translate("QObject", "Meter SN"))
    , nomUtilitySerial(QCoreApplication::translate("QObject", "Utility Serial"))
    , nomCommSerial(QCoreApplication::translate("QObject", "Comm Serial"))
    , nomSite(QCoreApplication::translate("QObject", "Site"))
    , nomLocID(QCoreApplication::translate("QObject", "Loc. ID"))
    , nomLocCode(QCoreApplication::translate("QObject", "Loc. Code"))
{
    stationFilters[0] = StationFilter::MeterSerial;
    stationFilters[1] = StationFilter::NotSet;
    stationFilters[2] = StationFilter::NotSet;
}

// Delegating first puts the translated labels and the default filters in place before the table
// reads.
Q9Preferences_1_0_0::Q9Preferences_1_0_0(const QJsonValue& value)
    : Q9Preferences_1_0_0()
{
    fields().read(value, *this);
}

QJsonObject Q9Preferences_1_0_0::toJson() const
{
    return fields().toJson(*this);
}

bool Q9Preferences_1_0_0::operator==(const Q9Preferences_1_0_0& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString Q9Preferences_1_0_0::validate() const
{
    if (rev != Version(1, 0, 0, 'r'))
        return invalid("Rev is invalid");
    // Spaces are accepted as well. The plus sign demands at least one character, so an empty name
    // fails here and not at the length check below.
    static const QRegularExpression namePattern(QStringLiteral("^[a-zA-Z0-9 ]+$"));
    if (!namePattern.match(userName).hasMatch())
        return invalid("Username can only contain letters and numbers");
    if (userName.size() < 2)
        return invalid("Username should be at least 2 chars");
    // A country the table does not hold has no states.
    if (!getCountryNames().contains(defaultCountry) || !isStateOfCountry(defaultCountry, defaultState))
        return invalid("Country and|or state is not valid");
    const QString labels[] = {nomMeterSN, nomUtilitySerial, nomCommSerial,
                              nomSite,    nomLocID,         nomLocCode};
    // Compares each pair once, 15 pairs for six labels. The comparison is of the displayed text
    // and is case-sensitive, so "Site" and "site" count as different.
    for (int i = 0; i < 6; ++i) {
        for (int j = i + 1; j < 6; ++j) {
            if (labels[i] == labels[j])
                return invalid("Nomenclature values are not unique");
        }
    }
    const StationFilter notSet = StationFilter::NotSet;
    const StationFilter f1 = stationFilters[0];
    const StationFilter f2 = stationFilters[1];
    const StationFilter f3 = stationFilters[2];
    // With the first filter known to be set, the checks below need not consider it empty. Filters
    // must be filled in order, so a third without a second is refused.
    if (f1 == notSet)
        return invalid("Primary Filter should be set");
    if (f2 == notSet && f3 != notSet)
        return invalid("Must set Secondary Filter");
    // Two unset filters do not count as duplicates: the default of MeterSerial, NotSet, NotSet
    // passes because f2 == f3 is ignored when f2 is unset. MeterSerial, NotSet, MeterSerial never
    // gets here, as the check above returns first.
    if (f1 == f2 || (f1 == f3 && f3 != notSet) || (f2 == f3 && f2 != notSet))
        return invalid("Set Station Filters should be unique");
    return ErrorCodeString();
}
