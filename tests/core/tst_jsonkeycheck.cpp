/*
 * Tests two scanners of raw JSON bytes: JsonKeyCheck, which looks for an object that repeats a key
 * and can also fetch one top-level text, and JsonTopKeyReader, which fetches such a text from
 * input fed in pieces. Expected results come from tables, and where the text is valid JSON many of
 * them are compared with what Qt's parser makes of it. The last case guards the running time on
 * large input.
 */
#include "core/JsonKeyCheck.h"
#include "core/JsonTopKeyReader.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestJsonKeyCheck : public QObject
{
    Q_OBJECT

private slots:
    void finds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("repeated");
        QTest::newRow("empty text") << QByteArray() << false;
        QTest::newRow("empty object") << QByteArray("{}") << false;
        QTest::newRow("distinct keys") << QByteArray("{\"a\":1,\"b\":{\"c\":2},\"ab\":[1]}") << false;
        QTest::newRow("flat repeat") << QByteArray("{\"a\":{},\"a\":1}") << true;
        QTest::newRow("repeat after many") << QByteArray("{\"a\":1,\"b\":2,\"c\":3,\"b\":[]}") << true;
        QTest::newRow("nested repeat") << QByteArray("{\"x\":{\"y\":[{\"k\":1,\"k\":2}]}}") << true;
        QTest::newRow("repeat in array element") << QByteArray("[1,{\"a\":[],\"a\":[]}]") << true;
        // Keys count for one object only, so siblings, and a parent and its child, may share a
        // name.
        QTest::newRow("same key, sibling objects")
            << QByteArray("{\"a\":{\"k\":1},\"b\":{\"k\":2},\"c\":[{\"k\":1},{\"k\":2}]}") << false;
        QTest::newRow("same key, parent and child") << QByteArray("{\"k\":{\"k\":{\"k\":1}}}") << false;
        // When the child closes, its keys must be forgotten and the parent's must be back in
        // force: "b" is new to the parent here, while "a" in the next row is a repeat.
        QTest::newRow("parent key after child closes")
            << QByteArray("{\"a\":{\"b\":1},\"b\":2}") << false;
        QTest::newRow("parent repeat after child closes")
            << QByteArray("{\"a\":{\"b\":1},\"a\":2}") << true;
        QTest::newRow("key text as value") << QByteArray("{\"a\":\"a\",\"b\":\"a\"}") << false;
        QTest::newRow("strings in array") << QByteArray("[\"a\",\"a\",{\"a\":\"a\"}]") << false;
        // Braces, brackets and escaped quotes inside a string are plain text and must neither open
        // nor close anything.
        QTest::newRow("braces and quotes in strings")
            << QByteArray("{\"a\":\"{\\\"a\\\":1,\\\"a\\\":2}\",\"b\":\"}],\\\"\"}") << false;
        QTest::newRow("escaped quote in key") << QByteArray("{\"a\\\"\":1,\"a\":2}") << false;
        QTest::newRow("escaped quote repeat") << QByteArray("{\"a\\\"\":1,\"a\\\"\":2}") << true;
        QTest::newRow("escape equals plain") << QByteArray("{\"a\":[],\"\\u0061\":1}") << true;
        QTest::newRow("escaped backslash") << QByteArray("{\"\\\\\":[],\"\\u005C\":1}") << true;
        QTest::newRow("escaped slash") << QByteArray("{\"/\":[],\"\\/\":1}") << true;
        QTest::newRow("control escape") << QByteArray("{\"\\n\":1,\"\\u000a\":2}") << true;
        QTest::newRow("different escapes") << QByteArray("{\"\\n\":1,\"\\t\":2,\"\\u0000\":3}") << false;
        // The four UTF-8 bytes and the surrogate pair d83d de00 both stand for U+1F600.
        QTest::newRow("surrogate pair equals UTF-8")
            << QByteArray("{\"\xF0\x9F\x98\x80\":{},\"\\ud83d\\ude00\":1}") << true;
        QTest::newRow("two-byte UTF-8 equals escape")
            << QByteArray("{\"\xC3\xA9\":{},\"\\u00E9\":1}") << true;
        // Broken text is not an error in itself: the answer is true only if a repeat was complete
        // before the text broke off, as in the next row.
        QTest::newRow("unterminated string") << QByteArray("{\"a\":1,\"b") << false;
        QTest::newRow("unterminated after repeat") << QByteArray("{\"a\":1,\"a\":{\"b\":") << true;
        QTest::newRow("trailing backslash") << QByteArray("{\"a\\") << false;
        // Closers with nothing open must not upset the depth count for the object that follows.
        QTest::newRow("stray closers") << QByteArray("]]}{\"a\":1,\"b\":2}") << false;
        QTest::newRow("deep but allowed")
            << QByteArray(JsonKeyCheck::kMaxDepth, '[') + QByteArray(JsonKeyCheck::kMaxDepth, ']')
            << false;
        // One level past kMaxDepth gives true although there is no key at all, so true means
        // "repeated or too deep".
        QTest::newRow("too deep") << QByteArray(JsonKeyCheck::kMaxDepth + 1, '[') << true;
        QTest::newRow("repeat under deep nesting")
            << QByteArray(500, '[') + "{\"a\":1,\"a\":2}" + QByteArray(500, ']') << true;
    }

    void finds()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, repeated);
        QCOMPARE(JsonKeyCheck::hasRepeatedKey(json), repeated);
    }

    // Qt itself must see one key where the checker sees a repeat (scalar values:
    // those do not leak).
    void agreesWithQt_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The number of keys as written in the text, before Qt merges equal ones.
        QTest::addColumn<int>("written");
        QTest::newRow("escape") << QByteArray("{\"a\":1,\"\\u0061\":2}") << 2;
        QTest::newRow("upper-case hex") << QByteArray("{\"\\u00e9\":1,\"\\u00E9\":2}") << 2;
        QTest::newRow("surrogates")
            << QByteArray("{\"\xF0\x9F\x98\x80\":1,\"\\ud83d\\ude00\":2}") << 2;
        QTest::newRow("differ in case") << QByteArray("{\"a\":1,\"A\":2}") << 2;
        // The three keys differ only from the NUL onwards, so a comparison that stops there would
        // report a repeat.
        QTest::newRow("nul inside") << QByteArray("{\"a\\u0000b\":1,\"a\":2,\"a\\u0000\":3}") << 3;
    }

    void agreesWithQt()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, written);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
        // Without this check a text that fails to parse would give an object of size 0 and look
        // like a repeat.
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Qt keeps one entry for equal keys: the "escape" row writes 2 and Qt holds 1, and 1 < 2
        // means a repeat. For "nul inside" it is 3 < 3, so none.
        QCOMPARE(JsonKeyCheck::hasRepeatedKey(json), object.size() < written);
    }

    // The top-level "uuid" as the scan reads it; where the text is valid JSON
    // it must be what Qt reads.
    void readsTopLevelText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("{\"errorCode\":0,\"uuid\":\"u-1\"}") << true << "u-1";
        QTest::newRow("blanks around colon") << QByteArray("{ \"uuid\" :\t\"u-2\" }") << true << "u-2";
        QTest::newRow("escaped key and value")
            << QByteArray("{\"\\u0075uid\":\"a\\\"b\\u00e9\"}") << true << QString::fromUtf8("a\"b\xC3\xA9");
        QTest::newRow("empty text") << QByteArray("{\"uuid\":\"\"}") << true << "";
        QTest::newRow("number") << QByteArray("{\"uuid\":12}") << false << "";
        QTest::newRow("object") << QByteArray("{\"uuid\":{\"uuid\":\"in\"}}") << false << "";
        // Only a key of the outermost object counts, at whatever depth others of the same name
        // appear.
        QTest::newRow("only nested") << QByteArray("{\"a\":{\"uuid\":\"in\"},\"b\":[{\"uuid\":\"x\"}]}")
                                     << false << "";
        QTest::newRow("nested before top") << QByteArray("{\"a\":{\"uuid\":\"in\"},\"uuid\":\"top\"}")
                                           << true << "top";
        QTest::newRow("as a value") << QByteArray("{\"a\":\"uuid\",\"b\":\"x\"}") << false << "";
        QTest::newRow("in a top-level array") << QByteArray("[{\"uuid\":\"x\"}]") << false << "";
        QTest::newRow("longer key") << QByteArray("{\"uuids\":\"x\"}") << false << "";
        QTest::newRow("unterminated value") << QByteArray("{\"uuid\":\"abc") << false << "";
        // The long text belongs to another key, so the reader has to pass over it without giving
        // up and still find the short value behind it.
        QTest::newRow("after a long text") << "{\"pad\":\"" + QByteArray(9000, 'x') + "\\\"\",\"uuid\":\"u-3\"}"
                                           << true << "u-3";
        // The scan must return all 5000 characters; the piecewise reader may give up on them.
        QTest::newRow("longer than the reader keeps")
            << "{\"uuid\":\"" + QByteArray(5000, 'x') + "\"}" << true << QString(5000, 'x');
    }

    void readsTopLevelText()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, found);
        QFETCH(QString, value);
        const JsonKeyCheck::Scan scan = JsonKeyCheck::scan(json, "uuid");
        QVERIFY(!scan.repeatedKey);
        QCOMPARE(scan.found, found);
        QCOMPARE(QString::fromStdString(scan.value), value);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        // Rows with broken text or a top-level array have no object to ask, so Qt's view is left
        // out for them.
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            const QJsonValue qt = document.object().value(QStringLiteral("uuid"));
            QCOMPARE(qt.isString(), found);
            QCOMPARE(qt.toString(), value);
        }

        // Read in pieces, whole or a byte at a time, the text gives the same;
        // only a text longer than it keeps makes the reader give up.
        for (const int piece : {int(json.size()), 1}) {
            // A reader carries its state from one read to the next, so each piece size needs a
            // fresh one.
            JsonTopKeyReader reader("uuid");
            for (int at = 0; at < json.size(); at += piece)
                reader.read(json.constData() + at, size_t(qMin(piece, int(json.size()) - at)));
            if (reader.state() == JsonTopKeyReader::State::GaveUp) {
                // Giving up is accepted only when the expected value really exceeds the limit; for
                // a short value it fails the test.
                QVERIFY(size_t(value.size()) > JsonTopKeyReader::maxTextBytes);
                continue;
            }
            QCOMPARE(reader.state() == JsonTopKeyReader::State::Found, found);
            if (found)
                QCOMPARE(QString::fromStdString(reader.value()), value);
        }
    }

    void staysLinearOnLargeInput()
    {
        // One wide object, then many small ones at the same depth.
        QByteArray json = "[{";
        // If each small object cost time in proportion to the wide one before it, for instance to
        // clear its keys, the scan would take about 200000 times 100000 steps.
        for (int i = 0; i < 100000; ++i)
            json += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ',';
        json += "\"end\":0}";
        for (int i = 0; i < 200000; ++i)
            json += ",{}";
        json += ']';
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!JsonKeyCheck::hasRepeatedKey(json));
        // The bound is wall-clock time in milliseconds; the measured time is printed if it is
        // exceeded.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        // The repeat goes in just before the closing bracket, so finding it proves that the scan
        // gets to the end.
        json.insert(json.size() - 1, ",{\"k\":1,\"k\":2}");
        QVERIFY(JsonKeyCheck::hasRepeatedKey(json));
    }
};

KELM_TEST_GUILESS_MAIN(TestJsonKeyCheck)
#include "tst_jsonkeycheck.moc"
