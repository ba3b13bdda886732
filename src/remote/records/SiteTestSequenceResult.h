#pragma once

#include "remote/documents/GenTestResult.h"
#include "remote/records/I_DbRecord.h"
#include "remote/records/MeterTestSequenceResult.h"
#include "remote/records/RecordFields.h"

#include <QDateTime>
#include <QVector>

namespace kelmremote {

// One sequence run at a site: its meter part and CT results travel in
// JSON only.
class SiteTestSequenceResult : public I_DbRecord
{
public:
    SiteTestSequenceResult();
    explicit SiteTestSequenceResult(const QJsonObject& json);
    explicit SiteTestSequenceResult(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<SiteTestSequenceResult>& fields();

    qint64 siteKey = 0;
    QString sequenceName;
    QString socketSerialNum;
    QString userName;
    QDateTime startTime = QDateTime::currentDateTime();
    QDateTime endTime = QDateTime::currentDateTime();
    MeterTestSequenceResult meterTestResults;
    QVector<GenTestResult> ctResults;
};

} // namespace kelmremote
