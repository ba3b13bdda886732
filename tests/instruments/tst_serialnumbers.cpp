#include "core/FieldTable.h"
#include "core/JArray.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cstring>

class TestSerialNumbers : public QObject
{
    Q_OBJECT

private slots:
    void serialText_data();
    void serialText();
    void partText_data();
    void partText();
    void jsonTypes();
    void byteLayout();
    void equality();
    void groupsTerminated();
    void groupMatches_data();
    void groupMatches();
    void printNeverBreaksPattern_data();
    void printNeverBreaksPattern();
    void classConverters();
};

void TestSerialNumbers::serialText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    QTest::newRow("valid") << "12345-67-8901" << "12345-67-8901";
    QTest::newRow("zeros") << "00000-00-0000" << "00000-00-0000";
    QTest::newRow("final line feed") << "12345-67-8901\n" << "12345-67-8901";
    QTest::newRow("two line feeds") << "12345-67-8901\n\n" << "";
    QTest::newRow("leading blank") << " 12345-67-8901" << "";
    QTest::newRow("trailing blank") << "12345-67-8901 " << "";
    QTest::newRow("missing group") << "12345-67" << "";
    QTest::newRow("extra digit") << "123456-67-8901" << "";
    QTest::newRow("short group") << "12345-6-8901" << "";
    QTest::newRow("letter") << "12345-67-890A" << "";
    QTest::newRow("other separator") << "12345_67_8901" << "";
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("12345-67-890\u0661") << "";
    QTest::newRow("empty") << "" << "";
}

void TestSerialNumbers::serialText()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    const SerialNumber sn = SerialNumber::fromString(text);
    QCOMPARE(sn.toString(), printed);
    QCOMPARE(sn.isBlank(), printed.isEmpty());
    QCOMPARE(sn.toJsonValue(), QJsonValue(printed));
    if (printed.isEmpty())
        QCOMPARE(QByteArray(sn.data(), SerialNumber::Size), QByteArray(SerialNumber::Size, '\0'));
}

void TestSerialNumbers::partText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    QTest::newRow("valid") << "123-4567-8901-AB12" << "123-4567-8901-AB12";
    QTest::newRow("all digits") << "000-0000-0000-0000" << "000-0000-0000-0000";
    QTest::newRow("all letters") << "999-9999-9999-ZZZZ" << "999-9999-9999-ZZZZ";
    QTest::newRow("final line feed") << "123-4567-8901-AB12\n" << "123-4567-8901-AB12";
    QTest::newRow("lower case") << "123-4567-8901-ab12" << "";
    QTest::newRow("leading blank") << " 123-4567-8901-AB12" << "";
    QTest::newRow("trailing blank") << "123-4567-8901-AB12 " << "";
    QTest::newRow("missing group") << "123-4567-8901" << "";
    QTest::newRow("extra digit") << "1234-4567-8901-AB12" << "";
    QTest::newRow("extra last char") << "123-4567-8901-AB123" << "";
    QTest::newRow("letter in digit group") << "123-45A7-8901-AB12" << "";
    QTest::newRow("punctuation last") << "123-4567-8901-AB1_" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSerialNumbers::partText()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    const PartNumber pn = PartNumber::fromString(text);
    QCOMPARE(pn.toString(), printed);
    QCOMPARE(pn.isBlank(), printed.isEmpty());
    QCOMPARE(pn.toJsonValue(), QJsonValue(printed));
    if (printed.isEmpty())
        QCOMPARE(QByteArray(pn.data(), PartNumber::Size), QByteArray(PartNumber::Size, '\0'));
}

void TestSerialNumbers::jsonTypes()
{
    const QList<QJsonValue> others = {QJsonValue(12345), QJsonValue(QJsonArray{"12345-67-8901"}),
                                      QJsonValue(QJsonObject{{"a", "12345-67-8901"}}),
                                      QJsonValue(QJsonValue::Null), QJsonValue(true),
                                      QJsonValue(QJsonValue::Undefined)};
    for (const QJsonValue& v : others) {
        QVERIFY(SerialNumber::fromJson(v).isBlank());
        QVERIFY(SerialNumber(v).isBlank());
        QVERIFY(PartNumber::fromJson(v).isBlank());
        QVERIFY(PartNumber(v).isBlank());
    }
    QCOMPARE(SerialNumber(QJsonValue("12345-67-8901")).toString(), QStringLiteral("12345-67-8901"));
    QCOMPARE(PartNumber(QJsonValue("123-4567-8901-AB12")).toString(),
             QStringLiteral("123-4567-8901-AB12"));
}

