/*
 * Checks the 1024-byte firmware header block in its binary and JSON forms, and the upgrade of a
 * 1.0.0 block to 1.1.0r. The fixtures are built byte by byte at fixed offsets, while filledHeader
 * sets the same content through the fields, so that the layout is checked from two sides. The
 * golden JSON describes that block a third time. An edit to the filled block therefore has to be
 * made in filledFixture, filledHeader and jsonRoundTrip together.
 */
#include "instruments/types/Crc16.h"
#include "instruments/types/McFirmwareHeader.h"
#include "instruments/types/McVersionTriple.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cstring>
#include <initializer_list>

class TestMcFirmwareHeader : public QObject
{
    Q_OBJECT

private slots:
    void defaultImage();
    void imageLayout();
    void imageSize();
    void jsonRoundTrip();
    void jsonDefaults();
    void padding();
    void appRevName();
    void appInfoJson();
    void upgrade();
    void upgradeLeavesOtherRevisions_data();
    void upgradeLeavesOtherRevisions();
    void versionTriple();
};

namespace {

// Stores the low byte of each number, starting at offset. Plain int lets callers write values such
// as 0xB2 without a narrowing error. The caller must keep the run inside the image.
void put(QByteArray& image, int offset, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        image[offset++] = static_cast<char>(b);
}

// Copies the characters without their closing NUL, so the text ends only where the image already
// holds a zero. The caller must leave enough room after offset, as memcpy checks nothing.
void putText(QByteArray& image, int offset, const char* text)
{
    std::memcpy(image.data() + offset, text, std::strlen(text));
}

// Part number 123-4567-8901-AB12 and serial number 12345-67-8901 as their
// 40-byte forms, one after the other.
void putNumbers(QByteArray& image, int offset)
{
    // Each field is followed by one untouched byte that serves as its NUL: "123" fills 0 to 2 and
    // the next field starts at 4. The image must therefore be zero here beforehand.
    putText(image, offset + 0, "123");
    putText(image, offset + 4, "4567");
    putText(image, offset + 9, "8901");
    putText(image, offset + 14, "AB12");
    putText(image, offset + 40, "12345");
    putText(image, offset + 46, "67");
    putText(image, offset + 49, "8901");
}

// A sealed 1.1.0r block: boot loader 1.2.3r "BOOT" (size 0x1234, CRC 0xA1B2),
// main application 4.5.6r "MAIN" (size 0x00ABCDEF, CRC 0xC3D4), numbers,
// reserved bytes 1, 2, 3 and checksum 0x5A6B.
QByteArray filledFixture()
{
    QByteArray image(1024, '\0');
    put(image, 0, {0x01, 0x01, 0x00, 'r'});
    put(image, 4, {1, 2, 3, 'r'});
    putText(image, 8, "BOOT");
    // Numbers are stored low byte first: 0x34, 0x12 is 0x1234.
    put(image, 72, {0x34, 0x12, 0x00, 0x00});
    put(image, 76, {0xB2, 0xA1});
    put(image, 80, {4, 5, 6, 'r'});
    putText(image, 84, "MAIN");
    put(image, 148, {0xEF, 0xCD, 0xAB, 0x00});
    put(image, 152, {0xD4, 0xC3});
    putNumbers(image, 156);
    put(image, 236, {1, 2, 3});
    // The checksum takes the last two bytes of the block, 1022 and 1023.
    put(image, 1022, {0x6B, 0x5A});
    return image;
}

McFirmwareHeader filledHeader()
{
    McFirmwareHeader h;
    h.bootLoaderInfo.appRevName = McAppRevName("BOOT", Version(1, 2, 3, 'r'));
    h.bootLoaderInfo.appSize = 0x1234;
    h.bootLoaderInfo.appCrc16 = 0xA1B2;
    h.mainAppInfo.appRevName = McAppRevName("MAIN", Version(4, 5, 6, 'r'));
    h.mainAppInfo.appSize = 0x00ABCDEF;
    h.mainAppInfo.appCrc16 = 0xC3D4;
    h.partNumber = PartNumber::fromString("123-4567-8901-AB12");
    h.serialNumber = SerialNumber::fromString("12345-67-8901");
    h.padding[0] = 1;
    h.padding[1] = 2;
    h.padding[2] = 3;
    h.checkSum = 0x5A6B;
    return h;
}

// A 1.0.0 block: boot loader 258.1.2 (size 0x12345, CRC 0xBEEF), main
// application 3.4.5 (size 0xABCDEF, CRC 0x1234), the numbers at 92, and
// bytes the upgrade must not carry over filled with 0xEE.
QByteArray oldFixture()
{
    // The upgraded block is zero where nothing is carried over, so an 0xEE that slips through
    // shows up in the comparison.
    QByteArray image(1024, static_cast<char>(0xEE));
    put(image, 0, {0x01, 0x00, 0x00, 0x00});
    // The old version is three 32-bit numbers, low byte first: 0x02, 0x01, 0, 0 is 258. The new
    // layout has one byte for each.
    put(image, 12, {0x02, 0x01, 0x00, 0x00, 0x01, 0, 0, 0, 0x02, 0, 0, 0});
    put(image, 24, {0x45, 0x23, 0x01, 0x00});
    put(image, 28, {0xEF, 0xBE});
    put(image, 52, {0x03, 0, 0, 0, 0x04, 0, 0, 0, 0x05, 0, 0, 0});
    put(image, 64, {0xEF, 0xCD, 0xAB, 0x00});
    put(image, 68, {0x34, 0x12});
    // Clears both 40-byte numbers first, because putNumbers writes no NULs and 0xEE would
    // otherwise stand between the fields.
    std::memset(image.data() + 92, 0, 80);
    putNumbers(image, 92);
    return image;
}

// The same block in the 1.1.0r layout, sealed with CRC 0x11DD.
QByteArray upgradedFixture()
{
    QByteArray image(1024, '\0');
    put(image, 0, {0x01, 0x01, 0x00, 'r'});
    // Only the low byte of 258 fits, hence 2. The fourth byte becomes 'r', which the old form did
    // not have.
    put(image, 4, {2, 1, 2, 'r'});
    // Size and CRC move from 24 and 28 to 72 and 76, and the numbers below from 92 to 156. The
    // name fields at 8 and 84 stay zero.
    put(image, 72, {0x45, 0x23, 0x01, 0x00});
    put(image, 76, {0xEF, 0xBE});
    put(image, 80, {3, 4, 5, 'r'});
    put(image, 148, {0xEF, 0xCD, 0xAB, 0x00});
    put(image, 152, {0x34, 0x12});
    putNumbers(image, 156);
    put(image, 1022, {0xDD, 0x11});
    return image;
}

} // namespace

