/*
 * Declares a setup that adds names and a type but no data to its base; the separate type is what
 * the constructor of CtAdmittanceTestResult accepts.
 */
#pragma once

#include "remote/records/I_CtTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Setup of the CT admittance test; nothing beyond the base.
class CtAdmittanceTestSetup : public I_CtTestSetup
{
public:
    CtAdmittanceTestSetup();
    explicit CtAdmittanceTestSetup(const QJsonObject& json);
    explicit CtAdmittanceTestSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    // Has no entries as long as the class has no members of its own.
    static const RecordFields<CtAdmittanceTestSetup>& fields();

};

} // namespace kelmremote
