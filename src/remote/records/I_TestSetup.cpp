/*
 * Handles the values common to test setups on top of the key from I_DbRecord; unlike in
 * I_TestResult, the type text is an ordinary table field, so it is read as well as written and
 * goes into rows too.
 */
#include "remote/records/I_TestSetup.h"

namespace kelmremote {

const RecordFields<I_TestSetup>& I_TestSetup::fields()
{
    using F = RecordFields<I_TestSetup>;
    static const F table = F()
        .text(QStringLiteral("testType"), &I_TestSetup::testType)
        .key(QStringLiteral("sequenceKey"), &I_TestSetup::sequenceKey)
        .integer(QStringLiteral("testIndex"), &I_TestSetup::testIndex)
        .integer(QStringLiteral("iterations"), &I_TestSetup::iterations);
    return table;
}

I_TestSetup::I_TestSetup(const QString& jsonName, const QString& tableName,
                         const QString& primaryKeyName)
    : I_DbRecord(tableName, primaryKeyName)
    , testType(jsonName)
{
}

I_TestSetup::I_TestSetup(const QString& jsonName, const QString& tableName,
                         const QString& primaryKeyName, const QJsonObject& json)
    : I_DbRecord(tableName, primaryKeyName, json)
    , testType(jsonName)
{
    // Reads only this level's fields. Members of derived classes get their in-class defaults after
    // this body ends, so a value stored for them here would be overwritten.
    fields().readJson(json, *this);
}

// A row without "testType" leaves the type text empty.
I_TestSetup::I_TestSetup(const QString& jsonName, const QString& tableName,
                         const QString& primaryKeyName, const KeyValues& row)
    : I_DbRecord(tableName, primaryKeyName, row)
    , testType(jsonName)
{
    fields().readRow(row, *this);
}

I_TestSetup::~I_TestSetup() = default;

QJsonObject I_TestSetup::baseToJson() const
{
    // The key goes in first, then the fields, and derived writers add theirs to the returned
    // object.
    QJsonObject json = I_DbRecord::baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues I_TestSetup::baseToKeyValue() const
{
    KeyValues row = I_DbRecord::baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

} // namespace kelmremote