void TestMcFirmwareHeader::defaultImage()
{
    // A default header is not all zeros: its own revision is 1.1.0r, both application revisions
    // are 0.0.0A and both application CRCs are 0xFFFF. The checksum stays 0, as toImage writes the
    // stored value and does not compute one.
    QByteArray expected(1024, '\0');
    put(expected, 0, {0x01, 0x01, 0x00, 'r'});
    put(expected, 4, {0, 0, 0, 'A'});
    put(expected, 76, {0xFF, 0xFF});
    put(expected, 80, {0, 0, 0, 'A'});
    put(expected, 152, {0xFF, 0xFF});
    const McFirmwareHeader h;
    QCOMPARE(h.rev, Version(1, 1, 0, 'r'));
    QCOMPARE(h.toImage(), expected);
    QCOMPARE(h.checkSum, quint16(0));
}

void TestMcFirmwareHeader::imageLayout()
{
    const QByteArray fixture = filledFixture();
    QCOMPARE(filledHeader().toImage(), fixture);

    bool ok = false;
    const McFirmwareHeader read = McFirmwareHeader::fromImage(fixture, &ok);
    QVERIFY(ok);
    QCOMPARE(read.bootLoaderInfo.appRevName.nameText(), QStringLiteral("BOOT"));
    QCOMPARE(read.mainAppInfo.appRevName.rev, Version(4, 5, 6, 'r'));
    QCOMPARE(read.mainAppInfo.appSize, 0x00ABCDEFu);
    QCOMPARE(read.bootLoaderInfo.appCrc16, quint16(0xA1B2));
    QCOMPARE(read.partNumber.toString(), QStringLiteral("123-4567-8901-AB12"));
    QCOMPARE(read.serialNumber.toString(), QStringLiteral("12345-67-8901"));
    QCOMPARE(read.checkSum, quint16(0x5A6B));
    QVERIFY(read == filledHeader());

    // Every byte survives a read and a write.
    QByteArray noise(1024, '\0');
    // Since 37 is odd, any 256 bytes in a row take 256 different values (11, 48, 85 and so on). A
    // field that is normalised, or a byte that is not stored, would thus change the image.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    QCOMPARE(McFirmwareHeader::fromImage(noise).toImage(), noise);

    // The checksum covers bytes 0 to 1021.
    QByteArray sealed = fixture;
    const quint16 crc = crc16CcittFalse(sealed.constData(), 1022);
    QCOMPARE(McFirmwareHeader::fromImage(sealed).computeCheckSum(), crc);
    // Byte 1023 belongs to the checksum field itself, so changing it must not alter the computed
    // value.
    sealed[1023] = 0x77;
    QCOMPARE(McFirmwareHeader::fromImage(sealed).computeCheckSum(), crc);
    // Byte 1021 is the last one covered; it was 0 in the fixture.
    sealed[1021] = 0x01;
    QVERIFY(McFirmwareHeader::fromImage(sealed).computeCheckSum() != crc);
}

