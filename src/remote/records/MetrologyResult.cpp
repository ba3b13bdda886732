/*
 * Moves a flat set of measured quantities between the object, JSON and a row. The field table is
 * the single list of what is stored: the reading constructors and both writers walk it after the
 * base class has done its part. Nothing is computed or cross-checked on the way, so totals are
 * taken as given and not summed from the per-element values.
 */
#include "remote/records/MetrologyResult.h"

namespace kelmremote {

const QString& MetrologyResult::staticTableName()
{
    // The reference returned stays valid until program exit, so callers and the base class may use
    // it without copying.
    static const QString name = QStringLiteral("MetrologyResults");
    return name;
}

const QString& MetrologyResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("metrologyResultKey");
    return name;
}

const RecordFields<MetrologyResult>& MetrologyResult::fields()
{
    using F = RecordFields<MetrologyResult>;
    // Each name serves as both JSON key and column name, so renaming one changes the two stored
    // forms at once and older data no longer matches it. The pairing of name and member is by
    // hand: the compiler checks the type of the member but not that the text fits it, so a swapped
    // pair would still build. metrologyMode is the one integer entry; the rest are doubles.
    static const F table = F()
        .real(QStringLiteral("PP1_V"), &MetrologyResult::PP1_V)
        .real(QStringLiteral("PP2_V"), &MetrologyResult::PP2_V)
        .real(QStringLiteral("PP3_V"), &MetrologyResult::PP3_V)
        .real(QStringLiteral("PP1_V_phase"), &MetrologyResult::PP1_V_phase)
        .real(QStringLiteral("PP2_V_phase"), &MetrologyResult::PP2_V_phase)
        .real(QStringLiteral("PP3_V_phase"), &MetrologyResult::PP3_V_phase)
        .real(QStringLiteral("PP1_I"), &MetrologyResult::PP1_I)
        .real(QStringLiteral("PP2_I"), &MetrologyResult::PP2_I)
        .real(QStringLiteral("PP3_I"), &MetrologyResult::PP3_I)
        .real(QStringLiteral("PP1_I_phase"), &MetrologyResult::PP1_I_phase)
        .real(QStringLiteral("PP2_I_phase"), &MetrologyResult::PP2_I_phase)
        .real(QStringLiteral("PP3_I_phase"), &MetrologyResult::PP3_I_phase)
        .real(QStringLiteral("PP1_Wh"), &MetrologyResult::PP1_Wh)
        .real(QStringLiteral("PP2_Wh"), &MetrologyResult::PP2_Wh)
        .real(QStringLiteral("PP3_Wh"), &MetrologyResult::PP3_Wh)
        .real(QStringLiteral("PP1_VARh"), &MetrologyResult::PP1_VARh)
        .real(QStringLiteral("PP2_VARh"), &MetrologyResult::PP2_VARh)
        .real(QStringLiteral("PP3_VARh"), &MetrologyResult::PP3_VARh)
        .real(QStringLiteral("PP1_VAh"), &MetrologyResult::PP1_VAh)
        .real(QStringLiteral("PP2_VAh"), &MetrologyResult::PP2_VAh)
        .real(QStringLiteral("PP3_VAh"), &MetrologyResult::PP3_VAh)
        .real(QStringLiteral("totalWh"), &MetrologyResult::totalWh)
        .real(QStringLiteral("totalVARh"), &MetrologyResult::totalVARh)
        .real(QStringLiteral("totalVAh"), &MetrologyResult::totalVAh)
        .real(QStringLiteral("totalVAh_ar"), &MetrologyResult::totalVAh_ar)
        .real(QStringLiteral("PF"), &MetrologyResult::PF)
        .real(QStringLiteral("PF_ar"), &MetrologyResult::PF_ar)
        .integer(QStringLiteral("metrologyMode"), &MetrologyResult::metrologyMode)
        .real(QStringLiteral("VA"), &MetrologyResult::VA)
        .real(QStringLiteral("VB"), &MetrologyResult::VB)
        .real(QStringLiteral("VB_phase"), &MetrologyResult::VB_phase)
        .real(QStringLiteral("VC"), &MetrologyResult::VC)
        .real(QStringLiteral("VC_phase"), &MetrologyResult::VC_phase)
        .real(QStringLiteral("IA"), &MetrologyResult::IA)
        .real(QStringLiteral("IA_phase"), &MetrologyResult::IA_phase)
        .real(QStringLiteral("IB"), &MetrologyResult::IB)
        .real(QStringLiteral("IB_phase"), &MetrologyResult::IB_phase)
        .real(QStringLiteral("IC"), &MetrologyResult::IC)
        .real(QStringLiteral("IC_phase"), &MetrologyResult::IC_phase)
        .real(QStringLiteral("frequency"), &MetrologyResult::frequency);
    return table;
}

MetrologyResult::MetrologyResult()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

MetrologyResult::MetrologyResult(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    // Partial objects are accepted: each missing or non-numeric quantity stays 0.0, so after
    // reading, a missing value looks the same as a measured zero.
    fields().readJson(json, *this);
}

MetrologyResult::MetrologyResult(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    // A column that is missing or does not parse also ends as 0.0, and no error is reported.
    fields().readRow(row, *this);
}

QJsonObject MetrologyResult::toJson() const
{
    // The base keys must come first: insert replaces a value already under the same key, so the
    // table has the last word on a shared name.
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MetrologyResult::toKeyValue() const
{
    // Numbers become text with at most 16 significant digits here, while the JSON form above keeps
    // them as doubles.
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MetrologyResult::getTableName() const
{
    return staticTableName();
}

const QString& MetrologyResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
