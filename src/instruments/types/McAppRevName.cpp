#include "instruments/types/McAppRevName.h"

#include "instruments/types/LittleEndianBytes.h"

#include <cstring>

McAppRevName::McAppRevName()
    : name{}
{
}

McAppRevName::McAppRevName(const QString& appName, const Version& revision)
    : rev(revision)
    , name{}
{
    setName(appName);
}

McAppRevName::McAppRevName(const QJsonValue& value)
    : McAppRevName()
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const auto revIt = object.constFind(QStringLiteral("rev"));
    if (revIt != object.constEnd())
        rev = Version::fromJson(revIt.value());
    const QJsonValue text = object.value(QStringLiteral("name"));
    setName(text.isString() ? text.toString() : QString());
}

QJsonObject McAppRevName::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("rev"), rev.toString());
    object.insert(QStringLiteral("name"), nameText());
    return object;
}

QString McAppRevName::nameText() const
{
    const void* nul = std::memchr(name.data(), 0, NameSize);
    const int length = nul ? static_cast<int>(static_cast<const char*>(nul) - name.data()) : NameSize;
    return QString::fromUtf8(name.data(), length);
}

void McAppRevName::setName(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    int length = qMin(bytes.size(), int(NameSize));
    // Never split a multi-byte character: step back over continuation bytes.
    if (length < bytes.size()) {
        while (length > 0 && (static_cast<quint8>(bytes.at(length)) & 0xC0) == 0x80)
            --length;
    }
    name.fill(0);
    std::memcpy(name.data(), bytes.constData(), static_cast<size_t>(length));
}

McAppRevName McAppRevName::fromBytes(const char* bytes)
{
    McAppRevName result;
    result.rev = kelm_le::getVersion(bytes);
    std::memcpy(result.name.data(), bytes + 4, NameSize);
    return result;
}

void McAppRevName::copyTo(char* dest) const
{
    kelm_le::putVersion(dest, rev);
    std::memcpy(dest + 4, name.data(), NameSize);
}
