/*
 * Pins how KelmTags, a map from tag names to tables of item ids, is read from JSON and from files,
 * written back, searched and tidied. The recovery cases set one malformed tag beside a sound one,
 * so damage must show as a tag without tables while the neighbour stays whole. Log text is part of
 * what is checked, so a LogCapture has to be alive before the call whose messages are counted. The
 * later tests fill the map directly, because the reader drops the tables of a tag with an empty
 * table or a repeated id.
 */
#include "records/KelmTags.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Text that is not JSON, or whose root is not an object, gives an empty object without an error,
// so a typo in a literal shows up only in the comparisons that follow.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class TestTags : public QObject
{
    Q_OBJECT

private slots:
    void tableNames();
    void recovery_data();
    void recovery();
    void files_data();
    void files();
    void writeAndRead();
    void lookups();
    void duplicates();
    void optimize();
};

void TestTags::tableNames()
{
    QCOMPARE(taggedTableToString(KelmTagEnties::MeterStation), QStringLiteral("MeterStation"));
    QCOMPARE(taggedTableToString(KelmTagEnties::UnknownTable), QString());
    // A value without a name gives the same empty text as UnknownTable, so the text cannot tell
    // the two apart.
    QCOMPARE(taggedTableToString(static_cast<KelmTagEnties::TaggedTable>(9)), QString());
    QCOMPARE(stringToTaggedTable("Vt"), KelmTagEnties::Vt);
    QCOMPARE(stringToTaggedTable("UnknownTable"), KelmTagEnties::UnknownTable);
    // The match is by exact name: neither another case nor the digits of an enum value find a
    // table.
    QCOMPARE(stringToTaggedTable("meter"), KelmTagEnties::UnknownTable);
    QCOMPARE(stringToTaggedTable("1"), KelmTagEnties::UnknownTable);
}

void TestTags::recovery_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("warning");       // "" when none is expected
    QTest::addColumn<QStringList>("tagsWithoutTables");
    QTest::addColumn<QStringList>("goodMeterIds"); // of the neighbouring tag "good"

    const QByteArray good = R"("good": {"Meter": ["m1", "m2"]})";
    // QJsonObject keeps its keys sorted, so "bad" precedes "good" in the parsed object; a reader
    // that gave up at the first damaged tag would lose the good one.
    const auto doc = [&](const char* bad) { return "{" + QByteArray(bad) + ", " + good + "}"; };
    const QStringList goodIds{"m1", "m2"};

    // A tag whose value is not an object, or is an object without tables, keeps its name and
    // causes no warning.
    QTest::newRow("tag is a string") << doc(R"("bad": "x")") << "" << QStringList{"bad"} << goodIds;
    QTest::newRow("tag is an array") << doc(R"("bad": ["Meter"])") << "" << QStringList{"bad"} << goodIds;
    QTest::newRow("tag is empty") << doc(R"("bad": {})") << "" << QStringList{"bad"} << goodIds;
    // A table without ids is treated like one of the wrong type: it earns a warning and costs the
    // tag its tables.
    QTest::newRow("empty array")
        << doc(R"("bad": {"Meter": []})") << "Entry for table Meter is not an array or is empty"
        << QStringList{"bad"} << goodIds;
    QTest::newRow("number") << doc(R"("bad": {"Meter": 5})") << "Entry for table Meter is not an array or is empty"
                            << QStringList{"bad"} << goodIds;
    QTest::newRow("object") << doc(R"("bad": {"Meter": {"a": "b"}})")
                            << "Entry for table Meter is not an array or is empty" << QStringList{"bad"} << goodIds;
    // The index counts from 0, so here 4 is at index 1; for a repeated id it is the second
    // occurrence that is named.
    QTest::newRow("not a string") << doc(R"("bad": {"Meter": ["s", 4]})") << "Index 1 of table Meter is not a string"
                                  << QStringList{"bad"} << goodIds;
    QTest::newRow("not unique") << doc(R"("bad": {"Meter": ["s", "s"]})") << "Index 1 of table Meter is not unique"
                                << QStringList{"bad"} << goodIds;
    // Ct is valid, yet the tag must end up with no tables at all: one unsupported name costs the
    // whole tag, not just its own entry.
    QTest::newRow("unsupported after a good table")
        << doc(R"("bad": {"Ct": ["c1"], "Xyz": ["x"]})") << "Unsupported table name 'Xyz'" << QStringList{"bad"}
        << goodIds;
    // The name of the fallback value is refused like a foreign one, so a document cannot fill that
    // table.
    QTest::newRow("UnknownTable") << doc(R"("bad": {"UnknownTable": ["x"]})")
                                  << "Unsupported table name 'UnknownTable'" << QStringList{"bad"} << goodIds;
    QTest::newRow("lower-case name") << doc(R"("bad": {"meter": ["x"]})") << "Unsupported table name 'meter'"
                                     << QStringList{"bad"} << goodIds;
    QTest::newRow("number as name") << doc(R"("bad": {"1": ["x"]})") << "Unsupported table name '1'"
                                    << QStringList{"bad"} << goodIds;
    // An empty string counts as an id. With no names in the third column, "bad" is covered here by
    // the missing warning and by the count of two tags.
    QTest::newRow("empty id is fine") << doc(R"("bad": {"Site": [""]})") << "" << QStringList() << goodIds;
}

