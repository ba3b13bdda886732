#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>

// A four-byte revision: major.minor.patch and a letter ("r" for releases).
// Ordered as the number major<<24 | minor<<16 | patch<<8 | letter.
class Version
{
public:
    Version() = default;
    Version(quint8 major, quint8 minor, quint8 patch, char letter);

    static Version fromString(const QString& text);
    // A JSON string read with fromString; any other JSON type gives 0.0.0A.
    static Version fromJson(const QJsonValue& value);

    QString toString() const;
    QString toShortString() const;
    quint32 toUInt32() const;

    bool operator==(const Version& o) const { return toUInt32() == o.toUInt32(); }
    bool operator!=(const Version& o) const { return !(*this == o); }
    bool operator<(const Version& o) const { return toUInt32() < o.toUInt32(); }
    bool operator<=(const Version& o) const { return toUInt32() <= o.toUInt32(); }
    bool operator>(const Version& o) const { return toUInt32() > o.toUInt32(); }
    bool operator>=(const Version& o) const { return toUInt32() >= o.toUInt32(); }

    quint8 major = 0;
    quint8 minor = 0;
    quint8 patch = 0;
    char letter = 'A';
};

Q_DECLARE_METATYPE(Version)

// The program's own revision.
Version programVersion();

// JSON form: the long text. The reader changes the target only for a JSON
// string (the `rev` of a versioned document is read with Version::fromJson).
QJsonValue toJsonValue(const Version& v);
void fromJsonValue(const QJsonValue& value, Version& target);
