#include "remote/documents/SerialNumber.h"

#include "remote/documents/DigitGroups.h"

#include <cstring>

namespace kelmremote {

namespace {

const QRegularExpression& pattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{5})-(\\d{2})-(\\d{4})$"));
    return re;
}

} // namespace

SerialNumber::SerialNumber()
{
    std::memset(first, 0, sizeof first);
    std::memset(second, 0, sizeof second);
    std::memset(third, 0, sizeof third);
}

SerialNumber::SerialNumber(const QString& text)
    : SerialNumber()
{
    const QRegularExpressionMatch match = pattern().match(text);
    if (!match.hasMatch())
        return;
    DigitGroups::store(first, match.captured(1));
    DigitGroups::store(second, match.captured(2));
    DigitGroups::store(third, match.captured(3));
}

QString SerialNumber::toString() const
{
    const QString text = QStringLiteral("%1-%2-%3")
                             .arg(DigitGroups::read(first), DigitGroups::read(second),
                                  DigitGroups::read(third));
    return pattern().match(text).hasMatch() ? text : QString();
}

bool SerialNumber::operator==(const SerialNumber& other) const
{
    const QString text = toString();
    return !text.isEmpty() && text == other.toString();
}

} // namespace kelmremote
