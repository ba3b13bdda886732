/*
 * Adds the CT layer between I_TestResult and the concrete CT results. The constructors pass the
 * names and the source down to I_TestResult first, and those for JSON or a row then read the
 * fields of this layer. The base writers mirror this, so a concrete class calls baseToJson() or
 * baseToKeyValue() once and gets the layers beneath it.
 */
#include "remote/records/I_CtTestResult.h"

namespace kelmremote {

const RecordFields<I_CtTestResult>& I_CtTestResult::fields()
{
    using F = RecordFields<I_CtTestResult>;
    // The ct member has no entry, so loading a result fills ctKey but leaves ct as default-built.
    static const F table = F()
        .key(QStringLiteral("siteTestSequenceResultKey"),
             &I_CtTestResult::siteTestSequenceResultKey)
        .key(QStringLiteral("ctKey"), &I_CtTestResult::ctKey)
        .byte(QStringLiteral("phase"), &I_CtTestResult::phase);
    return table;
}

I_CtTestResult::I_CtTestResult(const QString& jsonName, const QString& tableName,
                               const QString& primaryKeyName)
    : I_TestResult(jsonName, tableName, primaryKeyName)
{
}

I_CtTestResult::I_CtTestResult(const QString& jsonName, const QString& tableName,
                               const QString& primaryKeyName, const QJsonObject& json)
    : I_TestResult(jsonName, tableName, primaryKeyName, json)
{
    fields().readJson(json, *this);
}

I_CtTestResult::I_CtTestResult(const QString& jsonName, const QString& tableName,
                               const QString& primaryKeyName, const KeyValues& row)
    : I_TestResult(jsonName, tableName, primaryKeyName, row)
{
    fields().readRow(row, *this);
}

// A setup names no CT: both keys and the phase stay 0 until the caller sets them.
I_CtTestResult::I_CtTestResult(const QString& jsonName, const QString& tableName,
                               const QString& primaryKeyName, const I_CtTestSetup& setup)
    : I_TestResult(jsonName, tableName, primaryKeyName, setup)
{
}

I_CtTestResult::~I_CtTestResult() = default;

QJsonObject I_CtTestResult::baseToJson() const
{
    QJsonObject json = I_TestResult::baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues I_CtTestResult::baseToKeyValue() const
{
    KeyValues row = I_TestResult::baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

} // namespace kelmremote
