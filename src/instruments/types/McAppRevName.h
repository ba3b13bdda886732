#pragma once

#include "instruments/types/Version.h"

#include <QJsonObject>
#include <QString>

#include <array>

// Revision and name of one firmware image; binary form 68 bytes: the
// revision's four bytes, then the name in 64 NUL-padded UTF-8 bytes (a name
// of 64 bytes has no NUL).
class McAppRevName
{
public:
    static constexpr int Size = 68;
    static constexpr int NameSize = 64;

    McAppRevName();
    McAppRevName(const QString& appName, const Version& revision);
    // {"rev", "name"}; rev read with Version::fromJson, name cut to 64 bytes.
    explicit McAppRevName(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    // The name's bytes up to the first NUL, read as UTF-8.
    QString nameText() const;
    // The name in UTF-8, cut to 64 bytes at a character boundary; the rest zero.
    void setName(const QString& text);

    static McAppRevName fromBytes(const char* bytes);
    void copyTo(char* dest) const;

    bool operator==(const McAppRevName& o) const { return rev == o.rev && name == o.name; }
    bool operator!=(const McAppRevName& o) const { return !(*this == o); }

    Version rev;
    std::array<char, NameSize> name;
};