void TestTags::recovery()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, warning);
    QFETCH(QStringList, tagsWithoutTables);
    QFETCH(QStringList, goodMeterIds);

    // The constructor does the logging, so the capture has to start before it; the messages are
    // copied straight afterwards, before the lookups below run.
    LogCapture capture;
    const KelmTags tags(QJsonValue(QJsonDocument::fromJson(document).object()));
    const QStringList warnings = capture.messages();

    if (warning.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    } else {
        QCOMPARE(warnings.size(), 1);
        // The constructor's signature is part of the expected text, so changing that prefix breaks
        // each row that expects a warning.
        QCOMPARE(warnings.first(),
                 QStringLiteral("KelmTagEnties::KelmTagEnties(const QJsonValue&) ") + warning);
    }
    QCOMPARE(tags.tags.size(), 2);
    for (const QString& name : tagsWithoutTables) {
        // value() returns an empty tag for a missing name, so without this check a dropped tag
        // would pass as one without tables.
        QVERIFY(tags.tags.contains(name));
        QVERIFY(tags.tags.value(name).entries.isEmpty());
    }
    QCOMPARE(tags.getItemIds("good", KelmTagEnties::Meter), goodMeterIds);
}

void TestTags::files_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("tags");
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("array") << QByteArray("[{\"a\": {}}]") << 0;
    // The closing brace of the root is missing. The complete tag "a" is not salvaged: the file
    // yields nothing.
    QTest::newRow("not JSON") << QByteArray("{\"a\": {\"Meter\": [\"1\"]}") << 0;
    // "b" has no tables but still counts as a tag, hence 2.
    QTest::newRow("valid") << QByteArray("{\"a\": {\"Meter\": [\"1\"]}, \"b\": {}}") << 2;
    // Qt's parser would keep one and leak the other.
    QTest::newRow("repeated tag") << QByteArray("{\"a\": {\"Meter\": [\"1\"]}, \"a\": {\"Ct\": [\"2\"]}}") << 0;
}

void TestTags::files()
{
    QFETCH(QByteArray, content);
    QFETCH(int, tags);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered content; otherwise loadFile could find the file still empty.
    file.close();

    LogCapture capture;
    QCOMPARE(KelmTags::loadFile(path).tags.size(), tags);
    // Unreadable content is refused silently, with an empty result as its one sign. The missing
    // file comes after this check, so for it just the empty result is pinned.
    QVERIFY(capture.messages().isEmpty());
    QVERIFY(KelmTags::loadFile(dir.filePath(QStringLiteral("missing.json"))).tags.isEmpty());
}

void TestTags::writeAndRead()
{
    // The ids hold a quote, a non-ASCII letter, a line break, a format pattern and an empty text.
    // In a raw literal \n stays two characters, which the JSON parser then decodes.
    const QJsonObject source = parse(R"({"zeta": {"Vt": ["v'1", "Ü\n2"], "Meter": ["%d", ""]},
                                         "Alpha": {"Site": ["s"], "MeterStation": ["ms"], "Ct": ["c"]}})");
    // The braces matter: with parentheses this would declare a function with a QJsonValue
    // parameter called source.
    const KelmTags tags{QJsonValue(source)};
    QCOMPARE(tags.toJson(), source);
    QCOMPARE(KelmTags(tags.toJsonValue()), tags);
    QCOMPARE(tags.tags.firstKey(), QStringLiteral("Alpha")); // code-unit order: upper case first

    // An empty table is written, but does not read back.
    KelmTags withEmpty = tags;
    withEmpty.tags["zeta"].entries[KelmTagEnties::Ct] = QStringList();
    QCOMPARE(withEmpty.toJson().value("zeta").toObject().value("Ct"), QJsonValue(QJsonArray()));
    LogCapture capture;
    const KelmTags reread{QJsonValue(withEmpty.toJson())};
    QCOMPARE(capture.messages().size(), 1);
    // The empty Ct costs "zeta" its filled Vt and Meter tables too, while "Alpha" is untouched.
    QVERIFY(reread.tags.value("zeta").entries.isEmpty());
    QCOMPARE(reread.tags.value("Alpha"), tags.tags.value("Alpha"));
}

