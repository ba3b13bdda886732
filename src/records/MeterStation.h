#pragma once

#include "core/JArray.h"
#include "records/Ct.h"
#include "records/I_DbRecord.h"
#include "records/Meter.h"
#include "records/RecordFields.h"
#include "records/Site.h"
#include "records/Vt.h"

#include <QMetaType>

// One metering installation (a meter site): its site, meter, the CTs and
// VTs of phases A, B and C, its service and calibration period. The JSON
// form embeds the whole parts; the row keeps only their key, identifying
// text and modification number.
class MeterStation : public I_DbRecord
{
public:
    MeterStation() = default;
    explicit MeterStation(const QJsonValue& value);
    // The parts hold only their references until the database layer fills them.
    explicit MeterStation(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("MeterStation"); }

    bool operator==(const MeterStation& other) const;
    bool operator!=(const MeterStation& other) const { return !(*this == other); }

    // The largest maxTestBurden of the default ratios of the CTs of the
    // phases whose current the service uses; 0 for an unknown service.
    double getMaxCtTestBurden() const;
    // Other service, meter or transformers; identity, site and revision
    // fields are not looked at.
    bool equipmentDiffers(const MeterStation& other) const;
    // Called on the stored station with the edited one: true when a change
    // can make its stored test results inconsistent (another service, another
    // meter, or another serial or ratio table of a phase's CT or VT).
    bool hasMajorChanges(const MeterStation& other) const;

    static const RecordFields<MeterStation>& fields();

    QString meterStationId;
    Site site;
    Meter meter;
    JArray<Ct, 3> ct; // phases A, B, C
    JArray<Vt, 3> vt; // phases A, B, C
    QString customerName;
    QString defaultSequence;
    QString stationService = QStringLiteral("4-Wire, Wye");
    int stationCalPeriod = 12; // months
    QString stationNotes;
    int modificationNum = 0;
    QString revReason;
    qint64 previousKey = 0;
};

Q_DECLARE_METATYPE(MeterStation)
