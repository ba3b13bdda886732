/*
 * Pins down how ErrorCodeString and the fromJsonValue and toJsonValue overloads map C++ values to
 * JSON and back, including what a reader does to its target when the input doesn't fit. Most cases
 * give the target a telling start value, read into it and compare, so that "kept", "reset" and
 * "converted" can be told apart. The outcome depends on the target: scalars, vectors, lists and
 * maps keep their value on a wrong JSON type, while fixed arrays and class types are reset. The
 * cases are independent of each other and may run in any order.
 */
#include "core/ErrorCodeString.h"
#include "core/JsonConverters.h"
#include "support/TestMain.h"

#include <QtTest>

#include <limits>

namespace {

// A small document type to exercise the class-typed readers and writers.
struct Pair : public I_Jsonable
{
    Pair() = default;
    // The members already hold their defaults here, and the readers leave them alone when a key is
    // absent. A value that is no object becomes an empty object, so QJsonValue(5) gives a = -1 and
    // b = "none".
    explicit Pair(const QJsonValue& value)
    {
        const QJsonObject o = value.toObject();
        ::fromJsonValue(o.value(QStringLiteral("a")), a);
        ::fromJsonValue(o.value(QStringLiteral("b")), b);
    }
    // The leading :: is needed, because inside the class this member's name hides the free
    // overloads.
    QJsonValue toJsonValue() const override
    {
        return QJsonObject{{QStringLiteral("a"), ::toJsonValue(a)},
                           {QStringLiteral("b"), ::toJsonValue(b)}};
    }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    int a = -1;
    QString b = QStringLiteral("none");
};

// Text that doesn't parse, or whose top level is no array, comes back as an empty array and raises
// no error, so a typo in a test's JSON shows up only in the later comparisons.
QJsonArray parseArray(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

} // namespace

class TestJsonConverters : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first to fill the table, then runs the slot of the
    // same name once for each row.
    void errorCodeStringRead_data();
    void errorCodeStringRead();
    void errorCodeStringRoundTripAndEquality();

    void scalarReadersKeepTargetOnWrongType();
    void integerTruncationAndRange();
    void int64AsDecimalText();
    void dateTimeUtcRoundTrip();
    void dateTimeTexts_data();
    void dateTimeTexts();
    void byteArrayBase64();
    void stringList();

    void vectorReader();
    void fixedArrayReader_data();
    void fixedArrayReader();
    void classTypedMemberIsReplaced();
    void nestedVectors();
    void largeArraysAreIndependentValues();
    void textMap();
    void jsonTextColumn();
    void writers();
};

void TestJsonConverters::errorCodeStringRead_data()
{
    QTest::addColumn<QJsonValue>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QJsonValue("5: x") << 5 << "x";
    QTest::newRow("leading zeros") << QJsonValue("007: x") << 7 << "x";
    // A text must be digits, a colon and a blank; anything else reads as code 0 with an empty
    // text, which equals a default-made value.
    QTest::newRow("no blank") << QJsonValue("5:x") << 0 << "";
    QTest::newRow("negative") << QJsonValue("-5: x") << 0 << "";
    QTest::newRow("success") << QJsonValue("0: ") << 0 << "";
    QTest::newRow("multi-line stays a failure") << QJsonValue("5: a\nb") << 5 << "a\nb";
    // Only the break at the very end goes; the one inside the text in the row above is kept.
    QTest::newRow("final line break dropped") << QJsonValue("5: a\n") << 5 << "a";
    QTest::newRow("number") << QJsonValue(5) << 0 << "";
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << 0 << "";
    // The number doesn't fit an int and is held at the largest one, so the error can't wrap round
    // or turn into 0, the code for success.
    QTest::newRow("too large stays a failure")
        << QJsonValue("99999999999: big") << std::numeric_limits<int>::max() << "big";
}

