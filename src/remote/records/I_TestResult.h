#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/I_TestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Base of every test result: position, iteration, verdict, verifying flag
// and the class's JSON object name as its test type text (written, never
// read). `verifying` travels in JSON only.
class I_TestResult : public I_DbRecord
{
public:
    ~I_TestResult() override;

    QJsonObject baseToJson() const override;
    KeyValues baseToKeyValue() const override;
    virtual const QString& getJsonName() const = 0;

    static const RecordFields<I_TestResult>& fields();

    int resultIndex = 1;
    int iteration = 1;
    bool passed = false;
    QString testType;
    bool verifying = false;

protected:
    I_TestResult(const QString& jsonName, const QString& tableName, const QString& primaryKeyName);
    I_TestResult(const QString& jsonName, const QString& tableName, const QString& primaryKeyName,
                 const QJsonObject& json);
    I_TestResult(const QString& jsonName, const QString& tableName, const QString& primaryKeyName,
                 const KeyValues& row);
    // Takes the setup's position and count of iterations; the key stays 0.
    I_TestResult(const QString& jsonName, const QString& tableName, const QString& primaryKeyName,
                 const I_TestSetup& setup);
    I_TestResult(const I_TestResult&) = default;
    I_TestResult& operator=(const I_TestResult&) = default;
};

} // namespace kelmremote
