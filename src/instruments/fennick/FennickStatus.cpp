/*
 * Carries a comparator's live state between its members and JSON. One field table lists each
 * member that travels, with its key and, where needed, its own converters. The three mode
 * enumerations pass through public static converters that share two templates and a text table
 * each. Unlike the preferences, there is no unknown value here: unlisted values and texts fall
 * back to value 0. fdResults stays outside the table and matters only for equality.
 */
#include "instruments/fennick/FennickStatus.h"

#include "core/FieldTable.h"
#include "instruments/fennick/FennickJson.h"

namespace {

using fennick_json::EnumText;
using S = FennickStatus;

// The entry for value 0 must stay first, because enumToJson falls back to the first entry while
// enumFromJson falls back to the number 0. The same holds for the two tables below.
const QVector<EnumText>& opModeTexts()
{
    static const QVector<EnumText> t = {{0, "normal"},
                                        {1, "normal1ARef"},
                                        {2, "demag"},
                                        {3, "ratioMisMatch"},
                                        {4, "externalCalibration"},
                                        {5, "externalCalibration1A"}};
    return t;
}

const QVector<EnumText>& hamModeTexts()
{
    static const QVector<EnumText> t = {
        {0, "hamIdle"}, {1, "hamSettling"}, {2, "hamMeasuring"}, {3, "hamHolding"}};
    return t;
}

// These numbers must match FNK_USER_WAIT_STATE, since the converters cast between the two without
// a check.
const QVector<EnumText>& waitStateTexts()
{
    static const QVector<EnumText> t = {{0, "none"},
                                        {1, "delay"},
                                        {2, "paused"},
                                        {3, "infoMsg"},
                                        {4, "errorMsg"},
                                        {5, "measureErrorMsg"},
                                        {6, "waitForBool"},
                                        {7, "waitForInt"},
                                        {8, "waitForDouble"},
                                        {9, "waitForString"}};
    return t;
}

// The table must not be empty, as its first entry is the fallback. An operating mode of 12, for
// instance, is written as "normal".
template <typename E>
QJsonValue enumToJson(const QVector<EnumText>& table, E value)
{
    // A scoped enumeration does not convert to int by itself, so the cast is needed to compare it
    // with the table.
    const int v = static_cast<int>(value);
    for (const EnumText& e : table) {
        if (e.value == v)
            return QJsonValue(QLatin1String(e.text));
    }
    return QJsonValue(QLatin1String(table.first().text));
}

template <typename E>
void enumFromJson(const QVector<EnumText>& table, const QJsonValue& value, E& target)
{
    // The text "Demag" differs in case from "demag" and so sets 0, while the number 2 is no string
    // and changes nothing.
    if (value.isString())
        target = static_cast<E>(fennick_json::enumValue(table, value.toString(), 0));
}

// E is deduced from the member and from both converters, so pairing a member with the converters
// of another enumeration does not compile.
template <typename E>
FieldTable<S>::Field enumField(const QString& key, E S::*member, QJsonValue (*toJson)(E),
                               void (*fromJson)(const QJsonValue&, E&))
{
    // Reader and writer only forward to the converters, which keeps the rules for odd input in one
    // place. Comparison uses the enumeration values, not their texts.
    return FieldTable<S>::Field{
        key,
        [member, toJson](const S& d) { return toJson(d.*member); },
        [member, fromJson](const QJsonValue& v, S& d) { fromJson(v, d.*member); },
        [member](const S& a, const S& b) { return a.*member == b.*member; }};
}

const FieldTable<S>& table()
{
    using fennick_json::readWrapped;
    // Built on the first call and shared by all statuses. A new member that should travel in JSON
    // and count in comparison needs an entry here. The three counters and indexes use readWrapped:
    // 2.9 gives 2, and 4294967297 keeps only its low 32 bits and gives 1.
    static const FieldTable<S> t =
        FieldTable<S>()
            .add(enumField("operatingMode", &S::operatingMode, &S::opModeToJson, &S::opModeFromJson))
            .add(enumField("holdAndMeasureMode", &S::holdAndMeasureMode, &S::hamModeToJson,
                           &S::hamModeFromJson))
            .add(enumField("userInputState", &S::userInputState, &S::waitStateToJson,
                           &S::waitStateFromJson))
            .add("userInputStateMsg", &S::userInputStateMsg)
            .add("boolReplyButtons", &S::boolReplyButtons)
            .add("lastLoginDateTime", &S::lastLoginDateTime)
            .add("currentDateTime", &S::currentDateTime)
            .add("ethernet", &S::ethernet)
            .add<qint32>("numOfJClients", &S::numOfJClients, readWrapped<qint32>)
            .add<qint32>("numOfHClients", &S::numOfHClients, readWrapped<qint32>)
            .add("temperatures", &S::temperatures)
            .add("unitTooHot", &S::unitTooHot)
            .add("needToRampDownFirst", &S::needToRampDownFirst)
            .add("activeCompStatus", &S::activeCompStatus)
            .add("activeBurdenStatus", &S::activeBurdenStatus)
            .add("disconnectedBoards", &S::disconnectedBoards)
            .add("ctInfo", &S::ctInfo)
            .add("vtInfo", &S::vtInfo)
            .add<qint32>("ratioIndex", &S::ratioIndex, readWrapped<qint32>)
            .add("ombrelLive", &S::ombrelLive)
            .add("ombrelAvg", &S::ombrelAvg)
            .add("ombrelStd", &S::ombrelStd)
            .add("ombrelSummaryAvg", &S::ombrelSummaryAvg)
            .add("ombrelSummaryStd", &S::ombrelSummaryStd)
            .add("burdenLive", &S::burdenLive)
            .add("burdenAvg", &S::burdenAvg)
            .add("burdenStd", &S::burdenStd)
            .add("burdenSummaryAvg", &S::burdenSummaryAvg)
            .add("burdenSummaryStd", &S::burdenSummaryStd)
            .add("thdRef", &S::thdRef)
            .add("thdError", &S::thdError)
            .add("thdTutMeas", &S::thdTutMeas)
            .add("lowVoltageReference", &S::lowVoltageReference);
    return t;
}

} // namespace