void TestTags::lookups()
{
    // Ids 1 and 2 occur under both Meter and Ct, so a lookup that ignored the table would return
    // extra tags, such as "c" for meter 2.
    const KelmTags tags{QJsonValue(parse(R"({"b": {"Meter": ["1", "2"]}, "a": {"Meter": ["2"], "Ct": ["1"]},
                                              "c": {"Ct": ["2"]}})"))};
    QCOMPARE(tags.getItemIds("b", KelmTagEnties::Meter), (QStringList{"1", "2"}));
    QVERIFY(tags.getItemIds("b", KelmTagEnties::Ct).isEmpty());
    QVERIFY(tags.getItemIds("", KelmTagEnties::Meter).isEmpty());
    QVERIFY(tags.getItemIds("x", KelmTagEnties::Meter).isEmpty());
    QVERIFY(tags.getItemIds("b", KelmTagEnties::UnknownTable).isEmpty());

    // The result follows the sorted tag names, not the document, where "b" is written first.
    QCOMPARE(tags.getTagsOfItem("2", KelmTagEnties::Meter), (QStringList{"a", "b"}));
    QCOMPARE(tags.getTagsOfItem("1", KelmTagEnties::Ct), QStringList{"a"});
    QVERIFY(tags.getTagsOfItem("", KelmTagEnties::Meter).isEmpty());
    QVERIFY(tags.getTagsOfItem("2", KelmTagEnties::UnknownTable).isEmpty());
}

void TestTags::duplicates()
{
    KelmTags tags;
    QCOMPARE(tags.checkDuplicates().errorCode, 0);
    tags.tags["b"].entries[KelmTagEnties::Site] = QStringList{"x", "x"};
    tags.tags["b"].entries[KelmTagEnties::Meter] = QStringList{"y", "y"};
    // "X" and "x" are different ids, so "a" passes although it sorts before "b". Of the two faults
    // in "b" one is reported, and it is Meter although Site was filled first.
    tags.tags["a"].entries[KelmTagEnties::Vt] = QStringList{"X", "x"};
    const ErrorCodeString e = tags.checkDuplicates();
    QCOMPARE(e.errorCode, 4);
    QCOMPARE(e.errorString, QStringLiteral("Table Meter has duplicate entry"));

    QVERIFY(tags.tags["b"].removeDuplicates(KelmTagEnties::Meter));
    QCOMPARE(tags.tags["b"].entries.value(KelmTagEnties::Meter), QStringList{"y"});
    // False means nothing was removed, both for a table that is absent and for one that is present
    // but empty.
    QVERIFY(!tags.tags["b"].removeDuplicates(KelmTagEnties::Ct));
    tags.tags["b"].entries[KelmTagEnties::Ct] = QStringList();
    QVERIFY(!tags.tags["b"].removeDuplicates(KelmTagEnties::Ct));
}

void TestTags::optimize()
{
    KelmTags tags;
    // The subscript alone inserts the name with a tag that has no tables.
    tags.tags["none"];
    tags.tags["emptyOnly"].entries[KelmTagEnties::Meter] = QStringList();
    tags.tags["dups"].entries[KelmTagEnties::Ct] = QStringList{"a", "b", "a"};
    tags.tags["dups"].entries[KelmTagEnties::Site] = QStringList();

    {
        LogCapture capture;
        const KelmTags before = tags;
        // An unknown name must be refused without being inserted, which a plain subscript would
        // do; the copy taken before the call proves the map unchanged.
        QVERIFY(!tags.optimizeTag("missing"));
        QCOMPARE(capture.messages(),
                 QStringList{"bool KelmTags::optimizeTag(const QString&) Tag 'missing' not yet added"});
        QCOMPARE(tags, before);
    }
    // Tidying a single tag drops repeated ids, keeping the first of each (a, b, a becomes a, b),
    // but leaves the empty Site table in place.
    QVERIFY(tags.optimizeTag("dups"));
    QCOMPARE(tags.tags["dups"].entries.value(KelmTagEnties::Ct), (QStringList{"a", "b"}));
    QVERIFY(tags.tags["dups"].entries.contains(KelmTagEnties::Site));

    // One pass removes tags that had no tables at its start and strips empty tables from the
    // others. "emptyOnly" loses its last table in this pass and so disappears in the second one.
    tags.optimizeTags();
    QCOMPARE(tags.tags.keys(), (QStringList{"dups", "emptyOnly"}));
    QVERIFY(tags.tags["emptyOnly"].entries.isEmpty());
    QCOMPARE(tags.tags["dups"].entries.keys(), QList<KelmTagEnties::TaggedTable>{KelmTagEnties::Ct});
    tags.optimizeTags();
    QCOMPARE(tags.tags.keys(), QStringList{"dups"});
}

// The Q_OBJECT class is declared in a source file, so the moc output has to be included after it;
// without that its meta-object would be undefined at link time.
KELM_TEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"
