#pragma once

#include <QString>
#include <QtGlobal>

namespace kelmremote {

// Revision of an instrument document, text form "1.0.0r".
class Version
{
public:
    Version() = default;
    Version(quint8 major, quint8 minor, quint8 patch, char letter);
    // A text that is not a revision gives 0.0.0A.
    explicit Version(const QString& text);

    QString toString() const;
    QString toShortString() const;
    quint32 toUInt32() const;

    bool operator==(const Version& other) const;
    bool operator!=(const Version& other) const { return !(*this == other); }

    quint8 major = 0;
    quint8 minor = 0;
    quint8 patch = 0;
    char letter = 'A';
};

} // namespace kelmremote
