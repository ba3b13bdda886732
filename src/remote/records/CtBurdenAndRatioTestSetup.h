/*
 * Declares the setup with the two settings that a burden and ratio test adds to the common CT test
 * setup.
 */
#pragma once

#include "remote/records/I_CtTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Setup of the CT burden and ratio test.
class CtBurdenAndRatioTestSetup : public I_CtTestSetup
{
public:
    // Leaves maxBurden at 0.0 and includeRatios at false. Both need their values before a result
    // is made from the setup, since the result copies them at that moment.
    CtBurdenAndRatioTestSetup();
    explicit CtBurdenAndRatioTestSetup(const QJsonObject& json);
    explicit CtBurdenAndRatioTestSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<CtBurdenAndRatioTestSetup>& fields();

    double maxBurden = 0.0;
    bool includeRatios = false;
};

} // namespace kelmremote
