/*
 * Checks the export definition class without a database or a window: its validation messages, its
 * placeholder and target lookups, its JSON form and its equality. The validation and JSON-reading
 * tests are table-driven, and a row carries a function that edits a CustomExport, so it states
 * just what differs from a starting object. Validation rows start from a definition that passes,
 * reading rows from a default-built one. Messages are compared as full text, so a change of
 * wording or check order shows up as a failing row.
 */
#include "exports/CustomExport.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

namespace {

using Mutation = std::function<void(CustomExport&)>;

// The baseline has to pass validation unchanged, since a row that breaks one field expects that
// field's message and no other.
CustomExport meterExport()
{
    CustomExport e;
    e.name = QStringLiteral("Meters");
    e.target = CustomExport::TargetMeter;
    e.query = QStringLiteral("SELECT * FROM Meter WHERE meterSerial IN ${serials}");
    e.fileNameFormat = QStringLiteral("Meters_<DateTimeStamp>");
    e.fileExt = QStringLiteral("csv");
    return e;
}

// Slot 0 is the pattern, 1 the output format and 2 the description, the same order as in the JSON
// arrays further down.
CustomExport::RegExDef def(const QString& pattern, const QString& format, const QString& description = QString())
{
    CustomExport::RegExDef d;
    d[0] = pattern;
    d[1] = format;
    d[2] = description;
    return d;
}

QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

const QString kFileChars = QStringLiteral("Filename must NOT contain one of these invalid characters: "
                                          "\\ / : * ? \" &lt; &gt; |");
const QString kExtChars = QStringLiteral("File Extension must NOT contain one of these invalid characters: "
                                         "\\ / : * ? \" &lt; &gt; | .");
// It starts with the closing bracket because rows append it straight to the offending placeholder,
// which they leave unclosed.
const QString kLabelRule = QStringLiteral("&gt; .Parameter should only contain letters, numbers, spaces and "
                                          "underscores.");

} // namespace

// Lets a std::function travel through a test table as a QVariant. It has to stand at global scope
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Mutation)

