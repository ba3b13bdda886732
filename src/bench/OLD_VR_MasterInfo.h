#pragma once

#include <QByteArray>
#include <QString>

// The 1608-byte master-board information record of test boards with old
// software, kept byte for byte. Texts are 64-byte fields read as UTF-8 up to
// the first NUL; every other byte is carried unchanged.
class OLD_VR_MasterInfo
{
public:
    static constexpr int size = 1608;
    static constexpr int textWidth = 64;
    static constexpr int modelOffset = 16;
    static constexpr int serialNumberOffset = 80;
    static constexpr int secondaryAddressOffset = 272;
    static constexpr int firstVersionOffset = 612;
    static constexpr int secondVersionOffset = 996;

    // All zero but the 32-bit little-endian values 1 at offsets 0, 8, 1260
    // and 1344 and 2 at 1332.
    OLD_VR_MasterInfo();
    // The record of exactly `size` bytes; a default record for any other size.
    static OLD_VR_MasterInfo fromBytes(const QByteArray& bytes);

    const QByteArray& bytes() const { return raw; }

    QString model() const { return textAt(modelOffset); }
    QString serialNumber() const { return textAt(serialNumberOffset); }
    // "0.0.0.0" when no secondary board is set.
    QString secondaryAddress() const { return textAt(secondaryAddressOffset); }
    // Software version texts, major.minor.patch, at offsets 612 and 996.
    QString firstVersionText() const { return textAt(firstVersionOffset); }
    QString secondVersionText() const { return textAt(secondVersionOffset); }

    // The 64-byte text field at `offset`.
    QString textAt(int offset) const;
    // Writes a text field: at most 63 bytes of UTF-8, the rest of the field
    // cleared.
    void setTextAt(int offset, const QString& text);

    void setModel(const QString& text) { setTextAt(modelOffset, text); }
    void setSerialNumber(const QString& text) { setTextAt(serialNumberOffset, text); }
    void setSecondaryAddress(const QString& text) { setTextAt(secondaryAddressOffset, text); }
    void setFirstVersionText(const QString& text) { setTextAt(firstVersionOffset, text); }
    void setSecondVersionText(const QString& text) { setTextAt(secondVersionOffset, text); }

    bool operator==(const OLD_VR_MasterInfo& other) const { return raw == other.raw; }
    bool operator!=(const OLD_VR_MasterInfo& other) const { return raw != other.raw; }

private:
    QByteArray raw;
};
