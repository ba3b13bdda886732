#include "records/SiteScanChanResult.h"

#include "records/RecordFields.h"

namespace {

using C = SiteScanChanResult;

const QStringList& channelTypeNames()
{
    static const QStringList names{QStringLiteral("Voltage"), QStringLiteral("Current"),
                                   QStringLiteral("Primary Voltage"), QStringLiteral("Primary Current")};
    return names;
}

// A fixed array kept in its column as compact JSON text.
template <typename M>
FieldTable<C>::Field arrayColumn(const QString& name, M C::*member)
{
    return FieldTable<C>::Field{
        name,
        [member](const C& r) { return toJsonValue(r.*member); },
        [member](const QJsonValue& v, C& r) { fromJsonValue(v, r.*member); },
        [member](const C& a, const C& b) { return a.*member == b.*member; },
        [member](const C& r) { return toJsonString(r.*member); },
        [member](const QString& t, C& r) { fromJsonString(t, r.*member); }};
}

const RecordFields<C>& fields()
{
    static const RecordFields<C> table = RecordFields<C>()
        .column(QStringLiteral("siteScanTestResultKey"), &C::siteScanTestResultKey)
        .column(QStringLiteral("channelNumber"), &C::channelNumber)
        .column(FieldTable<C>::Field{
            QStringLiteral("channelType"),
            [](const C& r) { return channelTypeToJson(r.channelType); },
            [](const QJsonValue& v, C& r) { channelTypeFromJson(v, r.channelType); },
            [](const C& a, const C& b) { return a.channelType == b.channelType; },
            [](const C& r) { return channelTypeToDbText(r.channelType); },
            [](const QString& t, C& r) { channelTypeFromDbText(t, r.channelType); }})
        .column(QStringLiteral("probeSerial"), &C::probeSerial)
        .column(QStringLiteral("probeModel"), &C::probeModel)
        .column(QStringLiteral("probeSoftwareRev"), &C::probeSoftwareRev)
        .column(QStringLiteral("probeCalDate"), &C::probeCalDate)
        .column(QStringLiteral("rms"), &C::rms)
        .column(QStringLiteral("phase"), &C::phase)
        .column(QStringLiteral("offset"), &C::offset)
        .column(QStringLiteral("rmsFundamental"), &C::rmsFundamental)
        .column(QStringLiteral("thd"), &C::thd)
        .column(QStringLiteral("period"), &C::period)
        .column(arrayColumn(QStringLiteral("harms"), &C::harms))
        .column(arrayColumn(QStringLiteral("datapoints"), &C::datapoints));
    return table;
}

} // namespace

QString channelTypeToString(SiteScanChanResult::ChannelType type)
{
    const int i = static_cast<int>(type);
    if (i >= 0 && i < channelTypeNames().size())
        return channelTypeNames().at(i);
    return QStringLiteral("ChannelTypeUnknown");
}

SiteScanChanResult::ChannelType stringToChannelType(const QString& text)
{
    const int i = channelTypeNames().indexOf(text);
    return i < 0 ? SiteScanChanResult::ChannelTypeUnknown : static_cast<SiteScanChanResult::ChannelType>(i);
}

QJsonValue channelTypeToJson(SiteScanChanResult::ChannelType type)
{
    return QJsonValue(channelTypeToString(type));
}

void channelTypeFromJson(const QJsonValue& value, SiteScanChanResult::ChannelType& target)
{
    if (value.isString())
        target = stringToChannelType(value.toString());
}

QString channelTypeToDbText(SiteScanChanResult::ChannelType type)
{
    return channelTypeToString(type);
}

void channelTypeFromDbText(const QString& text, SiteScanChanResult::ChannelType& target)
{
    target = stringToChannelType(text);
}

const QVector<SiteScanChanResult::ChannelType>& allChannelTypes()
{
    static const QVector<SiteScanChanResult::ChannelType> types{
        SiteScanChanResult::Voltage, SiteScanChanResult::Current, SiteScanChanResult::PrimaryVoltage,
        SiteScanChanResult::PrimaryCurrent};
    return types;
}

SiteScanChanResult::SiteScanChanResult(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

SiteScanChanResult::SiteScanChanResult(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject SiteScanChanResult::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues SiteScanChanResult::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString SiteScanChanResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey && siteScanTestResultKey == 0)
        return invalid(QStringLiteral("siteScanTestResultKey should not be empty!"));
    if (!allChannelTypes().contains(channelType))
        return invalid(QStringLiteral("Unknown channel type!"));
    return ErrorCodeString();
}

bool SiteScanChanResult::operator==(const SiteScanChanResult& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

QStringList SiteScanChanResult::columns()
{
    return fields().columns();
}
