/*
 * Converts a revision of three numbers and a letter from and to text, and packs it into one 32-bit
 * number. The pattern and the format strings are function-local statics, built on first use and
 * shared by later calls.
 */
#include "remote/documents/Version.h"

#include <QRegularExpression>

namespace kelmremote {

namespace {

const QRegularExpression& pattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})([A-z])$"));
    return re;
}

const QString& longFormat()
{
    static const QString format(QStringLiteral("%1.%2.%3%4"));
    return format;
}

const QString& shortFormat()
{
    static const QString format(QStringLiteral("%1.%2.%3"));
    return format;
}

} // namespace

Version::Version(quint8 major, quint8 minor, quint8 patch, char letter)
    : major(major)
    , minor(minor)
    , patch(patch)
    , letter(letter)
{
}

Version::Version(const QString& text)
{
    const QRegularExpressionMatch match = pattern().match(text);
    // Returning early leaves the member initialisers standing, which is where 0.0.0A comes from.
    if (!match.hasMatch())
        return;
    // The pattern accepts up to three digits, so a part can be larger than a byte. The mask keeps
    // the low eight bits: 255 stays 255 and 256 becomes 0.
    major = static_cast<quint8>(match.captured(1).toUInt() & 0xff);
    minor = static_cast<quint8>(match.captured(2).toUInt() & 0xff);
    patch = static_cast<quint8>(match.captured(3).toUInt() & 0xff);
    letter = match.captured(4).at(0).toLatin1();
}

QString Version::toString() const
{
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order of the
    // parts.
    return longFormat().arg(uint(major)).arg(uint(minor)).arg(uint(patch)).arg(QChar::fromLatin1(letter));
}

QString Version::toShortString() const
{
    return shortFormat().arg(uint(major)).arg(uint(minor)).arg(uint(patch));
}

quint32 Version::toUInt32() const
{
    // One byte per part with major on top, so 1.0.0r packs to 0x01000072. The letter passes
    // through quint8 first, because a negative char would sign-extend over the upper bytes.
    return (quint32(major) << 24) | (quint32(minor) << 16) | (quint32(patch) << 8)
           | quint32(static_cast<quint8>(letter));
}

bool Version::operator==(const Version& other) const
{
    return major == other.major && minor == other.minor && patch == other.patch
           && letter == other.letter;
}

} // namespace kelmremote