void TestMcFirmwareHeader::imageSize()
{
    // Starting from true shows that fromImage clears the flag itself. A block of the wrong size
    // yields a default header, not a partly filled one.
    bool ok = true;
    const McFirmwareHeader shortBlock = McFirmwareHeader::fromImage(QByteArray(1023, '\x01'), &ok);
    QVERIFY(!ok);
    QVERIFY(shortBlock == McFirmwareHeader());
    McFirmwareHeader::fromImage(QByteArray(1025, '\x01'), &ok);
    QVERIFY(!ok);
}

void TestMcFirmwareHeader::jsonRoundTrip()
{
    // The same block as filledFixture with its numbers in decimal: 4660 is 0x1234 and 23147 is
    // 0x5A6B. The 786 bytes of padding take 1048 base64 characters: "AQID" stands for 1, 2, 3 and
    // the 1044 letters A for 783 zeros.
    const QByteArray golden = R"({
        "rev": "1.1.0r",
        "bootLoaderInfo": {"appRevName": {"rev": "1.2.3r", "name": "BOOT"},
                           "appSize": 4660, "appCrc16": 41394, "padding": 0},
        "mainAppInfo": {"appRevName": {"rev": "4.5.6r", "name": "MAIN"},
                        "appSize": 11259375, "appCrc16": 50132, "padding": 0},
        "partNumber": "123-4567-8901-AB12",
        "serialNumber": "12345-67-8901",
        "padding": "AQID)" + QByteArray(1044, 'A') + R"(",
        "checkSum": 23147
    })";
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(golden, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const McFirmwareHeader h(object);
    QCOMPARE(h.toImage(), filledFixture());
    QCOMPARE(h.toJson(), object);
    QVERIFY(McFirmwareHeader(h.toJsonValue()) == h);
}