class TestCustomExport : public QObject
{
    Q_OBJECT
private slots:
    void validate_data()
    {
        QTest::addColumn<Mutation>("change");
        QTest::addColumn<QString>("message");
        // Taking the function as a Mutation parameter converts the lambda first. Streamed
        // directly, each lambda would have its own unregistered type and would not fit the column.
        auto row = [](const char* tag, Mutation m, const QString& message) {
            QTest::newRow(tag) << m << message;
        };
        // The reason text comes from the regular expression engine, so it is taken from the same
        // pattern as the bad pattern row instead of being written out.
        const QString badPattern = QRegularExpression(QStringLiteral("(\\d+")).errorString();
        QVERIFY(!badPattern.isEmpty());

        row("meter definition", [](CustomExport&) {}, QString());
        row("result target with serials", [](CustomExport& e) { e.target = CustomExport::TargetMeterSequenceResult; },
            QStringLiteral("Query contains invalid data parameters: serials"));
        row("result target with resultKeys", [](CustomExport& e) {
            e.target = CustomExport::TargetVtSequenceResult;
            e.query = QStringLiteral("SELECT * FROM VtSequenceResult WHERE recordKey IN ${resultKeys}");
        }, QString());
        row("no parameter", [](CustomExport& e) { e.query = QStringLiteral("SELECT * FROM Meter"); },
            QStringLiteral("Query should contain one or more query parameters!"));
        // Two fields are broken here, which pins the order of the checks: the name is reported
        // before the query.
        row("empty name and query", [](CustomExport& e) { e.name.clear(); e.query.clear(); },
            QStringLiteral("Name should not be empty!"));
        row("blank name is a name", [](CustomExport& e) { e.name = QStringLiteral(" "); }, QString());
        row("unknown target", [](CustomExport& e) { e.target = CustomExport::TargetUnknown; },
            QStringLiteral("Target data is unknown!"));
        row("blank query", [](CustomExport& e) { e.query = QStringLiteral(" \n "); },
            QStringLiteral("Query should not be empty!"));
        row("multi-query", [](CustomExport& e) { e.query += QStringLiteral(";;"); },
            QStringLiteral("Query cannot be a multi-query!"));
        row("invalid parameter name", [](CustomExport& e) { e.query += QStringLiteral(" AND x = ${a-b} OR ${c.d}"); },
            QStringLiteral("Invalid query parameter(s: a-b, c.d"));
        row("restricted keyword", [](CustomExport& e) { e.query.replace(QStringLiteral("SELECT *"), QStringLiteral("DELETE")); },
            QStringLiteral("Constains restricted keywords!"));
        row("extension with a dot", [](CustomExport& e) { e.fileExt = QStringLiteral(".csv"); },
            QStringLiteral("File Format is invalid: ") + kExtChars);
        row("unknown placeholder", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("<DateTimeStamp>_<Date>"); },
            QStringLiteral("File Format is invalid: Unknown parameter(s): &lt;Date&gt;."));
        // The slash in the Custom label is wrong too, yet the message lists the unknown names
        // alone, so names are checked before labels. B:c is judged by its type, B.
        row("two unknown placeholders", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("<A>_<Custom:a/b>_<B:c>"); },
            QStringLiteral("File Format is invalid: Unknown parameter(s): &lt;A&gt;, &lt;B:c&gt;."));
        row("custom label and GUID", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("<Custom:Batch No>_<GUID>"); },
            QString());
        row("custom label with a slash", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("<Custom:a/b>"); },
            QStringLiteral("File Format is invalid: Invalid value part of Custom parameter(s): &lt;Custom:a/b")
                + kLabelRule);
        row("empty custom label", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("x<Custom:>"); },
            QStringLiteral("File Format is invalid: Invalid value part of Custom parameter(s): &lt;Custom:")
                + kLabelRule);
        row("slash outside placeholders", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("a/b_<GUID>"); },
            QStringLiteral("File Format is invalid: ") + kFileChars);
        // Without a closing bracket this is no placeholder, so the bracket is left over as
        // ordinary file-name text and refused as an invalid character.
        row("stray angle bracket", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("a<GUID"); },
            QStringLiteral("File Format is invalid: ") + kFileChars);
        row("placeholder alone", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("<Username>"); }, QString());
        row("blank file-name format", [](CustomExport& e) { e.fileNameFormat = QStringLiteral("  "); },
            QStringLiteral("Filename Format should not be empty!"));
        row("blank extension", [](CustomExport& e) { e.fileExt = QStringLiteral(" "); },
            QStringLiteral("File Extension should not be empty!"));
        row("bad pattern", [](CustomExport& e) { e.regExDef = {def(QStringLiteral("(\\d+"), QStringLiteral("${1}"))}; },
            QStringLiteral("RegEx def. @index 0 is invalid: Invalid RegEx: ") + badPattern);
        row("pattern without capture", [](CustomExport& e) { e.regExDef = {def(QStringLiteral("abc"), QStringLiteral("${1}"))}; },
            QStringLiteral("RegEx def. @index 0 is invalid: RegEx should have at least one capture"));
        row("reference beyond the groups", [](CustomExport& e) { e.regExDef = {def(QStringLiteral("(a)(b)"), QStringLiteral("${3}"))}; },
            QStringLiteral("RegEx def. @index 0 is invalid: Capture indices should be within the range of ${1} to ${2}."));
        // ${0} is refused even beside a valid ${1}. One group gives a range of 1 to 1; the two
        // groups in the row above give 1 to 2.
        row("reference 0", [](CustomExport& e) { e.regExDef = {def(QStringLiteral("(a)"), QStringLiteral("${0}${1}"))}; },
            QStringLiteral("RegEx def. @index 0 is invalid: Capture indices should be within the range of ${1} to ${1}."));
        row("format without reference", [](CustomExport& e) { e.regExDef = {def(QStringLiteral("(a)"), QStringLiteral("fixed"))}; },
            QStringLiteral("RegEx def. @index 0 is invalid: Invalid format: Should contain at least 1 capture index"));
        row("empty format", [](CustomExport& e) { e.regExDef = {def(QStringLiteral("(a)"), QString())}; }, QString());
        row("repeated reference", [](CustomExport& e) { e.regExDef = {def(QStringLiteral("(a)"), QStringLiteral("${1}${1}"))}; },
            QString());
        row("second definition fails", [](CustomExport& e) {
            e.regExDef = {def(QStringLiteral("(a)"), QStringLiteral("${1}")), def(QStringLiteral("abc"), QString())};
        }, QStringLiteral("RegEx def. @index 1 is invalid: RegEx should have at least one capture"));
        // Fixed text passes for the header, though the same pair is refused as a row definition.
        // It lets a header rule replace the column names outright.
        row("header format without reference", [](CustomExport& e) {
            e.processHeader = true;
            e.headerRegExDef = def(QStringLiteral("(a)"), QStringLiteral("fixed"));
        }, QString());
        row("bad header", [](CustomExport& e) {
            e.processHeader = true;
            e.headerRegExDef = def(QStringLiteral("abc"), QString());
        }, QStringLiteral("Header RegEx def. is invalid: RegEx should have at least one capture"));
        // The unclosed pattern goes unnoticed because processHeader is left off, so an unused
        // header rule cannot fail validation.
        row("bad header not processed", [](CustomExport& e) { e.headerRegExDef = def(QStringLiteral("("), QString()); },
            QString());
        // Definitions are looked at before the file-name format, so the cleared format goes
        // unreported.
        row("regular expressions before the file name", [](CustomExport& e) {
            e.regExDef = {def(QStringLiteral("abc"), QString())};
            e.fileNameFormat.clear();
        }, QStringLiteral("RegEx def. @index 0 is invalid: RegEx should have at least one capture"));
    }
    // Applies the row's change to a fresh baseline. A refusal is expected with code 4, while an
    // empty message has to match a default-built ErrorCodeString. The copy shows that validation
    // leaves the definition as it was.
    void validate()
    {
        QFETCH(Mutation, change);
        QFETCH(QString, message);
        CustomExport e = meterExport();
        change(e);
        const CustomExport copy = e;
        const ErrorCodeString r = e.validate();
        QCOMPARE(r.toString(), message.isEmpty() ? ErrorCodeString().toString() : ErrorCodeString(4, message).toString());
        QVERIFY(e == copy);
    }

    void fieldChecks()
    {
        int max = 7;
        // References come back once, in order of first appearance: 2, then 1, with the second ${2}
        // dropped. ${a} is not a number and is ignored, so the highest index is 2.
        QCOMPARE(CustomExport::getCaptureIndices(QStringLiteral("${2}x${1}${2}${a}"), &max), (QVector<int>{2, 1}));
        QCOMPARE(max, 2);
        QVERIFY(CustomExport::getCaptureIndices(QStringLiteral("none"), &max).isEmpty());
        // With no reference at all max becomes -1 and does not keep the earlier 2.
        QCOMPARE(max, -1);
        // Unlike capture indices, repeated placeholders are kept; the empty pair of brackets
        // yields nothing.
        QCOMPARE(CustomExport::getFileNameParams(QStringLiteral("<a>_<Custom:b c><a><>")),
                 (QStringList{"a", "Custom:b c", "a"}));
        QCOMPARE(CustomExport::getFileNameParamType(QStringLiteral("Custom:Batch:2")), QStringLiteral("Custom"));
        QCOMPARE(CustomExport::getFileNameParamType(QStringLiteral("GUID")), QStringLiteral("GUID"));
        QCOMPARE(CustomExport::validateFileNameFormat(QStringLiteral("<Custom>"), QString()), QString());
        QCOMPARE(CustomExport::validateFileNameFormat(QStringLiteral("x"), QStringLiteral("a.b")), kExtChars);
        QCOMPARE(CustomExport::validateFileExt(QStringLiteral("DAT")), QString());
        QCOMPARE(CustomExport::validateFileExt(QStringLiteral("d*t")), kExtChars);
        QCOMPARE(CustomExport::validateHeaderRegExDef(QStringLiteral("(a)(b)"), QStringLiteral("${3}")),
                 QStringLiteral("Capture indices should be within the range of ${1} to ${2}."));
        QVERIFY(CustomExport::isValidFileName(QStringLiteral("Batch 7_a.b")));
        for (const QChar c : QStringLiteral("\\/|:<>?*\""))
            QVERIFY2(!CustomExport::isValidFileName(QStringLiteral("a") + c), qPrintable(QString(c)));
        QCOMPARE(CustomExport::placeholderNames(), (QStringList{"Unknown", "DateTimeStamp", "Username", "GUID",
                                                               "Custom", "serials", "resultKeys"}));
        QCOMPARE(CustomExport::fileNamePlaceholderNames(),
                 (QStringList{"Unknown", "DateTimeStamp", "Username", "GUID", "Custom"}));
    }

    // A name's position in the list is its target key, so the loop can check the lookup in both
    // directions. Keys 0 to 4 take serials and 5 to 9 take resultKeys; a target inserted in the
    // middle would move that boundary.
    void targets()
    {
        const QStringList names{"Meter", "CT", "VT", "Charger", "Meter Site", "Meter Sequence Result",
                                "CT Sequence Result", "VT Sequence Result", "EVSE Sequence Result",
                                "Meter Site Sequence Result"};
        QCOMPARE(CustomExport::getTargetNames(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        for (int key = 0; key < names.size(); ++key) {
            QCOMPARE(CustomExport::targetToString(key), names.at(key));
            QCOMPARE(CustomExport::stringToTarget(names.at(key)), key);
            QCOMPARE(CustomExport::isResultTarget(key), key >= 5);
            QCOMPARE(CustomExport::getAllowedQueryParams(key),
                     QStringList{key >= 5 ? QStringLiteral("resultKeys") : QStringLiteral("serials")});
        }
        // Keys outside the list give Unknown, and that word is not a target name when read back,
        // so it returns -1. Lookup is case-sensitive: vt is not VT.
        QCOMPARE(CustomExport::targetToString(-1), QStringLiteral("Unknown"));
        QCOMPARE(CustomExport::targetToString(42), QStringLiteral("Unknown"));
        QCOMPARE(CustomExport::stringToTarget(QStringLiteral("Unknown")), -1);
        QCOMPARE(CustomExport::stringToTarget(QStringLiteral("vt")), -1);
        QCOMPARE(CustomExport::getAllowedQueryParams(-1), QStringList{"serials"});

        QStringList other{QStringLiteral("stale")};
        // Target 0 allows serials, which is returned once although the query names it twice.
        // resultKeys goes to the second list, valid as it is for other targets, and the stale
        // entry is gone.
        QCOMPARE(CustomExport::getTargetQueryParams(
                     QStringLiteral("SELECT ${serials}, ${a-b}, ${resultKeys}, ${serials}"), 0, other),
                 QStringList{"serials"});
        QCOMPARE(other, (QStringList{"a-b", "a-b", "resultKeys"}));
        QCOMPARE(CustomExport::getTargetQueryParams(QStringLiteral("SELECT ${serials}"), 9, other), QStringList());
        QCOMPARE(other, QStringList{"serials"});
    }

    // Fills the optional fields too, so that a key dropped on writing or misread on reading shows.
    // The name is the outer key.
    void jsonForm()
    {
        CustomExport e = meterExport();
        e.target = CustomExport::TargetVt;
        e.processHeader = true;
        e.headerRegExDef = def(QStringLiteral("h(.*)"), QStringLiteral("H${1}"), QStringLiteral("head"));
        e.regExDef = {def(QStringLiteral("(a)"), QStringLiteral("${1}"), QStringLiteral("one")),
                      def(QStringLiteral("(b)"), QString(), QString())};
        e.outputDir = QStringLiteral("/tmp/out");
        // The raw string needs its own delimiter: the patterns hold a closing bracket followed by
        // a quote, which would end a plain raw string early.
        const QJsonObject expected = parse(R"j({"Meters": {
            "target": "VT", "query": "SELECT * FROM Meter WHERE meterSerial IN ${serials}",
            "processHeader": true, "regExDef": [["(a)", "${1}", "one"], ["(b)", "", ""]],
            "headerRegExDef": ["h(.*)", "H${1}", "head"], "fileNameFormat": "Meters_<DateTimeStamp>",
            "fileExt": "csv", "outputDir": "/tmp/out"}})j");
        QCOMPARE(e.toJson(), expected);
        QCOMPARE(e.toJsonValue(), QJsonValue(expected));
        QVERIFY(CustomExport(QJsonValue(expected)) == e);

        e.target = 42;
        QCOMPARE(e.toJson().value(QStringLiteral("Meters")).toObject().value(QStringLiteral("target")).toString(),
                 QStringLiteral("Unknown"));
    }

    // A row's function is applied to a default-built export, so whatever the row does not mention
    // is expected at its default.
    void jsonReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Mutation>("expected");
        auto row = [](const char* tag, const char* json, Mutation m) { QTest::newRow(tag) << QByteArray(json) << m; };
        row("target only", R"j({"X": {"target": "VT"}})j", [](CustomExport& e) {
            e.name = QStringLiteral("X");
            e.target = CustomExport::TargetVt;
        });
        row("target in other case", R"j({"X": {"target": "vt"}})j", [](CustomExport& e) { e.name = QStringLiteral("X"); });
        row("target as number", R"j({"X": {"target": 2}})j", [](CustomExport& e) { e.name = QStringLiteral("X"); });
        // QJsonObject keeps its keys sorted, so a comes first although b is written first; the
        // other definition is ignored.
        row("first key in sorted order", R"j({"b": {"fileExt": "b"}, "a": {"fileExt": "a"}})j", [](CustomExport& e) {
            e.name = QStringLiteral("a");
            e.fileExt = QStringLiteral("a");
        });
        // A value of the wrong JSON type is skipped and not converted: the string "true" does not
        // switch processHeader on.
        row("mistyped keys keep defaults",
            R"j({"X": {"query": 5, "processHeader": "true", "fileNameFormat": null, "regExDef": {}}})j",
            [](CustomExport& e) { e.name = QStringLiteral("X"); });
        // Entries keep their places, so the result still has three definitions. The two-element
        // array and the bare string become blank ones, while in the third the number alone turns
        // into an empty format and p and d survive.
        row("malformed row definitions", R"j({"X": {"regExDef": [["a", "b"], "s", ["p", 1, "d"]]}})j",
            [](CustomExport& e) {
                e.name = QStringLiteral("X");
                e.regExDef = {def(QString(), QString()), def(QString(), QString()), def(QStringLiteral("p"), QString(), QStringLiteral("d"))};
            });
        row("malformed header definition", R"j({"X": {"headerRegExDef": ["a", "b", "c", "d"]}})j",
            [](CustomExport& e) { e.name = QStringLiteral("X"); });
        row("definition not an object", R"j({"X": 3})j", [](CustomExport& e) { e.name = QStringLiteral("X"); });
        row("empty object", R"j({})j", [](CustomExport&) {});
    }
    // Compares the JSON text before the objects because a mismatch there prints both sides, while
    // the equality check says only that they differ.
    void jsonReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(Mutation, expected);
        CustomExport want;
        expected(want);
        const CustomExport got(QJsonValue(QJsonDocument::fromJson(json).object()));
        QCOMPARE(QJsonDocument(got.toJson()).toJson(QJsonDocument::Compact),
                 QJsonDocument(want.toJson()).toJson(QJsonDocument::Compact));
        QVERIFY(got == want);
    }

    void nonObjectGivesDefaults()
    {
        QVERIFY(CustomExport(QJsonValue(QStringLiteral("x"))) == CustomExport());
        QVERIFY(CustomExport(QJsonValue(QJsonArray{QJsonObject()})) == CustomExport());
    }

    // One change per entry, each on its own copy, so a field missing from the comparison is named
    // by its index. A new field needs an entry here to be covered.
    void equalityComparesEveryField()
    {
        const QVector<Mutation> changes{
            [](CustomExport& e) { e.name += QLatin1Char('x'); },
            [](CustomExport& e) { e.target = 1; },
            [](CustomExport& e) { e.query += QLatin1Char(' '); },
            [](CustomExport& e) { e.processHeader = true; },
            [](CustomExport& e) { e.headerRegExDef[2] = QStringLiteral("d"); },
            [](CustomExport& e) { e.regExDef.append(def(QString(), QString())); },
            [](CustomExport& e) { e.regExDef[0][1] = QStringLiteral("${1}"); },
            [](CustomExport& e) { e.fileNameFormat += QLatin1Char('x'); },
            [](CustomExport& e) { e.fileExt = QStringLiteral("CSV"); },
            [](CustomExport& e) { e.outputDir = QStringLiteral("/x"); },
        };
        CustomExport base = meterExport();
        // One definition has to exist already, as one of the changes edits regExDef[0] in place.
        base.regExDef = {def(QStringLiteral("(a)"), QString())};
        QVERIFY(CustomExport(base) == base);
        for (int i = 0; i < changes.size(); ++i) {
            CustomExport changed = base;
            changes.at(i)(changed);
            QVERIFY2(changed != base, qPrintable(QString::number(i)));
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so the matching .moc file has to be included after
// it.
KELM_TEST_GUILESS_MAIN(TestCustomExport)
#include "tst_customexport.moc"
