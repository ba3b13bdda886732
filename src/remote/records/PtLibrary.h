/*
 * Declares a catalogue record that holds the model data of a transformer but no serial number, as
 * it describes a model and not one unit.
 */
#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// A catalogue entry of a potential-transformer model.
class PtLibrary : public I_DbRecord
{
public:
    PtLibrary();
    explicit PtLibrary(const QJsonObject& json);
    explicit PtLibrary(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<PtLibrary>& fields();

    QString ptlManufacturer;
    QString ptlModel;
    QString ptlMode;
    // Both this and ptlSecNoml are stored as given; no relation between them is checked.
    double ptlPriNoml = 0.0;
    double ptlSecNoml = 0.0;
    QString ptlAccClass;
    double ptlBurdenClass = 0.0;
};

} // namespace kelmremote