void TestJsonConverters::errorCodeStringRead()
{
    QFETCH(QJsonValue, input);
    QFETCH(int, code);
    QFETCH(QString, text);
    const ErrorCodeString e(input);
    QCOMPARE(e.errorCode, code);
    QCOMPARE(e.errorString, text);
}

void TestJsonConverters::errorCodeStringRoundTripAndEquality()
{
    const ErrorCodeString ok;
    // The blank after the colon is written even with no text to follow, since the reader insists
    // on it.
    QCOMPARE(ok.toString(), QStringLiteral("0: "));
    QCOMPARE(ErrorCodeString(ok.toJsonValue()), ok);

    // The message holds ": " itself, so the round trip works only if the text is split at the
    // first colon: 307 and "Timeout: no reply".
    const ErrorCodeString failure(307, QStringLiteral("Timeout: no reply"));
    QCOMPARE(failure.toJsonValue().toString(), QStringLiteral("307: Timeout: no reply"));
    QCOMPARE(ErrorCodeString(failure.toJsonValue()), failure);

    // Equality takes in both the code and the text, and the text is compared with regard to case.
    QVERIFY(ErrorCodeString(4, QStringLiteral("Abc")) != ErrorCodeString(4, QStringLiteral("abc")));
    QVERIFY(ErrorCodeString(4, QStringLiteral("a")) != ErrorCodeString(5, QStringLiteral("a")));
}

void TestJsonConverters::scalarReadersKeepTargetOnWrongType()
{
    bool b = false;
    // A number is no bool, not even 1: starting from false shows that it isn't converted.
    fromJsonValue(QJsonValue(1), b);
    QCOMPARE(b, false);
    fromJsonValue(QJsonValue(true), b);
    QCOMPARE(b, true);

    // 42 differs from both 12 and 0, so parsing the text or resetting the target would each be
    // noticed.
    int i = 42;
    fromJsonValue(QJsonValue("12"), i);
    QCOMPARE(i, 42);
    fromJsonValue(QJsonValue(QJsonValue::Undefined), i);
    QCOMPARE(i, 42);

    double d = 1.5;
    fromJsonValue(QJsonValue(QJsonValue::Null), d);
    QCOMPARE(d, 1.5);

    QString s = QStringLiteral("keep");
    fromJsonValue(QJsonValue(3), s);
    QCOMPARE(s, QStringLiteral("keep"));
}

void TestJsonConverters::integerTruncationAndRange()
{
    int i = 0;
    fromJsonValue(QJsonValue(2.9), i);
    QCOMPARE(i, 2);
    // Truncation goes towards zero; rounding down would give -3.
    fromJsonValue(QJsonValue(-2.9), i);
    QCOMPARE(i, -2);

    // Out of range: the truncated number cut to the target's width.
    quint8 u8 = 0;
    // 300 - 256 = 44. Below, -1.9 is truncated to -1 first and then wraps to 255, and 1e300 is a
    // multiple of 256 as a double, which leaves 0.
    fromJsonValue(QJsonValue(300), u8);
    QCOMPARE(u8, quint8(44));
    fromJsonValue(QJsonValue(-1.9), u8);
    QCOMPARE(u8, quint8(255));
    fromJsonValue(QJsonValue(1e300), u8);
    QCOMPARE(u8, quint8(0));

    qint16 s16 = 0;
    // 32768 is one above the qint16 maximum and wraps to -32768; in the same way 200 becomes 200 -
    // 256 = -56 for a qint8. Infinity has no low bits to keep and gives 0.
    fromJsonValue(QJsonValue(32768), s16);
    QCOMPARE(s16, std::numeric_limits<qint16>::min());
    qint8 s8 = 0;
    fromJsonValue(QJsonValue(200), s8);
    QCOMPARE(s8, qint8(-56));
    fromJsonValue(QJsonValue(std::numeric_limits<double>::infinity()), s8);
    QCOMPARE(s8, qint8(0));
    quint32 u32max = 0;
    fromJsonValue(QJsonValue(-1), u32max);
    QCOMPARE(u32max, std::numeric_limits<quint32>::max());

    quint32 u32 = 7;
    fromJsonValue(QJsonValue(std::numeric_limits<double>::quiet_NaN()), u32);
    QVERIFY(u32 == 0 || u32 == 7); // NaN never gives a random value

    float f = 0;
    fromJsonValue(QJsonValue(0.1), f);
    QCOMPARE(f, 0.1f);
}

