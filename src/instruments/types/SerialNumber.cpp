#include "instruments/types/SerialNumber.h"

#include "instruments/types/FixedGroups.h"

#include <cstring>

namespace {

constexpr kelm_groups::Group kGroups[3] = {{0, 5}, {6, 2}, {9, 4}};

const QRegularExpression& readPattern()
{
    static const QRegularExpression p(QStringLiteral("^(\\d{5})-(\\d{2})-(\\d{4})$"));
    return p;
}

const QRegularExpression& strictPattern()
{
    static const QRegularExpression p(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{5})-(\\d{2})-(\\d{4})")));
    return p;
}

} // namespace

SerialNumber::SerialNumber()
    : bytes_{}
{
}

SerialNumber::SerialNumber(const QJsonValue& value)
    : SerialNumber(fromJson(value))
{
}

SerialNumber SerialNumber::fromString(const QString& text)
{
    SerialNumber result;
    if (!kelm_groups::fillGroups(result.bytes_.data(), kGroups, readPattern(), text))
        return SerialNumber();
    return result;
}

SerialNumber SerialNumber::fromJson(const QJsonValue& value)
{
    return value.isString() ? fromString(value.toString()) : SerialNumber();
}

SerialNumber SerialNumber::fromBytes(const char* bytes)
{
    SerialNumber result;
    std::memcpy(result.bytes_.data(), bytes, Size);
    return result;
}

QString SerialNumber::toString() const
{
    return kelm_groups::joinedText(bytes_.data(), kGroups, strictPattern());
}

void SerialNumber::copyTo(char* dest) const
{
    std::memcpy(dest, bytes_.data(), Size);
}

bool SerialNumber::groupsTerminated() const
{
    return kelm_groups::groupsTerminated(bytes_.data(), kGroups);
}

bool SerialNumber::isBlank() const
{
    return *this == SerialNumber();
}

bool SerialNumber::operator==(const SerialNumber& other) const
{
    return kelm_groups::groupsEqual(bytes_.data(), other.bytes_.data(), kGroups);
}
