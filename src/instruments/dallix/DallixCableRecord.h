#pragma once

#include "instruments/types/Version.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>

// Identity of the cable of a Dallix tester's vehicle emulator. Each text is
// a 64-byte buffer: at most 63 bytes of UTF-8, every byte after it zero.
class DallixCableRecord
{
public:
    static constexpr int bufferSize = 64;
    using Buffer = std::array<char, bufferSize>;

    DallixCableRecord();
    // Starts with rev 0.0.0A and empty texts; the four texts are always
    // taken (an absent or non-text key gives the empty text).
    explicit DallixCableRecord(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    // Buffers byte for byte, then rev.
    bool operator==(const DallixCableRecord& other) const;
    bool operator!=(const DallixCableRecord& other) const { return !(*this == other); }

    // Stores at most 63 bytes of the UTF-8 text (up to a NUL in it), never
    // part of a character.
    void setOrvanePartNum(const QString& text) { store(orvanePartNum, text); }
    void setOrvaneSerialNum(const QString& text) { store(orvaneSerialNum, text); }
    void setCableManufacturer(const QString& text) { store(cableManufacturer, text); }
    void setCableMfgPartNum(const QString& text) { store(cableMfgPartNum, text); }

    // The text of a buffer, up to its first NUL.
    static QString textOf(const Buffer& buffer);

    Version rev{1, 0, 0, 'r'};
    Buffer orvanePartNum{};
    Buffer orvaneSerialNum{};
    Buffer cableManufacturer{};
    Buffer cableMfgPartNum{};

private:
    static void store(Buffer& buffer, const QString& text);
};
