#include "instruments/dallix/DallixCableRecord.h"

#include "core/FieldTable.h"

#include <cstring>

namespace {

using D = DallixCableRecord;

FieldTable<D>::Field textField(const QString& key, D::Buffer D::*member,
                               void (D::*setter)(const QString&))
{
    return FieldTable<D>::Field{
        key, [member](const D& d) { return QJsonValue(D::textOf(d.*member)); },
        [setter](const QJsonValue& v, D& d) { (d.*setter)(v.toString()); },
        [member](const D& a, const D& b) { return a.*member == b.*member; }};
}

const FieldTable<D>& table()
{
    static const FieldTable<D> t =
        FieldTable<D>()
            .add(textField(QStringLiteral("orvanePartNum"), &D::orvanePartNum, &D::setOrvanePartNum))
            .add(textField(QStringLiteral("orvaneSerialNum"), &D::orvaneSerialNum,
                           &D::setOrvaneSerialNum))
            .add(textField(QStringLiteral("cableManufacturer"), &D::cableManufacturer,
                           &D::setCableManufacturer))
            .add(textField(QStringLiteral("cableMfgPartNum"), &D::cableMfgPartNum,
                           &D::setCableMfgPartNum))
            .add<Version>("rev", &D::rev,
                          [](const QJsonValue& v, Version& target) { target = Version::fromJson(v); });
    return t;
}

} // namespace

DallixCableRecord::DallixCableRecord() = default;

DallixCableRecord::DallixCableRecord(const QJsonValue& value)
    : rev()
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    if (object.contains(QStringLiteral("rev")))
        rev = Version::fromJson(object.value(QStringLiteral("rev")));
    // Absent text keys read as empty texts (QJsonValue::toString of undefined).
    for (const auto& field : table().fields()) {
        if (field.key != QLatin1String("rev"))
            field.read(object.value(field.key), *this);
    }
}

QJsonObject DallixCableRecord::toJson() const
{
    return table().toJson(*this);
}

bool DallixCableRecord::operator==(const DallixCableRecord& other) const
{
    return table().equal(*this, other);
}

QString DallixCableRecord::textOf(const Buffer& buffer)
{
    const void* nul = std::memchr(buffer.data(), 0, buffer.size());
    const int length = nul ? static_cast<int>(static_cast<const char*>(nul) - buffer.data())
                           : bufferSize;
    return QString::fromUtf8(buffer.data(), length);
}

void DallixCableRecord::store(Buffer& buffer, const QString& text)
{
    buffer.fill(0);
    QByteArray bytes = text.toUtf8();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    int n = bytes.size();
    if (n > bufferSize - 1) {
        // Cut before the character that does not fit whole.
        n = bufferSize - 1;
        while (n > 0 && (static_cast<unsigned char>(bytes.at(n)) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer.data(), bytes.constData(), static_cast<std::size_t>(n));
}
