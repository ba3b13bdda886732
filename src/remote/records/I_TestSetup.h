#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Base of every test setup: its sequence, position, iterations and test type
// text. The type text starts as the class's JSON object name and is replaced
// by what a JSON object or a row holds.
class I_TestSetup : public I_DbRecord
{
public:
    ~I_TestSetup() override;

    QJsonObject baseToJson() const override;
    KeyValues baseToKeyValue() const override;
    virtual const QString& getJsonName() const = 0;

    static const RecordFields<I_TestSetup>& fields();

    qint64 sequenceKey = 0;
    int testIndex = 1;
    int iterations = 1;
    QString testType;

protected:
    I_TestSetup(const QString& jsonName, const QString& tableName, const QString& primaryKeyName);
    I_TestSetup(const QString& jsonName, const QString& tableName, const QString& primaryKeyName,
                const QJsonObject& json);
    I_TestSetup(const QString& jsonName, const QString& tableName, const QString& primaryKeyName,
                const KeyValues& row);
    I_TestSetup(const I_TestSetup&) = default;
    I_TestSetup& operator=(const I_TestSetup&) = default;
};

} // namespace kelmremote
