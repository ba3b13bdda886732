#pragma once

#include "remote/records/Ct.h"
#include "remote/records/Customer.h"
#include "remote/records/I_DbRecord.h"
#include "remote/records/Meter.h"
#include "remote/records/Pt.h"
#include "remote/records/RecordFields.h"

#include <QDateTime>

namespace kelmremote {

// One metering site: its texts, position and keys, and by value its
// customer, meter and transformers, which travel in JSON only.
class Site : public I_DbRecord
{
public:
    Site();
    explicit Site(const QJsonObject& json);
    explicit Site(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<Site>& fields();

    bool operator==(const Site& other) const;
    bool operator!=(const Site& other) const { return !(*this == other); }

    QString siteID;
    QString siteName;
    QString siteDescription;
    QString siteNotes;
    int siteRevision = 1;
    QDateTime siteUpdatedDateTime = QDateTime::currentDateTime();
    QString siteAddress;
    QString siteCity;
    QString siteState;
    QString siteZipCode;
    QString siteCountry;
    double siteLatitude = 0.0;
    double siteLongitude = 0.0;
    QString siteService;
    qint64 customerKey = 0;
    qint64 meterKey = 0;
    qint64 sequenceKey = 0;
    qint64 ctKey1 = 0;
    qint64 ctKey2 = 0;
    qint64 ctKey3 = 0;
    qint64 ptKey1 = 0;
    qint64 ptKey2 = 0;
    qint64 ptKey3 = 0;
    Customer customer;
    Meter meter;
    Ct ct1;
    Ct ct2;
    Ct ct3;
    Pt pt1;
    Pt pt2;
    Pt pt3;
};

} // namespace kelmremote