void TestSerialNumbers::byteLayout()
{
    QByteArray serial(40, '\0');
    std::memcpy(serial.data() + 0, "12345", 5);
    std::memcpy(serial.data() + 6, "67", 2);
    std::memcpy(serial.data() + 9, "8901", 4);
    const SerialNumber sn = SerialNumber::fromString("12345-67-8901");
    QCOMPARE(QByteArray(sn.data(), 40), serial);
    QCOMPARE(SerialNumber::fromBytes(serial.constData()).toString(), QStringLiteral("12345-67-8901"));

    QByteArray part(40, '\0');
    std::memcpy(part.data() + 0, "123", 3);
    std::memcpy(part.data() + 4, "4567", 4);
    std::memcpy(part.data() + 9, "8901", 4);
    std::memcpy(part.data() + 14, "AB12", 4);
    const PartNumber pn = PartNumber::fromString("123-4567-8901-AB12");
    QCOMPARE(QByteArray(pn.data(), 40), part);
    QCOMPARE(PartNumber::fromBytes(part.constData()).toString(), QStringLiteral("123-4567-8901-AB12"));

    // Copies keep all 40 bytes, those past the groups included.
    QByteArray withTail = part;
    withTail[39] = 'x';
    const PartNumber copy = PartNumber::fromBytes(withTail.constData());
    const PartNumber second = copy;
    char out[40];
    second.copyTo(out);
    QCOMPARE(QByteArray(out, 40), withTail);
}

void TestSerialNumbers::equality()
{
    QVERIFY(SerialNumber() == SerialNumber());
    QVERIFY(!(SerialNumber() != SerialNumber()));
    const SerialNumber a = SerialNumber::fromString("12345-67-8901");
    const SerialNumber b = SerialNumber::fromString("12345-67-8902");
    QVERIFY(a == SerialNumber::fromString("12345-67-8901"));
    QVERIFY(a != b && !(a == b));
    QVERIFY(a != SerialNumber());

    QVERIFY(PartNumber() == PartNumber());
    const PartNumber p = PartNumber::fromString("123-4567-8901-AB12");
    QVERIFY(p == PartNumber::fromString("123-4567-8901-AB12"));
    QVERIFY(p != PartNumber::fromString("123-4567-8901-AB13"));
    QVERIFY(p != PartNumber());

    // Groups compare as terminated texts: bytes after a group's NUL and
    // past the last group do not count.
    QByteArray bytes(40, '\0');
    std::memcpy(bytes.data(), "12345", 5);
    std::memcpy(bytes.data() + 6, "67", 2);
    std::memcpy(bytes.data() + 9, "8901", 4);
    bytes[20] = 'z';
    QVERIFY(SerialNumber::fromBytes(bytes.constData()) == a);
}

void TestSerialNumbers::groupsTerminated()
{
    QVERIFY(SerialNumber().groupsTerminated());
    QVERIFY(SerialNumber::fromString("12345-67-8901").groupsTerminated());
    QVERIFY(PartNumber::fromString("123-4567-8901-AB12").groupsTerminated());

    const int serialEnds[] = {5, 8, 13};
    for (int end : serialEnds) {
        QByteArray bytes(40, '\0');
        bytes[end] = '1';
        QVERIFY2(!SerialNumber::fromBytes(bytes.constData()).groupsTerminated(), qPrintable(QString::number(end)));
    }
    const int partEnds[] = {3, 8, 13, 18};
    for (int end : partEnds) {
        QByteArray bytes(40, '\0');
        bytes[end] = 'A';
        QVERIFY2(!PartNumber::fromBytes(bytes.constData()).groupsTerminated(), qPrintable(QString::number(end)));
    }
    QByteArray tail(40, '\0');
    tail[19] = 'A';
    QVERIFY(PartNumber::fromBytes(tail.constData()).groupsTerminated());
}

void TestSerialNumbers::groupMatches_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QByteArray>("chars");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("blank");
    QTest::newRow("g1 n=0") << 1 << QByteArray("999") << 0 << true << true;
    QTest::newRow("g1 prefix") << 1 << QByteArray("12") << 2 << true << false;
    QTest::newRow("g1 whole") << 1 << QByteArray("123") << 3 << true << false;
    QTest::newRow("g1 n=4") << 1 << QByteArray("123\0", 4) << 4 << false << false;
    QTest::newRow("g1 differs") << 1 << QByteArray("13") << 2 << false << false;
    QTest::newRow("g2 whole") << 2 << QByteArray("4567") << 4 << true << false;
    QTest::newRow("g2 n=5") << 2 << QByteArray("4567\0", 5) << 5 << false << false;
    QTest::newRow("g3 prefix") << 3 << QByteArray("89") << 2 << true << false;
    QTest::newRow("g4 whole") << 4 << QByteArray("AB12") << 4 << true << false;
    QTest::newRow("g4 lower") << 4 << QByteArray("ab") << 2 << false << false;
    QTest::newRow("g4 n=0") << 4 << QByteArray() << 0 << true << true;
}