void TestJsonConverters::int64AsDecimalText()
{
    // 64-bit integers travel as decimal text, because a double holds whole numbers exactly only up
    // to 2^53. The JSON number 5 is therefore a wrong type and leaves 9 in place, whereas text
    // that is no number sets the target to 0.
    qint64 v = 9;
    fromJsonValue(QJsonValue(5), v);
    QCOMPARE(v, qint64(9));
    fromJsonValue(QJsonValue("5"), v);
    QCOMPARE(v, qint64(5));
    fromJsonValue(QJsonValue("abc"), v);
    QCOMPARE(v, qint64(0));

    const qint64 big = std::numeric_limits<qint64>::max();
    QCOMPARE(toJsonValue(big).toString(), QStringLiteral("9223372036854775807"));
    fromJsonValue(toJsonValue(big), v);
    QCOMPARE(v, big);
    QCOMPARE(toJsonValue(qint64(-12)).toString(), QStringLiteral("-12"));

    quint64 u = 3;
    fromJsonValue(QJsonValue("18446744073709551615"), u);
    QCOMPARE(u, std::numeric_limits<quint64>::max());
    // A negative text gives 0 for an unsigned target and doesn't wrap; the maximum left by the
    // read above makes the change visible.
    fromJsonValue(QJsonValue("-1"), u);
    QCOMPARE(u, quint64(0));
}

void TestJsonConverters::dateTimeUtcRoundTrip()
{
    const QDateTime utc(QDate(2024, 3, 5), QTime(13, 4, 5, 678), Qt::UTC);
    // The value goes in as local time, yet the text must show the UTC clock, as it carries no zone
    // of its own.
    const QJsonValue written = toJsonValue(utc.toLocalTime());
    QCOMPARE(written.toString(), QStringLiteral("2024-03-05 13:04:05.678"));

    QDateTime read;
    fromJsonValue(written, read);
    // QDateTime compares moments in time whatever their time spec, so the spec needs a check of
    // its own.
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
    QCOMPARE(read, utc);

    // A string in the wrong form, here without milliseconds, makes the target invalid. A value
    // that is no string, such as the 12 below, leaves it unchanged.
    fromJsonValue(QJsonValue("2024-03-05 13:04:05"), read);
    QVERIFY(!read.isValid());

    QCOMPARE(toJsonValue(QDateTime()).toString(), QString());
    QDateTime keep = utc;
    fromJsonValue(QJsonValue(12), keep);
    QCOMPARE(keep, utc);
}

void TestJsonConverters::dateTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: the text is refused

    const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    QTest::newRow("leap day") << "2024-02-29 23:59:59.999" << utc(2024, 2, 29, 23, 59, 59, 999);
    QTest::newRow("first year") << "0001-01-01 00:00:00.000" << utc(1, 1, 1, 0, 0, 0, 0);
    QTest::newRow("no leap day") << "2023-02-29 00:00:00.000" << QDateTime();
    QTest::newRow("month 13") << "2024-13-01 00:00:00.000" << QDateTime();
    QTest::newRow("hour 24") << "2024-01-01 24:00:00.000" << QDateTime();
    QTest::newRow("year 0") << "0000-01-01 00:00:00.000" << QDateTime();
    QTest::newRow("T between") << "2024-01-01T00:00:00.000" << QDateTime();
    QTest::newRow("four ms digits") << "2024-01-01 00:00:00.0000" << QDateTime();
    // This row and the two after it have the right length and separators, so only a check that
    // each position holds an ASCII digit refuses them; a lenient number parser could take "+024"
    // as 24.
    QTest::newRow("sign in year") << "+024-01-01 00:00:00.000" << QDateTime();
    QTest::newRow("space in day") << "2024-01- 1 00:00:00.000" << QDateTime();
    QTest::newRow("wide digits") << QString::fromUtf8("２024-01-01 00:00:00.000") << QDateTime();
}