void TestMcFirmwareHeader::jsonDefaults()
{
    // Reading an empty object does not give the default header: rev becomes Version(), not 1.1.0r.
    // Code that wants a current header must use the default constructor.
    const McFirmwareHeader empty{QJsonValue(QJsonObject())};
    QCOMPARE(empty.rev, Version());
    QCOMPARE(empty.checkSum, quint16(0));
    QCOMPARE(empty.bootLoaderInfo, McAppInfo());
    QVERIFY(empty.partNumber.isBlank());

    const QJsonObject written = McFirmwareHeader().toJson();
    QCOMPARE(written.value("rev").toString(), QStringLiteral("1.1.0r"));
    QCOMPARE(written.value("partNumber").toString(), QString());
    QCOMPARE(written.value("checkSum"), QJsonValue(0));
    QCOMPARE(written.value("bootLoaderInfo").toObject(),
             (QJsonObject{{"appRevName", QJsonObject{{"rev", "0.0.0A"}, {"name", ""}}},
                          {"appSize", 0}, {"appCrc16", 65535}, {"padding", 0}}));
    QCOMPARE(written.keys().size(), 7);

    // Not an object, or keys of the wrong types: defaults of the JSON form.
    QVERIFY(McFirmwareHeader(QJsonValue(QJsonArray{})) == empty);
    const McFirmwareHeader wrong(QJsonObject{{"rev", 110}, {"checkSum", "5"}, {"padding", 3},
                                             {"bootLoaderInfo", "x"}, {"serialNumber", 5}});
    QVERIFY(wrong == empty);
}

void TestMcFirmwareHeader::padding()
{
    // Bytes 236 to 1021 make 786, and 786 / 3 * 4 is 1048 characters with no trailing "=".
    const QString zeros = McFirmwareHeader().toJson().value("padding").toString();
    QCOMPARE(zeros.size(), 1048);
    QCOMPARE(QByteArray::fromBase64(zeros.toLatin1()), QByteArray(786, '\0'));

    const QByteArray ten("0123456789");
    // A short value fills the front and leaves zeros behind it: 10 + 776 = 786.
    const McFirmwareHeader h(QJsonObject{{"padding", QString::fromLatin1(ten.toBase64())}});
    QCOMPARE(QByteArray(h.padding.data(), 10), ten);
    QCOMPARE(QByteArray(h.padding.data() + 10, 776), QByteArray(776, '\0'));

    // This is 14 bytes more than the field holds, so the surplus has to be dropped.
    const QByteArray tooLong(800, '\x5A');
    const McFirmwareHeader cut(QJsonObject{{"padding", QString::fromLatin1(tooLong.toBase64())}});
    QCOMPARE(QByteArray(cut.padding.data(), 786), QByteArray(786, '\x5A'));
    QCOMPARE(cut.toImage().mid(1022), QByteArray(2, '\0')); // the checksum is not overrun
}

void TestMcFirmwareHeader::appRevName()
{
    // A name of 64 bytes fills the field and leaves no room for a NUL, so readers must also stop
    // at the field's end.
    const QString full(64, QLatin1Char('n'));
    const McAppRevName filled(full, Version(1, 0, 0, 'r'));
    QCOMPARE(filled.toJson().value("name").toString(), full);
    // Four version bytes come first, then the 64 bytes of the name.
    char bytes[68];
    filled.copyTo(bytes);
    QCOMPARE(QByteArray(bytes + 4, 64), full.toLatin1());

    const McAppRevName longer(QJsonObject{{"rev", "2.0.0r"}, {"name", full + "xyz"}});
    QCOMPARE(longer.nameText(), full);
    QCOMPARE(longer.rev, Version(2, 0, 0, 'r'));

    // A multi-byte character is never split at the 64-byte limit.
    const QString accented = QString(63, QLatin1Char('a')) + QString::fromUtf8("\u00e9");
    // The last character takes two bytes in UTF-8, which makes 65 in all. It is dropped whole,
    // leaving 63 letters.
    const McAppRevName cut(accented, Version());
    QCOMPARE(cut.nameText(), QString(63, QLatin1Char('a')));

    const McAppRevName missing(QJsonObject{{"name", 5}});
    QCOMPARE(missing.nameText(), QString());
    QCOMPARE(missing.rev, Version());
    const McAppRevName badRev(QJsonObject{{"rev", 1}, {"name", "x"}});
    QCOMPARE(badRev.rev, Version());
    QCOMPARE(badRev.nameText(), QStringLiteral("x"));

    // Bytes after the NUL are not part of the name.
    QByteArray raw(68, '\0');
    // The name starts at 4, so the NUL is at 6 and "zz" lies behind it.
    putText(raw, 4, "ab");
    putText(raw, 7, "zz");
    QCOMPARE(McAppRevName::fromBytes(raw.constData()).toJson().value("name").toString(),
             QStringLiteral("ab"));
}

