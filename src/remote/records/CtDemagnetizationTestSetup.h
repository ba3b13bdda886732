/*
 * Declares the concrete demagnetization setup, built empty, from JSON or from a row, whose own
 * data is one number beside what I_CtTestSetup brings.
 */
#pragma once

#include "remote/records/I_CtTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Setup of the CT demagnetization test; its row carries only the base columns.
class CtDemagnetizationTestSetup : public I_CtTestSetup
{
public:
    CtDemagnetizationTestSetup();
    explicit CtDemagnetizationTestSetup(const QJsonObject& json);
    explicit CtDemagnetizationTestSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<CtDemagnetizationTestSetup>& fields();

    // Stays 0.0 in a setup loaded from a row, so code that needs it has to take it from JSON or
    // set it.
    double maxBurden = 0.0;
};

} // namespace kelmremote