// The two time members start at the moment of construction, not at a fixed value, so statuses
// built at different times can differ before anything is read.
FennickStatus::FennickStatus(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject FennickStatus::toJson() const
{
    return table().toJson(*this);
}

bool FennickStatus::operator==(const FennickStatus& other) const
{
    // fdResults needs its own comparison because the table does not know it. A status rebuilt from
    // its own JSON can therefore be unequal to the source when that held results.
    return table().equal(*this, other) && fdResults == other.fdResults;
}

// Fixes the template to one enumeration and one text table, which gives the plain function pointer
// that enumField takes. The other converters below do the same.
QJsonValue FennickStatus::opModeToJson(FNK_OPERATING_MODE value)
{
    return enumToJson(opModeTexts(), value);
}

void FennickStatus::opModeFromJson(const QJsonValue& value, FNK_OPERATING_MODE& target)
{
    enumFromJson(opModeTexts(), value, target);
}

QJsonValue FennickStatus::hamModeToJson(FNK_HAM_MODE value)
{
    return enumToJson(hamModeTexts(), value);
}

void FennickStatus::hamModeFromJson(const QJsonValue& value, FNK_HAM_MODE& target)
{
    // An unlisted text sets hamIdle, even if the target held another mode before.
    enumFromJson(hamModeTexts(), value, target);
}

QJsonValue FennickStatus::waitStateToJson(FNK_USER_WAIT_STATE value)
{
    return enumToJson(waitStateTexts(), value);
}

void FennickStatus::waitStateFromJson(const QJsonValue& value, FNK_USER_WAIT_STATE& target)
{
    // An unlisted text sets none, so an unfamiliar wait state reads as no wait at all.
    enumFromJson(waitStateTexts(), value, target);
}
