#include "remote/records/SiteTestSequenceResult.h"

namespace kelmremote {

const QString& SiteTestSequenceResult::staticTableName()
{
    static const QString name = QStringLiteral("SiteTestSequenceResults");
    return name;
}

const QString& SiteTestSequenceResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("siteTestSequenceResultKey");
    return name;
}

const RecordFields<SiteTestSequenceResult>& SiteTestSequenceResult::fields()
{
    using F = RecordFields<SiteTestSequenceResult>;
    static const F table = F()
        .key(QStringLiteral("siteKey"), &SiteTestSequenceResult::siteKey)
        .text(QStringLiteral("sequenceName"), &SiteTestSequenceResult::sequenceName)
        .text(QStringLiteral("socketSerialNum"), &SiteTestSequenceResult::socketSerialNum)
        .text(QStringLiteral("userName"), &SiteTestSequenceResult::userName)
        .dateTime(QStringLiteral("startTime"), &SiteTestSequenceResult::startTime)
        .dateTime(QStringLiteral("endTime"), &SiteTestSequenceResult::endTime)
        .nested(QStringLiteral("meterTestResults"), &SiteTestSequenceResult::meterTestResults)
        .list(QStringLiteral("ctResults"), &SiteTestSequenceResult::ctResults);
    return table;
}

SiteTestSequenceResult::SiteTestSequenceResult()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

SiteTestSequenceResult::SiteTestSequenceResult(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

SiteTestSequenceResult::SiteTestSequenceResult(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject SiteTestSequenceResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues SiteTestSequenceResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& SiteTestSequenceResult::getTableName() const
{
    return staticTableName();
}

const QString& SiteTestSequenceResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
