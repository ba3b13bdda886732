/*
 * Maps a Q9Config_1_0_0 to and from a JSON object through one shared table that ties JSON keys to
 * members. Construction from JSON, toJson and operator== each hand the object to that table, so
 * all three work from the same field list. Validation does not use the table; it passes seven of
 * the numbers to SynthesizerLimits.
 */
#include "instruments/quibex/Q9Config_1_0_0.h"

#include "core/FieldTable.h"
#include "instruments/types/SynthesizerLimits.h"

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

// A new member needs an entry here, or it is neither read, written nor compared. The strings are
// the JSON keys, so changing one changes the format.
const FieldTable<Q9Config_1_0_0>& fields()
{
    using D = Q9Config_1_0_0;
    static const FieldTable<D> table = FieldTable<D>()
        .add<Version>(QStringLiteral("rev"), &D::rev, readVersion)
        .add(QStringLiteral("maxSynCurrent"), &D::maxSynCurrent)
        .add(QStringLiteral("minSynCurrent"), &D::minSynCurrent)
        .add(QStringLiteral("maxSynFrequency"), &D::maxSynFrequency)
        .add(QStringLiteral("minSynFrequency"), &D::minSynFrequency)
        .add(QStringLiteral("defaultFrequency"), &D::defaultFrequency)
        .add(QStringLiteral("feedbackAmplitudeCorrection"), &D::feedbackAmplitudeCorrection)
        .add(QStringLiteral("feedbackPhaseCorrection"), &D::feedbackPhaseCorrection)
        .add(QStringLiteral("jawBoardSN"), &D::jawBoardSN)
        .add(QStringLiteral("iMetBoardSN"), &D::iMetBoardSN)
        .add(QStringLiteral("vMetBoardSN"), &D::vMetBoardSN)
        .add(QStringLiteral("metBoardSN"), &D::metBoardSN)
        .add(QStringLiteral("wfgBoardSN"), &D::wfgBoardSN)
        .add(QStringLiteral("fuseBoardSN"), &D::fuseBoardSN)
        .add(QStringLiteral("digitalBoardSN"), &D::digitalBoardSN)
        .add(QStringLiteral("powerSupplyBoardSN"), &D::powerSupplyBoardSN)
        .add(QStringLiteral("jawBoardPN"), &D::jawBoardPN)
        .add(QStringLiteral("iMetBoardPN"), &D::iMetBoardPN)
        .add(QStringLiteral("vMetBoardPN"), &D::vMetBoardPN)
        .add(QStringLiteral("metBoardPN"), &D::metBoardPN)
        .add(QStringLiteral("wfgBoardPN"), &D::wfgBoardPN)
        .add(QStringLiteral("fuseBoardPN"), &D::fuseBoardPN)
        .add(QStringLiteral("digitalBoardPN"), &D::digitalBoardPN)
        .add(QStringLiteral("powerSupplyBoardPN"), &D::powerSupplyBoardPN)
        .add(QStringLiteral("hardwareRev"), &D::hardwareRev)
        .add(QStringLiteral("mecDrawingRev"), &D::mecDrawingRev)
        .add(QStringLiteral("SOM"), &D::SOM)
        .addUncompared(QStringLiteral("insertedBy"), &D::insertedBy)
        .addUncompared(QStringLiteral("insertedDateTime"), &D::insertedDateTime);
    return table;
}

} // namespace

Q9Config_1_0_0::Q9Config_1_0_0(const QJsonValue& value)
{
    // The member initializers have run before the table reads, so defaultFrequency, for example,
    // holds 60.0 at this point.
    fields().read(value, *this);
}

QJsonObject Q9Config_1_0_0::toJson() const
{
    return fields().toJson(*this);
}

bool Q9Config_1_0_0::operator==(const Q9Config_1_0_0& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString Q9Config_1_0_0::validate() const
{
    // The seven values go by position and are all doubles, so a swapped pair would still compile.
    // Each maximum comes before its minimum: with the defaults, 50.0 then 0.01, and 65.0 then
    // 45.0.
    return SynthesizerLimits{maxSynCurrent, minSynCurrent, maxSynFrequency, minSynFrequency,
                             defaultFrequency, feedbackAmplitudeCorrection, feedbackPhaseCorrection}
        .validate();
}
