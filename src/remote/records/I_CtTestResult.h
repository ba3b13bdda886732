#pragma once

#include "remote/records/Ct.h"
#include "remote/records/I_CtTestSetup.h"
#include "remote/records/I_TestResult.h"

namespace kelmremote {

// Base of the CT test results: the keys of its site sequence result and of
// the CT, the phase, and the CT itself, held in memory only.
class I_CtTestResult : public I_TestResult
{
public:
    ~I_CtTestResult() override;

    QJsonObject baseToJson() const override;
    KeyValues baseToKeyValue() const override;

    static const RecordFields<I_CtTestResult>& fields();

    qint64 siteTestSequenceResultKey = 0;
    qint64 ctKey = 0;
    quint8 phase = 0;
    Ct ct;

protected:
    I_CtTestResult(const QString& jsonName, const QString& tableName,
                   const QString& primaryKeyName);
    I_CtTestResult(const QString& jsonName, const QString& tableName, const QString& primaryKeyName,
                   const QJsonObject& json);
    I_CtTestResult(const QString& jsonName, const QString& tableName, const QString& primaryKeyName,
                   const KeyValues& row);
    I_CtTestResult(const QString& jsonName, const QString& tableName, const QString& primaryKeyName,
                   const I_CtTestSetup& setup);
    I_CtTestResult(const I_CtTestResult&) = default;
    I_CtTestResult& operator=(const I_CtTestResult&) = default;
};

} // namespace kelmremote
