/*
 * Checks the small value types that the documents are built from, and the rules by which JSON and
 * key-value fields are read into variables. Versions, serial numbers, part numbers and addresses
 * are made from text and give it back through toString; text of the wrong form ends in a fixed
 * value and raises no error. The field tests start from known old values, which tells a field that
 * was left alone from one that was overwritten.
 */
#include "remote/core/ErrorCodeString.h"
#include "remote/documents/JsonFields.h"
#include "remote/documents/Network.h"
#include "remote/documents/PartNumber.h"
#include "remote/documents/SerialNumber.h"
#include "remote/documents/Version.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <limits>
#include <memory>

using namespace kelmremote;

namespace {

// A nested document for the object rule of readJsonField.
struct Nested
{
    Nested() = default;
    // The members already hold 1 and 2 when the body runs, so an absent key leaves that default in
    // place.
    explicit Nested(const QJsonObject& json)
    {
        readJsonField(json, QStringLiteral("a"), a);
        readJsonField(json, QStringLiteral("b"), b);
    }
    int a = 1;
    int b = 2;
};

} // namespace

class TestRemoteValues : public QObject
{
    Q_OBJECT

private slots:
    void errorCodeStringReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no blank") << "5001:Failed to connect!" << 5001 << "Failed to connect!";
        // The message is not trimmed: a blank after the colon belongs to it.
        QTest::newRow("blank kept") << "5001: Failed to connect!" << 5001 << " Failed to connect!";
        // The message ends at the second colon and the rest is lost, so a message that contains a
        // colon does not survive.
        QTest::newRow("cut at second colon") << "7:a:b" << 7 << "a";
        // Without leading digits the code is 0, the same as for an empty text, so 0 does not tell
        // the two apart.
        QTest::newRow("no colon, no digits") << "hello" << 0 << "";
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("code only") << "42" << 42 << "";
    }
    void errorCodeStringReading()
    {
        QFETCH(QString, text);
        const ErrorCodeString e(text);
        QTEST(e.errorCode, "code");
        QTEST(e.errorString, "message");
    }

    void errorCodeStringText()
    {
        QCOMPARE(ErrorCodeString().toString(), QStringLiteral("0: "));
        const ErrorCodeString bare(6000);
        QVERIFY(bare.errorString.isEmpty());
        QCOMPARE(bare.toString(), QStringLiteral("6000: "));
        const ErrorCodeString e(5001, QStringLiteral("Failed to connect!"));
        QCOMPARE(e.toString(), QStringLiteral("5001: Failed to connect!"));
        // toString puts a blank after the colon and the reader keeps it, so a trip through text
        // adds one leading blank to the message. Each further trip would add another.
        const ErrorCodeString back(e.toString());
        QCOMPARE(back.errorCode, 5001);
        QCOMPARE(back.errorString, QStringLiteral(" Failed to connect!"));
    }

    void errorCodeStringSurvivesInQueuedFunctor()
    {
        ErrorCodeString seen;
        {
            // The source is gone at the end of this block, before the event loop can run the
            // timer. The functor must therefore carry its own copy; a reference to copy would
            // dangle as well.
            auto source = std::make_unique<ErrorCodeString>(5000, QStringLiteral("Timeout occurs!"));
            const ErrorCodeString copy = *source;
            QTimer::singleShot(0, this, [copy, &seen]() { seen = copy; });
        }
        // QTRY_COMPARE runs the event loop while it waits; without that the zero timer would never
        // fire.
        QTRY_COMPARE(seen.errorCode, 5000);
        QCOMPARE(seen.errorString, QStringLiteral("Timeout occurs!"));
    }

    void versionParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "2.1.3r" << "2.1.3r";
        QTest::newRow("empty") << "" << "0.0.0A";
        QTest::newRow("no letter") << "1.0.0" << "0.0.0A";
        QTest::newRow("two letters") << "1.0.0rc" << "0.0.0A";
        QTest::newRow("leading blank") << " 1.0.0r" << "0.0.0A";
        QTest::newRow("trailing blank") << "1.0.0r " << "0.0.0A";
        QTest::newRow("two numbers") << "1.0" << "0.0.0A";
        QTest::newRow("four numbers") << "1.0.0.0r" << "0.0.0A";
        // An underscore counts as the letter, while an exclamation mark makes the whole text
        // invalid.
        QTest::newRow("underscore letter") << "1.0.0_" << "1.0.0_";
        QTest::newRow("exclamation mark") << "1.0.0!" << "0.0.0A";
        // Numbers of up to three digits are accepted but kept in one byte: 300 - 256 = 44, and 999
        // - 3 * 256 = 231 in the next row. A fourth digit refuses the whole text.
        QTest::newRow("wraps") << "1.300.0r" << "1.44.0r";
        QTest::newRow("999 wraps") << "999.0.0r" << "231.0.0r";
        QTest::newRow("leading zeros") << "01.02.03A" << "1.2.3A";
        QTest::newRow("four digits") << "1000.0.0r" << "0.0.0A";
    }
    void versionParsing()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(Version(text).toString(), written);
    }

    void versionValue()
    {
        const Version v(QStringLiteral("2.1.3r"));
        QCOMPARE(int(v.major), 2);
        QCOMPARE(int(v.minor), 1);
        QCOMPARE(int(v.patch), 3);
        QCOMPARE(v.letter, 'r');
        QCOMPARE(v.toShortString(), QStringLiteral("2.1.3"));
        QCOMPARE(Version().toString(), QStringLiteral("0.0.0A"));
        QVERIFY(Version(QStringLiteral("0.0.0A")) == Version());
        // A failed parse gives the same value as a real 0.0.0A, so the two cannot be told apart
        // afterwards.
        QVERIFY(Version(QStringLiteral("junk")) == Version(QStringLiteral("0.0.0A")));
        // The parts are packed with major in the highest byte and the letter in the lowest: 1 *
        // 16777216 + 114 for 'r' gives 16777330.
        QCOMPARE(Version(1, 0, 0, 'r').toUInt32(), 16777330u);
        const Version lower(QStringLiteral("1.0.0r"));
        const Version upper(QStringLiteral("1.0.0R"));
        QVERIFY(lower != upper);
        // 'R' is 82 and 'r' is 114, so upper case sorts first. The letter decides only between
        // equal numbers, as 1.0.1A is still above 1.0.0r.
        QVERIFY(upper.toUInt32() < lower.toUInt32());
        QVERIFY(lower.toUInt32() < Version(QStringLiteral("1.0.1A")).toUInt32());
    }

    void serialAndPartNumbers_data()
    {
        QTest::addColumn<bool>("isSerial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("serial") << true << "12345-67-8901" << "12345-67-8901";
        // The groups must have five, two and four digits. This row has a short first group; the
        // next has the full count of eleven digits but splits them wrongly.
        QTest::newRow("serial short group") << true << "1234-67-8901" << "";
        QTest::newRow("serial long group") << true << "12345-678-901" << "";
        QTest::newRow("serial leading blank") << true << " 12345-67-8901" << "";
        QTest::newRow("serial four digits") << true << "1234" << "";
        QTest::newRow("part") << false << "123-4567-8901-AB1Z" << "123-4567-8901-AB1Z";
        // Lower-case letters are refused and not converted, and blanks around a number are not
        // trimmed.
        QTest::newRow("part lower case") << false << "123-4567-8901-ab1z" << "";
        QTest::newRow("part trailing blank") << false << "123-4567-8901-AB1Z " << "";
    }
    void serialAndPartNumbers()
    {
        QFETCH(bool, isSerial);
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(isSerial ? SerialNumber(text).toString() : PartNumber(text).toString(), written);
    }

    void numberEquality()
    {
        // An unset number equals nothing, not even another unset one. To ask whether a number is
        // set, look at toString, which is empty for an unset one.
        QVERIFY(!(SerialNumber() == SerialNumber()));
        const SerialNumber s(QStringLiteral("12345-67-8901"));
        const SerialNumber copy = s;
        QVERIFY(s == copy);
        QVERIFY(!(s == SerialNumber(QStringLiteral("12345-67-8902"))));
        QVERIFY(!(PartNumber() == PartNumber()));
        const PartNumber p(QStringLiteral("123-4567-8901-AB1Z"));
        QVERIFY(p == PartNumber(p.toString()));
    }

    void networkAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "10.1.0.9" << "10.1.0.9";
        // An octet does not wrap as a version number does: one value above 255 turns the whole
        // address into zeros.
        QTest::newRow("octet above 255") << "256.1.1.1" << "0.0.0.0";
        QTest::newRow("three parts") << "1.2.3" << "0.0.0.0";
        QTest::newRow("five parts") << "1.2.3.4.5" << "0.0.0.0";
        // Leading zeros do not mean octal here: 010 is read as 10 and not as 8.
        QTest::newRow("leading zeros") << "192.168.001.010" << "192.168.1.10";
        QTest::newRow("leading zeros 2") << "010.001.000.009" << "10.1.0.9";
        QTest::newRow("blank") << " 1.2.3.4" << "0.0.0.0";
    }
    void networkAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(Network(text).toString(), written);
    }

    void networkValue()
    {
        // The highest byte is the first octet: 0xC0 is 192, and the lowest byte, 0x14, is 20.
        QCOMPARE(Network(quint32(0xC0A80114)).toString(), QStringLiteral("192.168.1.20"));
        QCOMPARE(Network().toString(), QStringLiteral("0.0.0.0"));
        // The fifth argument takes no part in ==, so 7 and 9 there still compare equal.
        QVERIFY(Network(1, 2, 3, 4, 7) == Network(1, 2, 3, 4, 9));
        QVERIFY(Network(1, 2, 3, 4, 0) != Network(1, 2, 3, 5, 0));
    }

    // Each row reads one object into four variables that hold old values. A key that is absent,
    // null or of the wrong JSON type leaves the old value. A value of the right type but with
    // unusable content is taken and gives 0.
    void readJsonFieldRules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("f");
        QTest::addColumn<int>("v1");
        QTest::addColumn<QString>("siteName");
        QTest::addColumn<qint64>("meterKey");
        // Defaults: F 1.5, V1 7, siteName "old", meterKey 99.
        QTest::newRow("all absent") << "{}" << 1.5 << 7 << "old" << qint64(99);
        QTest::newRow("right types")
            << R"({"F":2.5,"V1":3,"siteName":"new","meterKey":"12"})" << 2.5 << 3 << "new"
            << qint64(12);
        QTest::newRow("number as text") << R"({"F":"2.5","V1":"3"})" << 1.5 << 7 << "old"
                                        << qint64(99);
        QTest::newRow("text as number") << R"({"siteName":5,"meterKey":12})" << 1.5 << 7 << "old"
                                        << qint64(99);
        QTest::newRow("nulls") << R"({"F":null,"V1":null,"siteName":null,"meterKey":null})" << 1.5
                               << 7 << "old" << qint64(99);
        // The key is text, as it should be, so it replaces 99. The text is not a number as a
        // whole, which gives 0 and not the leading 12.
        QTest::newRow("malformed key") << R"({"meterKey":"12abc"})" << 1.5 << 7 << "old"
                                       << qint64(0);
        QTest::newRow("fraction for int") << R"({"V1":2.5})" << 1.5 << 0 << "old" << qint64(99);
        // 3000000000 is above the largest int, 2147483647, and gives 0 instead of a wrapped
        // number.
        QTest::newRow("int out of range") << R"({"V1":3000000000})" << 1.5 << 0 << "old"
                                          << qint64(99);
    }
    void readJsonFieldRules()
    {
        QFETCH(QString, json);
        const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
        double f = 1.5;
        int v1 = 7;
        QString siteName = QStringLiteral("old");
        qint64 meterKey = 99;
        readJsonField(object, QStringLiteral("F"), f);
        readJsonField(object, QStringLiteral("V1"), v1);
        readJsonField(object, QStringLiteral("siteName"), siteName);
        readJsonField(object, QStringLiteral("meterKey"), meterKey);
        QTEST(f, "f");
        QTEST(v1, "v1");
        QTEST(siteName, "siteName");
        QTEST(meterKey, "meterKey");
    }

    void nestedAndNumberFields()
    {
        Nested nested;
        nested.a = 5;
        readJsonField(QJsonObject{{"n", QJsonObject{{"b", 9}}}}, QStringLiteral("n"), nested);
        QCOMPARE(nested.a, 1); // replaced whole: the lacking key takes the default
        QCOMPARE(nested.b, 9);
        // Text, an array and null are not objects, so the old value stays whole, with a still at
        // 5.
        for (const QJsonValue& other : {QJsonValue(QStringLiteral("x")), QJsonValue(QJsonArray{1}),
                                        QJsonValue(QJsonValue::Null)}) {
            Nested kept;
            kept.a = 5;
            readJsonField(QJsonObject{{"n", other}}, QStringLiteral("n"), kept);
            QCOMPARE(kept.a, 5);
        }

        SerialNumber serial(QStringLiteral("12345-67-8901"));
        readJsonField(QJsonObject{{"s", 12345}}, QStringLiteral("s"), serial);
        QCOMPARE(serial.toString(), QStringLiteral("12345-67-8901"));
        // Text is the right type, so it is taken, and its wrong form empties the serial that the
        // number above left alone.
        readJsonField(QJsonObject{{"s", "1234"}}, QStringLiteral("s"), serial);
        QVERIFY(serial.toString().isEmpty());
        PartNumber part;
        readJsonField(QJsonObject{{"p", "123-4567-8901-AB1Z"}}, QStringLiteral("p"), part);
        QCOMPARE(part.toString(), QStringLiteral("123-4567-8901-AB1Z"));
    }

    void recordKeysTravelAsText()
    {
        // 2^53 + 1 is the first whole number that a double cannot hold. As a JSON number it could
        // come back as 9007199254740992; as text it keeps each digit.
        const qint64 key = (qint64(1) << 53) + 1;
        QJsonObject json;
        writeJsonField(json, QStringLiteral("meterKey"), key);
        QCOMPARE(json.value(QStringLiteral("meterKey")).toString(), QStringLiteral("9007199254740993"));
        qint64 back = 0;
        readJsonField(json, QStringLiteral("meterKey"), back);
        QCOMPARE(back, key);
        writeJsonField(json, QStringLiteral("vrms"), 2.5);
        writeJsonField(json, QStringLiteral("count"), 3);
        // Doubles and ints are written as JSON numbers; only the 64-bit key goes out as text.
        QVERIFY(json.value(QStringLiteral("vrms")).isDouble());
        QCOMPARE(json.value(QStringLiteral("count")).toInt(), 3);
    }

    void keyValueFields()
    {
        const KeyValues row{{QStringLiteral("vrms"), QStringLiteral("230.5")},
                            {QStringLiteral("key"), QStringLiteral("42")},
                            {QStringLiteral("letters"), QStringLiteral("abc")}};
        double d = 7;
        qint64 k = 7;
        readKeyValueField(row, QStringLiteral("vrms"), d);
        readKeyValueField(row, QStringLiteral("key"), k);
        QCOMPARE(d, 230.5);
        QCOMPARE(k, qint64(42));
        // An absent key sets 0 here, unlike readJsonField, which would leave the 230.5 and 42 read
        // just before.
        readKeyValueField(row, QStringLiteral("missing"), d);
        readKeyValueField(row, QStringLiteral("missing"), k);
        QCOMPARE(d, 0.0);
        QCOMPARE(k, qint64(0));
        // Both are 0 by now, so they are set to 7 again; otherwise the last checks would pass even
        // if nothing were written.
        d = 7;
        k = 7;
        readKeyValueField(row, QStringLiteral("letters"), d);
        readKeyValueField(row, QStringLiteral("letters"), k);
        QCOMPARE(d, 0.0);
        QCOMPARE(k, qint64(0));
    }
};

// The timer test needs an application object with an event loop, but nothing here needs a window.
KELM_TEST_GUILESS_MAIN(TestRemoteValues)
#include "tst_remotevalues.moc"