void TestSerialNumbers::groupMatches()
{
    QFETCH(int, group);
    QFETCH(QByteArray, chars);
    QFETCH(int, n);
    QFETCH(bool, filled);
    QFETCH(bool, blank);
    const auto matches = [&](const PartNumber& p) {
        const quint8 count = static_cast<quint8>(n);
        switch (group) {
        case 1: return p.group1Matches(chars.constData(), count);
        case 2: return p.group2Matches(chars.constData(), count);
        case 3: return p.group3Matches(chars.constData(), count);
        default: return p.group4Matches(chars.constData(), count);
        }
    };
    QCOMPARE(matches(PartNumber::fromString("123-4567-8901-AB12")), filled);
    QCOMPARE(matches(PartNumber()), blank);
}

void TestSerialNumbers::printNeverBreaksPattern_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isSerial");
    QByteArray unterminated(40, '\0');
    std::memcpy(unterminated.data(), "123456", 6); // group 1 runs into its NUL slot
    std::memcpy(unterminated.data() + 6, "67", 2);
    std::memcpy(unterminated.data() + 9, "8901", 4);
    QTest::newRow("serial unterminated group") << unterminated << true;

    QByteArray lineFeed(40, '\0');
    std::memcpy(lineFeed.data(), "12345", 5);
    std::memcpy(lineFeed.data() + 6, "67", 2);
    std::memcpy(lineFeed.data() + 9, "8901\n", 5); // "\n" where the NUL belongs
    QTest::newRow("serial line feed") << lineFeed << true;

    QByteArray partLineFeed(40, '\0');
    std::memcpy(partLineFeed.data(), "123", 3);
    std::memcpy(partLineFeed.data() + 4, "4567", 4);
    std::memcpy(partLineFeed.data() + 9, "8901", 4);
    std::memcpy(partLineFeed.data() + 14, "AB12\n", 5);
    QTest::newRow("part line feed") << partLineFeed << false;

    QByteArray shortGroup(40, '\0');
    std::memcpy(shortGroup.data(), "12", 2);
    std::memcpy(shortGroup.data() + 4, "4567", 4);
    std::memcpy(shortGroup.data() + 9, "8901", 4);
    std::memcpy(shortGroup.data() + 14, "AB12", 4);
    QTest::newRow("part short group") << shortGroup << false;
}

void TestSerialNumbers::printNeverBreaksPattern()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isSerial);
    const QString text = isSerial ? SerialNumber::fromBytes(bytes.constData()).toString()
                                  : PartNumber::fromBytes(bytes.constData()).toString();
    QCOMPARE(text, QString());
}

namespace {
struct Config
{
    PartNumber mainBoardPN;
    SerialNumber mainBoardSN;
    JArray<SerialNumber, 6> frontEndSNs;
};
const FieldTable<Config>& configTable()
{
    static const FieldTable<Config> t = FieldTable<Config>()
                                            .add("mainBoardPN", &Config::mainBoardPN)
                                            .add("mainBoardSN", &Config::mainBoardSN)
                                            .add("frontEndSNs", &Config::frontEndSNs);
    return t;
}
} // namespace

void TestSerialNumbers::classConverters()
{
    Config c;
    c.mainBoardPN = PartNumber::fromString("123-4567-8901-AB12");
    c.mainBoardSN = SerialNumber::fromString("12345-67-8901");
    c.frontEndSNs[2] = SerialNumber::fromString("00001-02-0003");
    const QJsonObject json = configTable().toJson(c);
    QCOMPARE(json.value("mainBoardPN").toString(), QStringLiteral("123-4567-8901-AB12"));
    QCOMPARE(json.value("frontEndSNs").toArray(),
             (QJsonArray{"", "", "00001-02-0003", "", "", ""}));

    Config back;
    configTable().read(json, back);
    QVERIFY(configTable().equal(back, c));

    // A present key of the wrong type resets the number to blank.
    configTable().read(QJsonObject{{"mainBoardPN", 5}, {"frontEndSNs", QJsonArray{"12345-67-8901"}}},
                       back);
    QVERIFY(back.mainBoardPN.isBlank());
    QVERIFY(back.mainBoardSN == c.mainBoardSN);
    for (const SerialNumber& sn : back.frontEndSNs)
        QVERIFY(sn.isBlank());
}

KELM_TEST_GUILESS_MAIN(TestSerialNumbers)
#include "tst_serialnumbers.moc"
