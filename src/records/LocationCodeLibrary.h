/*
 * Declares a record that adds one text, the location code, to the base record's data, and that can
 * be built from JSON or a collected row and turned back into either.
 */
#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// Library entry of one site location code, offered by the site and charger
// editors.
class LocationCodeLibrary : public I_DbRecord
{
public:
    LocationCodeLibrary() = default;
    explicit LocationCodeLibrary(const QJsonValue& value);
    explicit LocationCodeLibrary(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    // An empty locationCode is refused with either value of checkKey.
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("LocationCodeLibrary"); }

    bool operator==(const LocationCodeLibrary& other) const;
    bool operator!=(const LocationCodeLibrary& other) const { return !(*this == other); }

    static const RecordFields<LocationCodeLibrary>& fields();

    QString locationCode;
};

// Lets a QVariant carry the record; it follows the class because Qt needs the complete type.
Q_DECLARE_METATYPE(LocationCodeLibrary)
