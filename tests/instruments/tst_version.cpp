/*
 * Checks the version type in its text, integer and JSON forms and in its ordering, then the
 * FieldTable that maps struct members to JSON keys, and last a CRC-16 function. Parsing never
 * reports an error: text that does not fit gives the default 0.0.0A, and the JSON and field table
 * tests build on that rule.
 */
#include "core/FieldTable.h"
#include "instruments/types/Crc16.h"
#include "instruments/types/Version.h"
#include "support/TestMain.h"

#include <QtTest>

class TestVersion : public QObject
{
    Q_OBJECT

private slots:
    void textForms();
    void parse_data();
    void parse();
    void order();
    void json();
    void fieldTable();
    void crc16();
};

void TestVersion::textForms()
{
    QCOMPARE(Version().toString(), QStringLiteral("0.0.0A"));
    QCOMPARE(Version().toShortString(), QStringLiteral("0.0.0"));
    const Version v(2, 1, 3, 'r');
    QCOMPARE(v.toString(), QStringLiteral("2.1.3r"));
    QCOMPARE(v.toShortString(), QStringLiteral("2.1.3"));
    // One byte for each part, highest first: 2 * 16777216 + 1 * 65536 + 3 * 256 + 114 (the code of
    // 'r') = 33620850.
    QCOMPARE(v.toUInt32(), 33620850u);
    // Ties the program's version to a literal, so this line has to change whenever that version
    // does.
    QCOMPARE(programVersion(), v);
}

void TestVersion::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("release") << "2.1.3r" << "2.1.3r";
    QTest::newRow("leading zeros") << "1.04.0r" << "1.4.0r";
    // '_' and the backquote lie between 'Z' and 'a' in ASCII, and both are accepted as the letter.
    QTest::newRow("underscore letter") << "1.2.3_" << "1.2.3_";
    QTest::newRow("backquote letter") << "1.2.3`" << "1.2.3`";
    // One line feed at the end is tolerated and dropped, while a leading blank is refused.
    QTest::newRow("final line feed") << "1.2.3r\n" << "1.2.3r";
    QTest::newRow("no letter") << "1.2.3" << "0.0.0A";
    QTest::newRow("two letters") << "2.1.3rc" << "0.0.0A";
    QTest::newRow("leading blank") << " 2.1.3r" << "0.0.0A";
    QTest::newRow("leading letter") << "v2.1.3r" << "0.0.0A";
    QTest::newRow("digit as letter") << "2.1.34" << "0.0.0A";
    // Each number must fit in a byte, so 256 rejects the whole text and does not wrap to 0.
    QTest::newRow("past a byte") << "256.0.0r" << "0.0.0A";
    QTest::newRow("max") << "255.255.255z" << "255.255.255z";
}

void TestVersion::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Version::fromString(text).toString(), expected);
}

// Numbers compare by value from left to right, so 10 is above 9 and a higher first number
// outweighs 255.255. The letter decides last, by character code: 'A' (65), 'R' (82), 'r' (114).
void TestVersion::order()
{
    const auto v = [](const char* t) { return Version::fromString(QString::fromLatin1(t)); };
    QVERIFY(v("1.0.0r") == v("1.0.0r"));
    QVERIFY(v("1.0.0r") != v("1.0.0A"));
    QVERIFY(v("1.0.0A") < v("1.0.0r"));
    QVERIFY(v("1.0.10r") > v("1.0.9r"));
    QVERIFY(v("2.0.0A") > v("1.255.255r"));
    QVERIFY(v("3.0.0A") < v("3.0.0R"));
    QVERIFY(v("3.0.0R") < v("3.0.0r"));
    QVERIFY(v("3.0.0r") <= v("3.0.1A"));
    QVERIFY(v("3.0.1A") >= v("3.0.0r"));
}

void TestVersion::json()
{
    QCOMPARE(Version::fromJson(QJsonValue(1)), Version());
    QCOMPARE(Version::fromJson(QJsonValue("4.0.0r")), Version(4, 0, 0, 'r'));
    QCOMPARE(toJsonValue(Version(1, 0, 3, 'r')), QJsonValue("1.0.3r"));

    // fromJsonValue leaves its target alone when the value is not a string, but a string that
    // cannot be parsed resets it to 0.0.0A. fromJson has no target to keep and returns the default
    // in both cases.
    Version keep(1, 2, 3, 'r');
    fromJsonValue(QJsonValue(5), keep);
    QCOMPARE(keep, Version(1, 2, 3, 'r'));
    fromJsonValue(QJsonValue("bad"), keep);
    QCOMPARE(keep, Version());
}

namespace {
struct Doc
{
    // Starts away from Version(), so a test can tell a member that was reset from one that was
    // left alone.
    Version rev{1, 0, 0, 'r'};
    Version software;
    double gain = 1.0;
    QVector<int> list{1};
};
// The table is built on the first call and shared afterwards. "rev" gets its own reader, which
// assigns whatever fromJson returns, so a wrong type resets it.
const FieldTable<Doc>& docTable()
{
    static const FieldTable<Doc> table =
        FieldTable<Doc>()
            .add<Version>("rev", &Doc::rev,
                          [](const QJsonValue& v, Version& r) { r = Version::fromJson(v); })
            .add("software", &Doc::software)
            .add("gain", &Doc::gain)
            .add("list", &Doc::list);
    return table;
}
} // namespace

void TestVersion::fieldTable()
{
    Doc d;
    d.software = Version(2, 0, 0, 'r');
    d.gain = 0.5;
    const QJsonObject json = docTable().toJson(d);
    QCOMPARE(json.value("rev").toString(), QStringLiteral("1.0.0r"));
    QCOMPARE(json.value("software").toString(), QStringLiteral("2.0.0r"));

    Doc back;
    docTable().read(json, back);
    QVERIFY(docTable().equal(back, d));

    // Absent keys keep defaults; wrong types keep defaults except the rev rule.
    Doc partial;
    docTable().read(QJsonObject{{"rev", 1}, {"gain", "x"}, {"list", QJsonArray{4, 5}}}, partial);
    QCOMPARE(partial.rev, Version());
    QCOMPARE(partial.gain, 1.0);
    // The array replaces the default {1}; it is not appended to it.
    QCOMPARE(partial.list, (QVector<int>{4, 5}));

    Doc nan;
    nan.gain = qQNaN();
    // Members compare by value, not by bytes: NaN differs from itself even within one object, and
    // below, -0.0 equals 0.0.
    QVERIFY(!docTable().equal(nan, nan));
    Doc negZero;
    negZero.gain = -0.0;
    Doc zero;
    zero.gain = 0.0;
    QVERIFY(docTable().equal(negZero, zero));
}

void TestVersion::crc16()
{
    // 0x29B1 is the published check value of this CRC variant for these nine digits. Empty input
    // returns the start value 0xFFFF unchanged.
    QCOMPARE(crc16CcittFalse(QByteArray("123456789")), quint16(0x29B1));
    QCOMPARE(crc16CcittFalse(QByteArray()), quint16(0xFFFF));
}

KELM_TEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
