#pragma once

#include "core/JArray.h"
#include "instruments/types/Complex.h"
#include "records/I_DbRecord.h"

#include <QMetaType>
#include <QVector>

// The result of one measuring channel of a site scan, with its harmonics and
// the samples they were computed from.
class SiteScanChanResult : public I_DbRecord
{
public:
    // Stored by name; -1 (none) and unknown values are "ChannelTypeUnknown".
    enum ChannelType : int {
        ChannelTypeUnknown = -1,
        Voltage = 0,
        Current = 1,
        PrimaryVoltage = 2,
        PrimaryCurrent = 3,
    };

    static constexpr int HarmonicCount = 51;
    static constexpr int DataPointCount = 1024;

    SiteScanChanResult() = default;
    explicit SiteScanChanResult(const QJsonValue& value);
    explicit SiteScanChanResult(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("SiteScanChanResult"); }

    bool operator==(const SiteScanChanResult& other) const;
    bool operator!=(const SiteScanChanResult& other) const { return !(*this == other); }

    static QStringList columns();

    qint64 siteScanTestResultKey = 0;
    int channelNumber = 0;
    ChannelType channelType = ChannelTypeUnknown;
    QString probeSerial;
    QString probeModel;
    QString probeSoftwareRev;
    QDateTime probeCalDate;
    double rms = 0.0;
    double phase = 0.0;
    double offset = 0.0;
    double rmsFundamental = 0.0;
    double thd = 0.0;
    double period = 0.0;
    JArray<Complex, HarmonicCount> harms;
    JArray<double, DataPointCount> datapoints;
};

QString channelTypeToString(SiteScanChanResult::ChannelType type);
// Exact, case-sensitive; any other text gives ChannelTypeUnknown.
SiteScanChanResult::ChannelType stringToChannelType(const QString& text);
QJsonValue channelTypeToJson(SiteScanChanResult::ChannelType type);
// Changes the target only for a JSON string.
void channelTypeFromJson(const QJsonValue& value, SiteScanChanResult::ChannelType& target);
QString channelTypeToDbText(SiteScanChanResult::ChannelType type);
void channelTypeFromDbText(const QString& text, SiteScanChanResult::ChannelType& target);
// The four valid channel types in order.
const QVector<SiteScanChanResult::ChannelType>& allChannelTypes();

Q_DECLARE_METATYPE(SiteScanChanResult)
