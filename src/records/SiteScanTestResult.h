#pragma once

#include "records/I_TestResult.h"
#include "records/MetrologyResult.h"
#include "records/SiteScanChanResult.h"

#include <QMetaType>
#include <QVector>

// The result of one site scan: a metrology summary and one result per
// measuring channel.
class SiteScanTestResult : public I_TestResult
{
public:
    SiteScanTestResult() = default;
    // Channels are sorted by channelNumber.
    explicit SiteScanTestResult(const QJsonValue& value);
    // Only the metrology result's key is read; channels stay empty.
    explicit SiteScanTestResult(const KeyValues& row);
    explicit SiteScanTestResult(const TestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("SiteScanTestResult"); }

    bool operator==(const SiteScanTestResult& other) const;
    bool operator!=(const SiteScanTestResult& other) const { return !(*this == other); }

    // A copy of the first channel with that number, or a default one.
    SiteScanChanResult getChanResult(int channelNumber) const;

    static QStringList columns();

    qint64 meterStationSequenceResultKey = 0;
    MetrologyResult metrologyResult;
    QVector<SiteScanChanResult> chanResults;
};

Q_DECLARE_METATYPE(SiteScanTestResult)
