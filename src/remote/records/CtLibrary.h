/*
 * Declares a flat record of four texts and five numbers that can be built empty, from JSON or from
 * a row and written to both.
 */
#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// A catalogue entry of a current-transformer model.
class CtLibrary : public I_DbRecord
{
public:
    CtLibrary();
    explicit CtLibrary(const QJsonObject& json);
    explicit CtLibrary(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<CtLibrary>& fields();

    QString ctManufacturer;
    QString ctModel;
    QString ctMode;
    // The in-class zeros hold until a reader sets them, so 0.0 may mean not given as well as zero.
    double ctPriNoml = 0.0;
    double ctSecNoml = 0.0;
    QString ctAccClass;
    double ctBurdenClass = 0.0;
    double ctRatioFactor = 0.0;
    double ctMaxTestBurden = 0.0;
};

} // namespace kelmremote
