#include "remote/documents/PartNumber.h"

#include "remote/documents/DigitGroups.h"

#include <cstring>

namespace kelmremote {

namespace {

const QRegularExpression& pattern()
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{3})-(\\d{4})-(\\d{4})-([0-9A-Z]{4})$"));
    return re;
}

} // namespace

PartNumber::PartNumber()
{
    std::memset(first, 0, sizeof first);
    std::memset(second, 0, sizeof second);
    std::memset(third, 0, sizeof third);
    std::memset(fourth, 0, sizeof fourth);
}

PartNumber::PartNumber(const QString& text)
    : PartNumber()
{
    const QRegularExpressionMatch match = pattern().match(text);
    if (!match.hasMatch())
        return;
    DigitGroups::store(first, match.captured(1));
    DigitGroups::store(second, match.captured(2));
    DigitGroups::store(third, match.captured(3));
    DigitGroups::store(fourth, match.captured(4));
}

QString PartNumber::toString() const
{
    const QString text = QStringLiteral("%1-%2-%3-%4")
                             .arg(DigitGroups::read(first), DigitGroups::read(second),
                                  DigitGroups::read(third), DigitGroups::read(fourth));
    return pattern().match(text).hasMatch() ? text : QString();
}

bool PartNumber::operator==(const PartNumber& other) const
{
    const QString text = toString();
    return !text.isEmpty() && text == other.toString();
}

} // namespace kelmremote
