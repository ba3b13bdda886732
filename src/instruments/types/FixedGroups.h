#pragma once

// Helpers shared by the serial and part numbers: fixed-width character
// groups, each ended by a NUL, inside a 40-byte area.

#include <QRegularExpression>
#include <QString>

#include <cstring>

namespace kelm_groups {

struct Group
{
    int offset;
    int width; // characters of the group; a NUL follows
};

// The group's text up to its first NUL, at most width + 1 bytes.
inline QString readGroup(const char* area, const Group& g)
{
    const char* field = area + g.offset;
    int n = 0;
    while (n <= g.width && field[n] != '\0')
        ++n;
    return QString::fromLatin1(field, n);
}

// Group-by-group text equality, each group read as a NUL-terminated text.
template <int N>
bool groupsEqual(const char* a, const char* b, const Group (&groups)[N])
{
    for (const Group& g : groups) {
        if (std::strncmp(a + g.offset, b + g.offset, static_cast<size_t>(g.width + 1)) != 0)
            return false;
    }
    return true;
}

template <int N>
bool groupsTerminated(const char* area, const Group (&groups)[N])
{
    for (const Group& g : groups) {
        if (area[g.offset + g.width] != '\0')
            return false;
    }
    return true;
}

// Joined text of the groups when it satisfies the strict form of the
// pattern (no final line feed), else the empty text.
template <int N>
QString joinedText(const char* area, const Group (&groups)[N], const QRegularExpression& strict)
{
    QString text;
    for (int i = 0; i < N; ++i) {
        if (i > 0)
            text += QLatin1Char('-');
        text += readGroup(area, groups[i]);
    }
    return strict.match(text).hasMatch() ? text : QString();
}

// Copies the captures of a matched text into their groups; false when the
// text does not match.
template <int N>
bool fillGroups(char* area, const Group (&groups)[N], const QRegularExpression& pattern,
                const QString& text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    for (int i = 0; i < N; ++i) {
        const QByteArray bytes = match.captured(i + 1).toUtf8();
        if (bytes.size() != groups[i].width)
            return false;
        std::memcpy(area + groups[i].offset, bytes.constData(), static_cast<size_t>(groups[i].width));
    }
    return true;
}

} // namespace kelm_groups