void TestMcFirmwareHeader::appInfoJson()
{
    // 70000 needs more than 16 bits, so it also shows that appSize is wider than appCrc16's type.
    const McAppInfo info(QJsonObject{{"appSize", 70000}, {"appCrc16", 70000.5}, {"padding", "1"}});
    QCOMPARE(info.appSize, 70000u);
    QCOMPARE(info.padding, quint16(0));
    QCOMPARE(info.appRevName, McAppRevName());
    const McAppInfo fromArray(QJsonValue(QJsonArray{1, 2}));
    QCOMPARE(fromArray, McAppInfo());
    QCOMPARE(fromArray.appCrc16, quint16(0xFFFF));
}

void TestMcFirmwareHeader::upgrade()
{
    McFirmwareHeader h = McFirmwareHeader::fromImage(oldFixture());
    // The result tells whether an upgrade took place, not whether the header is usable.
    QVERIFY(h.upgradeFrom_1_0_0());
    QCOMPARE(h.toImage(), upgradedFixture());
    QCOMPARE(h.rev, Version(1, 1, 0, 'r'));
    QCOMPARE(h.bootLoaderInfo.appRevName.rev, Version(2, 1, 2, 'r'));
    QCOMPARE(h.mainAppInfo.appRevName.rev, Version(3, 4, 5, 'r'));
    QCOMPARE(h.partNumber.toString(), QStringLiteral("123-4567-8901-AB12"));
    QCOMPARE(h.serialNumber.toString(), QStringLiteral("12345-67-8901"));
    // The upgrade seals the block itself: the stored checksum must match the new image, not the
    // old one.
    QCOMPARE(h.checkSum, crc16CcittFalse(h.toImage().constData(), 1022));
    QCOMPARE(h.checkSum, h.computeCheckSum());

    // Already upgraded: nothing more happens.
    QVERIFY(!h.upgradeFrom_1_0_0());
    QCOMPARE(h.toImage(), upgradedFixture());
}

void TestMcFirmwareHeader::upgradeLeavesOtherRevisions_data()
{
    QTest::addColumn<QByteArray>("first");
    // The length has to be given, because the bytes contain zeros at which a plain C string would
    // end.
    QTest::newRow("1.1.0r") << QByteArray("\x01\x01\x00\x72", 4);
    // Differs from an old block only in the fourth byte, so that byte takes part in the decision.
    QTest::newRow("1.0.0r") << QByteArray("\x01\x00\x00\x72", 4);
    QTest::newRow("2.0.0") << QByteArray("\x02\x00\x00\x00", 4);
    QTest::newRow("zeros") << QByteArray(4, '\0');
}

void TestMcFirmwareHeader::upgradeLeavesOtherRevisions()
{
    QFETCH(QByteArray, first);
    QByteArray image = oldFixture();
    // Four bytes replace four, which keeps the block at 1024 bytes as fromImage requires.
    image.replace(0, 4, first);
    McFirmwareHeader h = McFirmwareHeader::fromImage(image);
    QVERIFY(!h.upgradeFrom_1_0_0());
    // A refused upgrade must leave the whole block alone, checksum included.
    QCOMPARE(h.toImage(), image);
}

void TestMcFirmwareHeader::versionTriple()
{
    const McVersionTriple none;
    QCOMPARE(none.major + none.minor + none.patch, 0u);
    const McVersionTriple majorOnly(7);
    QCOMPARE(majorOnly.major, 7u);
    QCOMPARE(majorOnly.minor, 0u);
    // Each number is cut to its low byte: 258 becomes 2 and 0x1FF becomes 255.
    QCOMPARE(McVersionTriple(258, 1, 0x1FF).toVersion('r'), Version(2, 1, 255, 'r'));
}

KELM_TEST_GUILESS_MAIN(TestMcFirmwareHeader)
#include "tst_mcfirmwareheader.moc"
