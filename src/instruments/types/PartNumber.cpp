/*
 * Holds a part number as four fixed groups of characters and converts it to and from text, JSON
 * and raw bytes. Text is checked against a pattern on the way in and again on the way out, since
 * fromBytes can bring in bytes that were never checked.
 */
#include "instruments/types/PartNumber.h"

#include "instruments/types/FixedGroups.h"

#include <cstring>

namespace {

// Offset and width of each group. The byte after each group is its terminator, at 3, 8, 13 and 18.
constexpr kelm_groups::Group kGroups[4] = {{0, 3}, {4, 4}, {9, 4}, {14, 4}};

const QRegularExpression& readPattern()
{
    static const QRegularExpression p(
        QStringLiteral("^(\\d{3})-(\\d{4})-(\\d{4})-([0-9A-Z]{4})$"));
    return p;
}

// anchoredPattern demands the true end of the text, whereas $ in the reading pattern also matches
// before a final newline.
const QRegularExpression& strictPattern()
{
    static const QRegularExpression p(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d{3})-(\\d{4})-(\\d{4})-([0-9A-Z]{4})")));
    return p;
}

} // namespace

PartNumber::PartNumber()
    : bytes_{}
{
}

PartNumber::PartNumber(const QJsonValue& value)
    : PartNumber(fromJson(value))
{
}

PartNumber PartNumber::fromString(const QString& text)
{
    PartNumber result;
    // On failure a new blank value is returned, so nothing already written to result gets out.
    if (!kelm_groups::fillGroups(result.bytes_.data(), kGroups, readPattern(), text))
        return PartNumber();
    return result;
}

PartNumber PartNumber::fromJson(const QJsonValue& value)
{
    return value.isString() ? fromString(value.toString()) : PartNumber();
}

PartNumber PartNumber::fromBytes(const char* bytes)
{
    PartNumber result;
    // Copies Size bytes unconditionally, so the caller must provide all 40.
    std::memcpy(result.bytes_.data(), bytes, Size);
    return result;
}

QString PartNumber::toString() const
{
    return kelm_groups::joinedText(bytes_.data(), kGroups, strictPattern());
}

void PartNumber::copyTo(char* dest) const
{
    std::memcpy(dest, bytes_.data(), Size);
}

bool PartNumber::groupsTerminated() const
{
    return kelm_groups::groupsTerminated(bytes_.data(), kGroups);
}

bool PartNumber::isBlank() const
{
    return *this == PartNumber();
}

bool PartNumber::groupMatches(int group, const char* chars, quint8 n) const
{
    const kelm_groups::Group& g = kGroups[group];
    // This test comes first, so a null pointer with n = 0 matches.
    if (n == 0)
        return true;
    if (n > g.width || chars == nullptr)
        return false;
    return std::memcmp(bytes_.data() + g.offset, chars, n) == 0;
}

bool PartNumber::group1Matches(const char* chars, quint8 n) const { return groupMatches(0, chars, n); }
bool PartNumber::group2Matches(const char* chars, quint8 n) const { return groupMatches(1, chars, n); }
bool PartNumber::group3Matches(const char* chars, quint8 n) const { return groupMatches(2, chars, n); }
bool PartNumber::group4Matches(const char* chars, quint8 n) const { return groupMatches(3, chars, n); }

bool PartNumber::operator==(const PartNumber& other) const
{
    return kelm_groups::groupsEqual(bytes_.data(), other.bytes_.data(), kGroups);
}