void TestJsonConverters::dateTimeTexts()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // A valid start value proves that a refused text clears the target and doesn't just leave it
    // alone.
    QDateTime read = QDateTime::currentDateTime();
    fromJsonValue(QJsonValue(text), read);
    QCOMPARE(read.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    QCOMPARE(read, expected);
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
    // Writing must restore the very same text, including the zeros that pad a year such as 0001.
    QCOMPARE(toJsonValue(read).toString(), text);
}

void TestJsonConverters::byteArrayBase64()
{
    QCOMPARE(toJsonValue(QByteArray()).toString(), QString());
    QByteArray b("x");
    fromJsonValue(QJsonValue(""), b);
    QVERIFY(b.isEmpty());

    // The length is given because the data starts with a zero byte, where a C string would end:
    // three raw bytes and "hello" make 8.
    const QByteArray data("\x00\x01\xffhello", 8);
    QCOMPARE(toJsonValue(data).toString(), QString::fromLatin1(data.toBase64()));
    fromJsonValue(toJsonValue(data), b);
    QCOMPARE(b, data);
    fromJsonValue(QJsonValue("aGV*sbG8="), b); // characters outside the alphabet are skipped
    QCOMPARE(b, QByteArray("hello"));
}

void TestJsonConverters::stringList()
{
    QStringList list{QStringLiteral("old")};
    fromJsonValue(QJsonValue(QJsonObject()), list);
    QCOMPARE(list, QStringList{QStringLiteral("old")});
    // Elements that are no strings become empty strings and aren't dropped, so the others keep
    // their positions.
    fromJsonValue(parseArray(R"(["a", 1, null, "d"])"), list);
    QCOMPARE(list, (QStringList{"a", "", "", "d"}));
    QCOMPARE(toJsonValue(list), QJsonValue(QJsonArray{"a", "", "", "d"}));
}

void TestJsonConverters::vectorReader()
{
    QVector<double> doubles{9, 9};
    // None of these three values is an array, so the vector keeps both nines; an empty array, in
    // contrast, does empty it.
    fromJsonValue(QJsonValue(QJsonObject()), doubles);
    fromJsonValue(QJsonValue("x"), doubles);
    fromJsonValue(QJsonValue(QJsonValue::Null), doubles);
    QCOMPARE(doubles, (QVector<double>{9, 9}));
    fromJsonValue(QJsonArray(), doubles);
    QVERIFY(doubles.isEmpty());

    // One array is read into three element types. An element of the wrong type becomes that type's
    // zero or empty value, so "s" gives 0 for numbers, and 1.5 is cut to 1 for int.
    const QJsonArray mixed = parseArray(R"([1.5, "s", 3])");
    fromJsonValue(mixed, doubles);
    QCOMPARE(doubles, (QVector<double>{1.5, 0, 3}));
    QVector<QString> texts;
    fromJsonValue(mixed, texts);
    QCOMPARE(texts, (QVector<QString>{"", "s", ""}));
    QVector<int> ints;
    fromJsonValue(mixed, ints);
    QCOMPARE(ints, (QVector<int>{1, 0, 3}));

    QVector<qint64> keys;
    // The 64-bit rule holds for elements too: "12" is read, but the bare number 34 gives 0.
    fromJsonValue(parseArray(R"(["12", 34])"), keys);
    QCOMPARE(keys, (QVector<qint64>{12, 0}));
}

