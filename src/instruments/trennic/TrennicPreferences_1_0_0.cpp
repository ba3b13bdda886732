#include "instruments/trennic/TrennicPreferences_1_0_0.h"

#include "core/FieldTable.h"
#include "instruments/tables/CountryStates.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// A whole number within the 32-bit range is taken; any other number gives
// 0; a value that is no number leaves the colour.
void readColor(const QJsonValue& value, qint32& target)
{
    if (!value.isDouble())
        return;
    const double d = value.toDouble();
    const bool whole = std::isfinite(d) && std::trunc(d) == d
                       && d >= double(std::numeric_limits<qint32>::min())
                       && d <= double(std::numeric_limits<qint32>::max());
    target = whole ? qint32(d) : 0;
}

const FieldTable<TrennicPreferences_1_0_0>& fields()
{
    using D = TrennicPreferences_1_0_0;
    static const FieldTable<D> table = FieldTable<D>()
        .custom(QStringLiteral("rev"),
                [](const D& d) { return ::toJsonValue(d.rev); },
                nullptr,
                [](const D& a, const D& b) { return a.rev == b.rev; })
        .add<qint32>(QStringLiteral("colorPHA"), &D::colorPHA, readColor)
        .add<qint32>(QStringLiteral("colorPHB"), &D::colorPHB, readColor)
        .add<qint32>(QStringLiteral("colorPHC"), &D::colorPHC, readColor)
        .add(QStringLiteral("beeperSound"), &D::beeperSound)
        .add(QStringLiteral("useFahrenheit"), &D::useFahrenheit)
        .add(QStringLiteral("brightnessAutoAdjust"), &D::brightnessAutoAdjust)
        .add(QStringLiteral("useRegistration"), &D::useRegistration)
        .add(QStringLiteral("delayBetweenTests"), &D::delayBetweenTests)
        .add(QStringLiteral("defaultMultiplierLimit"), &D::defaultMultiplierLimit)
        .add(QStringLiteral("brightnessLevel"), &D::brightnessLevel)
        .add(QStringLiteral("userName"), &D::userName)
        .add(QStringLiteral("sysName"), &D::sysName)
        .add(QStringLiteral("calDueNotifyDays"), &D::calDueNotifyDays)
        .add(QStringLiteral("stdPulseParams"), &D::stdPulseParams)
        .add(QStringLiteral("defaultCtTestType"), &D::defaultCtTestType)
        .add(QStringLiteral("defaultCountry"), &D::defaultCountry)
        .add(QStringLiteral("defaultState"), &D::defaultState)
        .add(QStringLiteral("enableHttpServer"), &D::enableHttpServer)
        .add(QStringLiteral("nomMeterSN"), &D::nomMeterSN)
        .add(QStringLiteral("nomUtilitySerial"), &D::nomUtilitySerial)
        .add(QStringLiteral("nomCommSerial"), &D::nomCommSerial)
        .add(QStringLiteral("nomSite"), &D::nomSite)
        .add(QStringLiteral("nomLocID"), &D::nomLocID)
        .add(QStringLiteral("nomLocCode"), &D::nomLocCode)
        .addUncompared(QStringLiteral("insertedBy"), &D::insertedBy)
        .addUncompared(QStringLiteral("insertedDateTime"), &D::insertedDateTime);
    return table;
}

// Older documents keep the six labels in "userNomenclature", under their
// English names; a later pair overwrites an earlier one.
QJsonObject withMigratedNomenclature(QJsonObject object)
{
    const auto nomenclature = object.constFind(QStringLiteral("userNomenclature"));
    if (nomenclature == object.constEnd())
        return object;
    static const std::pair<const char*, const char*> pairs[] = {
        {"Meter Serial", "nomMeterSN"},     {"Meter SN", "nomMeterSN"},
        {"Utility Serial", "nomUtilitySerial"}, {"Comm Serial", "nomCommSerial"},
        {"Station ID", "nomSite"},          {"Site ID", "nomSite"},
        {"Site Name", "nomLocID"},          {"Loc. ID", "nomLocID"},
        {"Location Code", "nomLocCode"},    {"Loc. Code", "nomLocCode"},
    };
    const QJsonObject old = nomenclature.value().toObject();
    for (const auto& pair : pairs) {
        const auto label = old.constFind(QLatin1String(pair.first));
        if (label != old.constEnd())
            object.insert(QLatin1String(pair.second), label.value().toString());
    }
    return object;
}

