#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>

#include <array>

// A board or unit serial number #####-##-####, kept as three NUL-ended
// digit groups in a fixed 40-byte area (offsets 0, 6 and 9) so that it can
// sit in binary records. A value that does not fit the pattern is blank
// (40 zero bytes) and its text is empty.
class SerialNumber
{
public:
    static constexpr int Size = 40;

    SerialNumber();
    // Same as fromJson.
    explicit SerialNumber(const QJsonValue& value);

    static SerialNumber fromString(const QString& text);
    // A JSON string read with fromString; blank for any other JSON type.
    static SerialNumber fromJson(const QJsonValue& value);
    // The 40 bytes of a binary record, taken as they are.
    static SerialNumber fromBytes(const char* bytes);

    // "%1-%2-%3", or the empty text unless that satisfies the pattern.
    QString toString() const;
    QJsonValue toJsonValue() const { return QJsonValue(toString()); }

    const char* data() const { return bytes_.data(); }
    void copyTo(char* dest) const;

    // True when the last byte of every group is zero.
    bool groupsTerminated() const;
    bool isBlank() const;

    bool operator==(const SerialNumber& other) const;
    bool operator!=(const SerialNumber& other) const { return !(*this == other); }

private:
    std::array<char, Size> bytes_;
};

static_assert(sizeof(SerialNumber) == SerialNumber::Size, "SerialNumber is its 40 bytes");

Q_DECLARE_METATYPE(SerialNumber)