void TestJsonConverters::fixedArrayReader_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVector<double>>("expected");
    QTest::newRow("three") << QByteArray("[4,5,6]") << QVector<double>{4, 5, 6};
    // Unlike a vector, a fixed array is zeroed as a whole when the value is no array or has the
    // wrong length; no part of [1,2] is taken over.
    QTest::newRow("too short") << QByteArray("[1,2]") << QVector<double>{0, 0, 0};
    QTest::newRow("too long") << QByteArray("[1,2,3,4]") << QVector<double>{0, 0, 0};
    QTest::newRow("object") << QByteArray("{}") << QVector<double>{0, 0, 0};
    QTest::newRow("null") << QByteArray("null") << QVector<double>{0, 0, 0};
    // With the right length, a wrong element costs only its own slot.
    QTest::newRow("wrong element") << QByteArray("[7,\"s\",9]") << QVector<double>{7, 0, 9};
}

void TestJsonConverters::fixedArrayReader()
{
    QFETCH(QByteArray, json);
    QFETCH(QVector<double>, expected);
    // The row's text is wrapped in an array because a QJsonDocument holds only an object or an
    // array, so a bare null could not be parsed by itself.
    const QJsonValue value = QJsonDocument::fromJson("[" + json + "]").array().at(0);

    JArray<double, 3> fixed;
    fixed[0] = 1; fixed[1] = 2; fixed[2] = 3;
    fromJsonValue(value, fixed);
    // A plain C array must behave just like JArray, so both start from 1, 2, 3 and get the same
    // value.
    double plain[3] = {1, 2, 3};
    fromJsonValue(value, plain);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(fixed[i], expected[i]);
        QCOMPARE(plain[i], expected[i]);
    }
}

void TestJsonConverters::classTypedMemberIsReplaced()
{
    Pair p;
    p.a = 5;
    p.b = QStringLiteral("set");
    // A class type is rebuilt from whatever value comes, so the 3 turns {5, "set"} into the
    // default {-1, "none"}, where an int or a QString would have been kept.
    fromJsonValue(QJsonValue(3), p);
    QCOMPARE(p, Pair());

    JArray<QString, 3> names;
    fromJsonValue(parseArray(R"(["a","b","c"])"), names);
    QCOMPARE(names[2], QStringLiteral("c"));
    // Two elements don't fit three slots, so even the "a" is not stored.
    fromJsonValue(parseArray(R"(["a","b"])"), names);
    QCOMPARE(names[0], QString());

    QVector<Pair> pairs;
    fromJsonValue(parseArray(R"([{"a":1,"b":"x"}, 5])"), pairs);
    QCOMPARE(pairs.size(), 2);
    QCOMPARE(pairs[0].a, 1);
    QCOMPARE(pairs[1], Pair());
    QCOMPARE(toJsonValue(pairs).toArray().at(0).toObject().value("b").toString(),
             QStringLiteral("x"));
}

void TestJsonConverters::nestedVectors()
{
    QVector<QVector<int>> nested;
    // The 5 in the middle is no array; its slot stays as an empty inner vector, which keeps [3] at
    // index 2.
    fromJsonValue(parseArray("[[1,2], 5, [3]]"), nested);
    QCOMPARE(nested.size(), 3);
    QCOMPARE(nested[0], (QVector<int>{1, 2}));
    QVERIFY(nested[1].isEmpty());
    QCOMPARE(nested[2], QVector<int>{3});

    QVector<JArray<QString, 3>> regex;
    // The inner ["x"] is too short and gives three empty strings, which are also written back as
    // three elements.
    fromJsonValue(parseArray(R"([["a","b","c"], ["x"]])"), regex);
    QCOMPARE(regex.size(), 2);
    QCOMPARE(regex[0][1], QStringLiteral("b"));
    QCOMPARE(regex[1][0], QString());
    QCOMPARE(toJsonValue(regex).toArray().at(1).toArray().size(), 3);
}

