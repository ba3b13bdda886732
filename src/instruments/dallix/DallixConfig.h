#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/types/Version.h"
#include "records/EvsePortType.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

// Hardware configuration of a Dallix tester: board serial and part numbers,
// model, revisions and the charger port types it serves. Every revision is
// read with the same keys and keeps the revision read.
class DallixConfig : public I_Jsonable
{
public:
    DallixConfig() = default;
    explicit DallixConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Code 3 when a charger type is not one of the port-type table.
    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime take no part.
    bool operator==(const DallixConfig& other) const;
    bool operator!=(const DallixConfig& other) const { return !(*this == other); }

    Version rev{1, 0, 0, 'r'};
    SerialNumber mainBoardSN;
    SerialNumber gfciBoardSN;
    SerialNumber gpsBoardSN;
    SerialNumber pbBoardSN;
    PartNumber mainBoardPN;
    PartNumber gfciBoardPN;
    PartNumber gpsBoardPN;
    PartNumber pbBoardPN;
    QString model;
    Version gfciMicroSwRev;
    QString hwRev;
    QString SOM;
    // In the order read, duplicates kept; an unknown name reads as none (-1).
    QVector<EvsePortType> availableChargerTypes;
    QString insertedBy;
    QDateTime insertedDateTime;
};

Q_DECLARE_METATYPE(DallixConfig)
