/*
 * Reads, writes, checks and compares the user preferences. The constructor looks for "rev" and
 * sends the object either through the field table or through the conversion of the older form,
 * where the enumerations are numbers instead of texts. Reading does not reject bad values: unknown
 * enumerations become -1 and seconds may be out of range, so a caller that needs usable settings
 * has to call validate afterwards. The text tables serve both directions of each enumeration
 * conversion.
 */
#include "instruments/fennick/FennickPreferences.h"

#include "core/FieldTable.h"
#include "instruments/fennick/FennickJson.h"

#include <cmath>

namespace {

using fennick_json::EnumText;
using P = FennickPreferences;

// Built once on first use and then shared. Lookups go by content, so the order of the entries does
// not matter.
const QVector<EnumText>& avrTexts()
{
    static const QVector<EnumText> t = {{P::absoluteValues, "absoluteValues"},
                                                      {P::percentRatio, "percentRatio"}};
    return t;
}

const QVector<EnumText>& resultTexts()
{
    static const QVector<EnumText> t = {{P::rcf, "rcf"}, {P::percentError, "percentError"}};
    return t;
}

const QVector<EnumText>& phaseTexts()
{
    static const QVector<EnumText> t = {
        {P::degrees, "degrees"}, {P::milliRads, "milliRads"}, {P::minutes, "minutes"}};
    return t;
}

// The values are 1 and 5, not positions, so a value of 0 counts as unlisted.
const QVector<EnumText>& ampsTexts()
{
    static const QVector<EnumText> t = {{P::OneAmp, "OneAmp"}, {P::FiveAmps, "FiveAmps"}};
    return t;
}

// An enumeration field: written as its text, read only from a JSON string.
FieldTable<P>::Field enumField(const QString& key, qint32 P::*member, QString (*toText)(int),
                               int (*fromText)(const QString&))
{
    // Braces fill the field in order: key, writer, reader, comparison. The lambdas capture the
    // pointers by value because the table outlives this call.
    return FieldTable<P>::Field{
        key,
        [member, toText](const P& d) { return QJsonValue(toText(d.*member)); },
        [member, fromText](const QJsonValue& v, P& d) {
            // A number or null leaves the member as it was, whereas a string that is not listed
            // sets it to -1.
            if (v.isString())
                d.*member = fromText(v.toString());
        },
        [member](const P& a, const P& b) { return a.*member == b.*member; }};
}

void readRev(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<P>& table()
{
    using fennick_json::readWrapped;
    // Both addUncompared fields still travel in JSON but do not affect operator==. The two
    // integers go through readWrapped, so 3.9 is read as 3.
    static const FieldTable<P> t =
        FieldTable<P>()
            .add<Version>("rev", &P::rev, readRev)
            .add(enumField("avrType", &P::avrType, &P::absoluteVsRatioToText, &P::absoluteVsRatioFromText))
            .add(enumField("rType", &P::rType, &P::resultTypeToText, &P::resultTypeFromText))
            .add(enumField("mType", &P::mType, &P::phaseTypeToText, &P::phaseTypeFromText))
            .add("enableAutoRundown", &P::enableAutoRundown)
            .add("enableAutoPrint", &P::enableAutoPrint)
            .add("enableHttpServer", &P::enableHttpServer)
            .add("showTcf", &P::showTcf)
            .add("useTightTolerance", &P::useTightTolerance)
            .add<qint32>("holdAndMeasureSeconds", &P::holdAndMeasureSeconds, readWrapped<qint32>)
            .add("userName", &P::userName)
            .add("sysName", &P::sysName)
            .add<qint32>("calDueNotifyDays", &P::calDueNotifyDays, readWrapped<qint32>)
            .add("moduleSerial", &P::moduleSerial)
            .add("refXfrmSerial", &P::refXfrmSerial)
            .addUncompared("insertedBy", &P::insertedBy)
            .addUncompared("insertedDateTime", &P::insertedDateTime);
    return t;
}

// A whole number of the older form; anything else counts as 0.
int olderNumber(const QJsonObject& object, const char* key)
{
    // A missing key yields an undefined value, which is not a number and so gives 0, like a text
    // "1".
    const QJsonValue v = object.value(QLatin1String(key));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // The range must be checked before the cast, which is undefined for a double that does not fit
    // an int. NaN fails the first test because it differs from itself; infinities fail the range
    // test.
    if (d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0)
        return 0;
    return static_cast<int>(d);
}

// Turns a number outside the enumeration into the unknown value: with count 2, 1 stays 1, but 2
// and -3 become -1.
int keepIfBelow(int value, int count)
{
    return value >= 0 && value < count ? value : -1;
}

} // namespace

FennickPreferences::FennickPreferences(const QJsonValue& value)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // Presence alone decides: an object with a null "rev" still goes through the table.
    if (object.contains(QLatin1String("rev")))
        table().read(object, *this);
    else
        readOlderForm(object);
}

