#pragma once

#include "records/EvsePort.h"
#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "records/Site.h"

#include <QMetaType>
#include <QVector>

// One revision of an EVSE charger of the inventory with its ports and the
// site where it stands. Its row keeps only the site's key, name and
// modification number, and only when the site has a key.
class EvseCharger : public I_DbRecord
{
public:
    EvseCharger() = default;
    explicit EvseCharger(const QJsonValue& value);
    // The ports are not part of the row: the database layer adds them.
    explicit EvseCharger(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("EvseCharger"); }

    // Sites without a key count as equal whatever they hold.
    bool operator==(const EvseCharger& other) const;
    bool operator!=(const EvseCharger& other) const { return !(*this == other); }

    // The first port of that exact name; a default port when none.
    EvsePort getPortByName(const QString& portName) const;
    // The first port with that index; a default port when none.
    EvsePort getPort(int portIndex) const;
    // Other serial, or other ports once the owning keys are disregarded.
    bool portsDiffer(const EvseCharger& other) const;

    static const RecordFields<EvseCharger>& fields();

    QString chargerSerial;
    QString chargerModel;
    QString chargerManufacturer;
    double chargerGfciRating = 0.02;
    QString chargerDescription;
    QVector<EvsePort> ports;
    Site site;
    QString customerName;
    QString defaultSequence;
    int modificationNum = 0;
    QString revReason;
    qint64 previousKey = 0;
};

Q_DECLARE_METATYPE(EvseCharger)
