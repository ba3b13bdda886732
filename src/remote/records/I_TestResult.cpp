/*
 * Handles the values common to test results, between the record key in I_DbRecord and the fields
 * of derived results, with a type text that comes from the constructor's JSON name and is not
 * changed by input.
 */
#include "remote/records/I_TestResult.h"

namespace kelmremote {

const RecordFields<I_TestResult>& I_TestResult::fields()
{
    using F = RecordFields<I_TestResult>;
    // testType has no entry: baseToJson() adds it by hand, and rows go without it.
    static const F table = F()
        .integer(QStringLiteral("resultIndex"), &I_TestResult::resultIndex)
        .integer(QStringLiteral("iteration"), &I_TestResult::iteration)
        .flag(QStringLiteral("passed"), &I_TestResult::passed)
        .flag(QStringLiteral("verifying"), &I_TestResult::verifying, F::Json);
    return table;
}

I_TestResult::I_TestResult(const QString& jsonName, const QString& tableName,
                           const QString& primaryKeyName)
    : I_DbRecord(tableName, primaryKeyName)
    , testType(jsonName)
{
}

I_TestResult::I_TestResult(const QString& jsonName, const QString& tableName,
                           const QString& primaryKeyName, const QJsonObject& json)
    : I_DbRecord(tableName, primaryKeyName, json)
    , testType(jsonName)
{
    fields().readJson(json, *this);
}

I_TestResult::I_TestResult(const QString& jsonName, const QString& tableName,
                           const QString& primaryKeyName, const KeyValues& row)
    : I_DbRecord(tableName, primaryKeyName, row)
    , testType(jsonName)
{
    fields().readRow(row, *this);
}

// A setup with testIndex 3 and iterations 5 gives resultIndex 3 and iteration 5, with passed and
// verifying false. The setup's own key, sequence and type text are not taken over.
I_TestResult::I_TestResult(const QString& jsonName, const QString& tableName,
                           const QString& primaryKeyName, const I_TestSetup& setup)
    : I_DbRecord(tableName, primaryKeyName)
    , resultIndex(setup.testIndex)
    , iteration(setup.iterations)
    , testType(jsonName)
{
}

I_TestResult::~I_TestResult() = default;

QJsonObject I_TestResult::baseToJson() const
{
    QJsonObject json = I_DbRecord::baseToJson();
    fields().writeJson(*this, json);
    json.insert(QStringLiteral("testType"), testType);
    return json;
}

KeyValues I_TestResult::baseToKeyValue() const
{
    KeyValues row = I_DbRecord::baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

} // namespace kelmremote