struct PhaseColor
{
    QColor color;
    QColor light;
    QString name;
};

const QVector<PhaseColor>& phaseColors()
{
    static const QVector<PhaseColor> table{
        {QColor(255, 0, 0), QColor(255, 200, 200), QStringLiteral("red")},
        {QColor(0, 0, 255), QColor(200, 215, 255), QStringLiteral("blue")},
        {QColor(0, 181, 0), QColor(200, 255, 200), QStringLiteral("green")},
        {QColor(105, 50, 50), QColor(215, 150, 113), QStringLiteral("brown")},
        {QColor(0, 0, 0), QColor(204, 204, 204), QStringLiteral("black")},
        {QColor(227, 92, 3), QColor(255, 150, 66), QStringLiteral("orange")},
        {QColor(255, 204, 0), QColor(255, 232, 138), QStringLiteral("yellow")},
        {QColor(157, 0, 255), QColor(222, 168, 255), QStringLiteral("purple")},
    };
    return table;
}

bool inTable(qint32 index)
{
    return index >= 0 && index < phaseColors().size();
}

ErrorCodeString invalid(const char* text)
{
    return ErrorCodeString(4, QString::fromLatin1(text));
}

} // namespace

TrennicPreferences_1_0_0::TrennicPreferences_1_0_0()
    : nomMeterSN(QCoreApplication::translate("QObject", "Meter SN"))
    , nomUtilitySerial(QCoreApplication::translate("QObject", "Utility Serial"))
    , nomCommSerial(QCoreApplication::translate("QObject", "Comm Serial"))
    , nomSite(QCoreApplication::translate("QObject", "Site"))
    , nomLocID(QCoreApplication::translate("QObject", "Loc. ID"))
    , nomLocCode(QCoreApplication::translate("QObject", "Loc. Code"))
{
}

TrennicPreferences_1_0_0::TrennicPreferences_1_0_0(const QJsonValue& value)
    : TrennicPreferences_1_0_0()
{
    if (value.isObject())
        fields().read(withMigratedNomenclature(value.toObject()), *this);
}

QJsonObject TrennicPreferences_1_0_0::toJson() const
{
    return fields().toJson(*this);
}

bool TrennicPreferences_1_0_0::operator==(const TrennicPreferences_1_0_0& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString TrennicPreferences_1_0_0::validate() const
{
    if (rev != Version(1, 0, 0, 'r'))
        return invalid("Rev is invalid");
    const QVector<qint32>& valid = validPhaseColors();
    if (!valid.contains(colorPHA))
        return invalid("Color for phase A is invalid");
    if (!valid.contains(colorPHB))
        return invalid("Color for phase B is invalid");
    if (!valid.contains(colorPHC))
        return invalid("Color for phase C is invalid");
    if (colorPHA == colorPHB || colorPHA == colorPHC || colorPHB == colorPHC)
        return invalid("Colors should be unique");
    if (!brightnessAutoAdjust) {
        if (brightnessLevel < 40.0)
            return invalid("BrightnessLevel cannot be less than 40");
        if (brightnessLevel > 100.0)
            return invalid("BrightnessLevel cannot be more than 100");
    }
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
    for (int i = 0; i < 6; ++i) {
        for (int j = i + 1; j < 6; ++j) {
            if (labels[i] == labels[j])
                return ErrorCodeString(10004, QStringLiteral("Nomenclature values are not unique"));
        }
    }
    return ErrorCodeString();
}

QColor TrennicPreferences_1_0_0::phaseColor(qint32 index)
{
    return inTable(index) ? phaseColors().at(index).color : QColor(0, 0, 0);
}

QColor TrennicPreferences_1_0_0::phaseLightColor(qint32 index)
{
    return inTable(index) ? phaseColors().at(index).light : QColor(0, 0, 0);
}

const QVector<qint32>& TrennicPreferences_1_0_0::validPhaseColors()
{
    static const QVector<qint32> list{0, 1, 2, 3, 4, 5, 6, 7};
    return list;
}

QString TrennicPreferences_1_0_0::phaseColorName(qint32 index)
{
    return inTable(index) ? phaseColors().at(index).name : QString();
}
