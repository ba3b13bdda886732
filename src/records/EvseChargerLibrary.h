#pragma once

#include "records/EvseChargerLibraryPort.h"
#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>
#include <QVector>

// One charger model of the charger library with the ports every charger of
// that model has.
class EvseChargerLibrary : public I_DbRecord
{
public:
    EvseChargerLibrary() = default;
    explicit EvseChargerLibrary(const QJsonValue& value);
    // The ports are not part of the row: the database layer adds them.
    explicit EvseChargerLibrary(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("EvseChargerLibrary"); }

    bool operator==(const EvseChargerLibrary& other) const;
    bool operator!=(const EvseChargerLibrary& other) const { return !(*this == other); }

    static const RecordFields<EvseChargerLibrary>& fields();

    QString chargerModel;
    QString chargerManufacturer;
    double chargerGfciRating = 0.02;
    QString chargerDescription;
    QVector<EvseChargerLibraryPort> ports;
    QString defaultSequence;
};

Q_DECLARE_METATYPE(EvseChargerLibrary)