// Large tables of plain values share their storage between copies; every
// copy must still act as a value of its own.
void TestJsonConverters::largeArraysAreIndependentValues()
{
    using Table = JArray<double, 100>;
    Table zeros;
    Table other;
    QCOMPARE(zeros[99], 0.0);
    QVERIFY(zeros == other);

    Table a;
    a[3] = 1.5;
    Table b = a;
    // Writing to b must first give it storage of its own, or a would change as well.
    b[3] = 2.5;
    b[4] = 7.0;
    QCOMPARE(a[3], 1.5);
    QCOMPARE(a[4], 0.0);
    QCOMPARE(b[3], 2.5);
    QCOMPARE(zeros[3], 0.0); // writing a default-made array leaves the others zero

    Table c = b;
    // A range-for over a non-const array hands out writable references, so merely iterating must
    // part c from b.
    for (double& v : c)
        v = -1.0;
    QCOMPARE(b[0], 0.0);
    QCOMPARE(c[99], -1.0);
    const Table& constC = c;
    QCOMPARE(*constC.begin(), -1.0);

    Table nan;
    nan[0] = std::numeric_limits<double>::quiet_NaN();
    const Table copy = nan;
    QVERIFY(copy != nan); // NaN never equals, not even in a copy of the same storage

    // After this read c equals b, and the next write to c must still not reach b.
    fromJsonValue(toJsonValue(b), c);
    QVERIFY(c == b);
    c[4] = 8.0;
    QCOMPARE(b[4], 7.0);
}

void TestJsonConverters::textMap()
{
    QMap<QString, QString> map{{"old", "v"}};
    fromJsonValue(QJsonValue(QJsonArray()), map);
    QCOMPARE(map.value("old"), QStringLiteral("v"));
    // An object replaces the whole map, so "old" goes. The value 4 is no text, but its key stays
    // with an empty string.
    fromJsonValue(QJsonObject{{"s", "t"}, {"n", 4}}, map);
    QCOMPARE(map.size(), 2);
    QCOMPARE(map.value("s"), QStringLiteral("t"));
    QVERIFY(map.contains("n"));
    QCOMPARE(map.value("n"), QString());
    QCOMPARE(toJsonValue(QMap<QString, QString>()), QJsonValue(QJsonObject()));
}

void TestJsonConverters::jsonTextColumn()
{
    const QVector<double> v{1, 2.5, -3};
    const QString text = toJsonString(v);
    QCOMPARE(text, QStringLiteral("[1,2.5,-3]"));
    QVector<double> back;
    fromJsonString(text, back);
    QCOMPARE(back, v);

    QCOMPARE(toJsonString(QVector<double>()), QStringLiteral("[]"));

    back = {1};
    fromJsonString(QString(), back);
    QVERIFY(back.isEmpty());
    back = {1};
    // Valid JSON of the wrong kind empties the vector here, while fromJsonValue with an object
    // would have kept it.
    fromJsonString(QStringLiteral("{\"a\":1}"), back);
    QVERIFY(back.isEmpty());

    JArray<double, 1024> points;
    const QString zeros = toJsonString(points);
    // Each element is written as a single "0", so counting that character counts the elements.
    QCOMPARE(zeros.count(QLatin1Char('0')), 1024);
    points[3] = 4;
    fromJsonString(QStringLiteral("not json"), points);
    QCOMPARE(points[3], 0.0);
}

void TestJsonConverters::writers()
{
    // 64-bit elements are written as text inside a vector as well.
    QCOMPARE(toJsonValue(QVector<qint64>{1, std::numeric_limits<qint64>::max()}),
             QJsonValue(QJsonArray{"1", "9223372036854775807"}));
    QCOMPARE(toJsonValue(QVector<int>()), QJsonValue(QJsonArray()));
    QCOMPARE(toJsonValue(quint8(200)), QJsonValue(200));
    QCOMPARE(toJsonValue(quint64(18446744073709551615ull)).toString(),
             QStringLiteral("18446744073709551615"));
    // No initializer is given: a default-made JArray already holds zeros.
    JArray<int, 2> fixed;
    QCOMPARE(toJsonValue(fixed), QJsonValue(QJsonArray{0, 0}));
}

KELM_TEST_GUILESS_MAIN(TestJsonConverters)
#include "tst_jsonconverters.moc"
