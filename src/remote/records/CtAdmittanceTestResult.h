/*
 * Declares the admittance result, a CT test result with one number added, which can start from a
 * setup or be restored from JSON or a row.
 */
#pragma once

#include "remote/records/CtAdmittanceTestSetup.h"
#include "remote/records/I_CtTestResult.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Result of the CT admittance test, in millisiemens.
class CtAdmittanceTestResult : public I_CtTestResult
{
public:
    CtAdmittanceTestResult();
    explicit CtAdmittanceTestResult(const QJsonObject& json);
    explicit CtAdmittanceTestResult(const KeyValues& row);
    // The parameter type ties the result to the admittance setup; the setup of another CT test
    // does not convert to it.
    explicit CtAdmittanceTestResult(const CtAdmittanceTestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    // Covers just what this class adds, as the base converts its own part.
    static const RecordFields<CtAdmittanceTestResult>& fields();

    double millisiemens = 0.0;
};

} // namespace kelmremote
