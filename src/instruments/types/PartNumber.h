#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>

#include <array>

// A board or unit part number ###-####-####-XXXX (the last group from 0-9
// and A-Z), kept as four NUL-ended groups in a fixed 40-byte area (offsets
// 0, 4, 9 and 14) so that it can sit in binary records. A value that does
// not fit the pattern is blank (40 zero bytes) and its text is empty.
class PartNumber
{
public:
    static constexpr int Size = 40;

    PartNumber();
    // Same as fromJson.
    explicit PartNumber(const QJsonValue& value);

    static PartNumber fromString(const QString& text);
    // A JSON string read with fromString; blank for any other JSON type.
    static PartNumber fromJson(const QJsonValue& value);
    // The 40 bytes of a binary record, taken as they are.
    static PartNumber fromBytes(const char* bytes);

    // "%1-%2-%3-%4", or the empty text unless that satisfies the pattern.
    QString toString() const;
    QJsonValue toJsonValue() const { return QJsonValue(toString()); }

    const char* data() const { return bytes_.data(); }
    void copyTo(char* dest) const;

    // True when the last byte of every group is zero.
    bool groupsTerminated() const;
    bool isBlank() const;

    // True when the group begins with the n characters given; n = 0 always
    // matches, n above the group's width (3, 4, 4, 4) never does.
    bool group1Matches(const char* chars, quint8 n) const;
    bool group2Matches(const char* chars, quint8 n) const;
    bool group3Matches(const char* chars, quint8 n) const;
    bool group4Matches(const char* chars, quint8 n) const;

    bool operator==(const PartNumber& other) const;
    bool operator!=(const PartNumber& other) const { return !(*this == other); }

private:
    bool groupMatches(int group, const char* chars, quint8 n) const;

    std::array<char, Size> bytes_;
};

static_assert(sizeof(PartNumber) == PartNumber::Size, "PartNumber is its 40 bytes");

Q_DECLARE_METATYPE(PartNumber)