void FennickPreferences::readOlderForm(const QJsonObject& object)
{
    // Marks the result as converted, so that it passes the revision check in validate and is
    // written in the current form.
    rev = currentRev();
    // The counts 2, 2 and 3 match the known enumerators, which run from 0. A missing or fractional
    // number selects value 0, while a 7 ends as -1 and is refused by validate. Preferences not
    // touched in this method keep their defaults.
    avrType = keepIfBelow(olderNumber(object, "avrType"), 2);
    rType = keepIfBelow(olderNumber(object, "rType"), 2);
    mType = keepIfBelow(olderNumber(object, "mType"), 3);
    fromJsonValue(object.value(QLatin1String("enableAutoRundown")), enableAutoRundown);
    // Unlike olderNumber, this truncates a fraction and keeps the default of 3 when the key is
    // missing.
    fennick_json::readWrapped(object.value(QLatin1String("holdAndMeasureSeconds")),
                              holdAndMeasureSeconds);
}

QJsonObject FennickPreferences::toJson() const
{
    return table().toJson(*this);
}

ErrorCodeString FennickPreferences::validate() const
{
    // The order of the checks decides which message is returned when several values are wrong.
    if (rev != currentRev())
        return ErrorCodeString(4, QStringLiteral("Rev is invalid"));
    if (avrType != absoluteValues && avrType != percentRatio)
        return ErrorCodeString(4, QStringLiteral("avrType is invalid"));
    if (rType != rcf && rType != percentError)
        return ErrorCodeString(4, QStringLiteral("rType is invalid"));
    if (mType != degrees && mType != milliRads && mType != minutes)
        return ErrorCodeString(4, QStringLiteral("mType is invalid"));
    // Both ends are allowed: 1 and 9 pass, 0 and 10 do not.
    if (holdAndMeasureSeconds < 1 || holdAndMeasureSeconds > 9)
        return ErrorCodeString(4, QStringLiteral("holdAndMeasureSeconds must be 1-9 seconds"));
    return ErrorCodeString();
}

bool FennickPreferences::operator==(const FennickPreferences& other) const
{
    return table().equal(*this, other);
}

QString FennickPreferences::absoluteVsRatioToText(int value)
{
    return fennick_json::enumText(avrTexts(), value, "absoluteVsRatioUnknown");
}

int FennickPreferences::absoluteVsRatioFromText(const QString& text)
{
    return fennick_json::enumValue(avrTexts(), text, absoluteVsRatioUnknown);
}

QString FennickPreferences::resultTypeToText(int value)
{
    // The unknown text is spelled so on the wire.
    return fennick_json::enumText(resultTexts(), value, "rsultTypeUnknown");
}

int FennickPreferences::resultTypeFromText(const QString& text)
{
    // The unknown text is not in the table, so reading it back gives -1 through the fallback,
    // whatever its spelling.
    return fennick_json::enumValue(resultTexts(), text, resultTypeUnknown);
}

QString FennickPreferences::phaseTypeToText(int value)
{
    return fennick_json::enumText(phaseTexts(), value, "phaseTypeUnknown");
}

int FennickPreferences::phaseTypeFromText(const QString& text)
{
    return fennick_json::enumValue(phaseTexts(), text, phaseTypeUnknown);
}

QString FennickPreferences::referenceAmpsToText(int value)
{
    return fennick_json::enumText(ampsTexts(), value, "ReferenceAmpsUnknown");
}

int FennickPreferences::referenceAmpsFromText(const QString& text)
{
    return fennick_json::enumValue(ampsTexts(), text, ReferenceAmpsUnknown);
}
