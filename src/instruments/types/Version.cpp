#include "instruments/types/Version.h"

#include <QRegularExpression>

Version::Version(quint8 major_, quint8 minor_, quint8 patch_, char letter_)
    : major(major_)
    , minor(minor_)
    , patch(patch_)
    , letter(letter_)
{
}

Version Version::fromString(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})([A-z])$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return Version();
    const int parts[3] = {match.captured(1).toInt(), match.captured(2).toInt(),
                          match.captured(3).toInt()};
    // Numbers that do not fit a byte are not a revision.
    for (int p : parts) {
        if (p > 255)
            return Version();
    }
    return Version(static_cast<quint8>(parts[0]), static_cast<quint8>(parts[1]),
                   static_cast<quint8>(parts[2]), match.captured(4).at(0).toLatin1());
}

Version Version::fromJson(const QJsonValue& value)
{
    return value.isString() ? fromString(value.toString()) : Version();
}

QString Version::toString() const
{
    return QStringLiteral("%1.%2.%3%4").arg(major).arg(minor).arg(patch).arg(QLatin1Char(letter));
}

QString Version::toShortString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

quint32 Version::toUInt32() const
{
    return (quint32(major) << 24) | (quint32(minor) << 16) | (quint32(patch) << 8)
           | quint32(static_cast<quint8>(letter));
}

Version programVersion()
{
    return Version(2, 1, 3, 'r');
}

QJsonValue toJsonValue(const Version& v)
{
    return QJsonValue(v.toString());
}

void fromJsonValue(const QJsonValue& value, Version& target)
{
    if (value.isString())
        target = Version::fromString(value.toString());
}
