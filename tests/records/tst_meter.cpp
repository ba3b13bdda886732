/*
 * Checks the Meter and MeterLibrary records: how their constructors fill them from a form number,
 * a library entry, JSON or a row of text values, how they write themselves back, and how they
 * compare and validate. The round-trip tests write a record out, read it back and require equality
 * with the original. The validation tests are table driven: a _data slot takes a small valid
 * record, changes a field or two per row and pairs it with the exact message, and the matching
 * slot runs validate() on it. The tests keep no state between them.
 */
#include "records/Meter.h"
#include "records/MeterLibrary.h"
#include "records/MeterLists.h"
#include "support/RecordRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace RecordRoundTrip;

namespace {

// A default meter plus the two things validate(true) wants beyond the defaults, a non-zero key and
// a serial number. Rows that expect an empty message build on it, so a default that stops being
// valid breaks several of them at once.
Meter keyedMeter()
{
    Meter m;
    m.recordKey = 5;
    m.meterSerial = QStringLiteral("M-1");
    return m;
}

// The key alone is enough for an entry to pass validate(true). No serial number is set here, and
// the rows that expect no error still hold.
MeterLibrary keyedEntry()
{
    MeterLibrary e;
    e.recordKey = 6;
    return e;
}

} // namespace

// QtTest calls each private slot as a test, except that a slot named like another plus _data only
// fills the table for it, and the other then runs once per row. The names must stay paired. As the
// Q_OBJECT class is declared in a .cpp file, the .moc include at the end is needed to link.
class TestMeter : public QObject
{
    Q_OBJECT

private slots:
    void lists();
    void fromForm();
    void fromLibrary();
    void forms();
    void jsonReading();
    void validation_data();
    void validation();
    void equality();
    void libraryForms();
    void libraryValidation_data();
    void libraryValidation();
};

void TestMeter::lists()
{
    // Size and position are pinned as well as content, so adding a base, or moving one ahead of
    // "SE", has to be reflected here.
    QCOMPARE(meterBaseList().size(), 9);
    QCOMPARE(meterBaseList().at(7), QStringLiteral("SE"));
    // The list holds upper case only and the lookup is case sensitive, in line with
    // validation_data, where base "s" is refused and "SE" accepted.
    QVERIFY(!meterBaseList().contains("se"));
    QCOMPARE(meterAccuracyClassList(), (QVector<double>{0.1, 0.2, 0.5, 1.0, 2.0}));
    QCOMPARE(meterVoltageList(), (QVector<double>{69, 120, 240, 277, 480, 600}));
    // Compares addresses, not contents: both accessors must hand out the same list object, so the
    // two can never differ.
    QCOMPARE(&meterBases(), &meterBaseList());
}

void TestMeter::fromForm()
{
    const Meter nine(9);
    QCOMPARE(nine.meterForm, 9);
    QCOMPARE(nine.meterBase, QStringLiteral("S"));
    QCOMPARE(nine.meterVoltage, 120.0);
    QCOMPARE(nine.meterClass, 20);
    QCOMPARE(nine.meterKh, 1.8);
    QCOMPARE(nine.meterKt, 1.8);
    QCOMPARE(nine.meterTA, 2.5);
    QCOMPARE(nine.meterAccuracyClass, 1.0);
    // Building from a form number fills in electrical values only. The key stays 0, so such a
    // meter still fails validate(true).
    QCOMPARE(nine.recordKey, qint64(0));

    // An unknown form does not fall back to the form 9 values. The numbers become 0, and
    // validate() then names the form as the problem, although Kh and Kt of 0 would be errors too:
    // the form is checked first.
    const Meter seven(7);
    QCOMPARE(seven.meterForm, 0);
    QCOMPARE(seven.meterClass, 0);
    QCOMPARE(seven.meterKh, 0.0);
    QCOMPARE(seven.meterKt, 0.0);
    QCOMPARE(seven.meterTA, 0.0);
    QCOMPARE(seven.validate(false).errorString,
             QStringLiteral("Invalid Meter entry - Invalid Meter - Unknown meter form!"));
}

void TestMeter::fromLibrary()
{
    // Every field that a meter might take over gets a value here, including some that must not be
    // taken over, so that the comparison at the end can tell the two kinds apart.
    MeterLibrary e;
    fillBase(e);
    e.meterForm = 12;
    e.meterBase = QStringLiteral("A");
    e.meterVoltage = 240;
    e.meterKh = 7.2;
    e.meterKt = 1.8;
    e.meterClass = 200;
    e.meterTA = 30;
    e.meterAccuracyClass = 0.5;
    e.multiplier = 2;
    e.meterModel = QStringLiteral("model");
    e.meterManufacturer = QStringLiteral("maker");
    e.meterCatalogNum = QStringLiteral("cat");
    e.meterUtilitySerial = QStringLiteral("u");
    e.meterComSerial = QStringLiteral("c");
    e.hasDemand = e.hasKYZ = e.isBidirectional = e.vectorialArithmatic = true;
    e.meterFunctionalityCode = QStringLiteral("F1");
    e.defaultSequence = QStringLiteral("seq");

    const Meter m(e);
    // Starts from a default meter and sets only what should carry over. The base fields,
    // meterUtilitySerial and meterComSerial are set on the entry but not here, so a constructor
    // that copied them into the meter would not match.
    Meter expected;
    expected.meterForm = 12;
    expected.meterBase = QStringLiteral("A");
    expected.meterVoltage = 240;
    expected.meterKh = 7.2;
    expected.meterKt = 1.8;
    expected.meterClass = 200;
    expected.meterTA = 30;
    expected.meterAccuracyClass = 0.5;
    expected.multiplier = 2;
    expected.meterModel = QStringLiteral("model");
    expected.meterManufacturer = QStringLiteral("maker");
    expected.meterCatalogNum = QStringLiteral("cat");
    expected.hasDemand = expected.hasKYZ = expected.isBidirectional = expected.vectorialArithmatic = true;
    expected.meterFunctionalityCode = QStringLiteral("F1");
    QCOMPARE(m, expected);
}

void TestMeter::forms()
{
    Meter m = keyedMeter();
    fillBase(m);
    m.meterSerial = trickyText();
    // The sum is 0.30000000000000004 as a double, not 0.3. It needs 17 significant digits, so
    // writing with fewer would lose the last bits and break the round trip.
    m.meterKh = 0.1 + 0.2;
    // The length is passed because the data contains a zero byte. Without it the array would end
    // there, at 8 bytes instead of 10, and the test would no longer cover binary content.
    m.meterImage = QByteArray("\x89PNG\r\n\x1a\n\x00\xff", 10);
    m.meterNotes = QStringLiteral("100% 'ok'\n\"fine\"");
    m.meterUtilitySerial = QStringLiteral("Ü-1");
    m.hasKYZ = true;
    m.meterRetired = true;
    m.modificationNum = -3;
    // The smallest 64-bit value checks that keys keep their sign and all their digits.
    m.previousKey = std::numeric_limits<qint64>::min();

    const QJsonObject json = m.toJson();
    // The JSON object and the row both carry 31 fields. A field added to only one of the two forms
    // shows up as a wrong count, even if nobody sets it in this test.
    QCOMPARE(json.size(), 31);
    QCOMPARE(json.value("meterImage"), QJsonValue(QString::fromLatin1(m.meterImage.toBase64())));
    // Keys are written as text. JSON numbers are commonly read as doubles, which hold every
    // integer exactly only up to 2^53, so large keys could change on the way.
    QCOMPARE(json.value("previousKey"), QJsonValue("-9223372036854775808"));
    QCOMPARE(throughJson(m), m);

    const KeyValues row = m.toKeyValue();
    QCOMPARE(row.size(), 31);
    QCOMPARE(row.value("meterKh"), QStringLiteral("0.30000000000000004"));
    // Booleans become "1" and "0" in a row, while JSON reading accepts real booleans only, as
    // jsonReading shows.
    QCOMPARE(row.value("hasKYZ"), QStringLiteral("1"));
    QCOMPARE(row.value("hasDemand"), QStringLiteral("0"));
    QCOMPARE(throughRow(m), m);

    Meter empty = m;
    empty.meterImage.clear();
    // QString treats null and empty as equal when comparing, so this accepts either. What matters
    // is that no image yields no text and reads back as an empty array.
    QCOMPARE(empty.toKeyValue().value("meterImage"), QString());
    QCOMPARE(empty.toJson().value("meterImage"), QJsonValue(""));
    QCOMPARE(throughRow(empty).meterImage, QByteArray());
}

void TestMeter::jsonReading()
{
    // A value of the wrong JSON type is not converted. The text "12" leaves the form at its
    // default of 9, the number 1 does not count as true, and the number 4 is no key because keys
    // are text. A fractional number is cut to its whole part, so 200.7 gives class 200.
    const Meter m(QJsonValue(QJsonObject{{"meterForm", "12"}, {"hasKYZ", 1}, {"previousKey", 4},
                                         {"meterClass", 200.7}, {"meterSerial", "S"}}));
    QCOMPARE(m.meterForm, 9);
    QVERIFY(!m.hasKYZ);
    QCOMPARE(m.previousKey, qint64(0));
    QCOMPARE(m.meterClass, 200);
    QCOMPARE(m.meterSerial, QStringLiteral("S"));

    // Missing row columns read as zero or empty, not as the form 9 defaults that JSON reading
    // falls back on. The braces matter too: with parentheses this line would declare a function.
    const Meter fromRow{KeyValues()};
    QCOMPARE(fromRow.meterForm, 0);
    QCOMPARE(fromRow.meterBase, QString());
    QCOMPARE(fromRow.multiplier, 0.0);
}

void TestMeter::validation_data()
{
    QTest::addColumn<Meter>("meter");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid Meter entry - ");

    QTest::newRow("default") << Meter() << false << "";
    QTest::newRow("default checked") << Meter() << true << prefix + "RecordKey should not be empty!";
    Meter m = keyedMeter();
    m.meterSerial.clear();
    // The serial number, like the key, is checked only when checkKey is true. The same meter
    // passes in the next row.
    QTest::newRow("no serial") << m << true << prefix + "Serial number cannot be empty!";
    QTest::newRow("no serial unchecked") << m << false << "";

    // Builds a fresh keyed meter for each row, so a change made for one row cannot leak into the
    // next.
    const auto with = [](auto change) {
        Meter x = keyedMeter();
        change(x);
        return x;
    };
    QTest::newRow("form 7") << with([](Meter& x) { x.meterForm = 7; }) << true
                            << prefix + "Invalid Meter - Unknown meter form!";
    // 265 is 256 + 9, so a check that narrowed the form to eight bits would take it for the valid
    // form 9.
    QTest::newRow("form 265") << with([](Meter& x) { x.meterForm = 265; }) << true
                              << prefix + "Invalid Meter - Unknown meter form!";
    QTest::newRow("Kh 0") << with([](Meter& x) { x.meterKh = 0; }) << true
                          << prefix + "Kh cannot be less than or equal to 0!";
    QTest::newRow("Kt negative") << with([](Meter& x) { x.meterKt = -1; }) << true
                                 << prefix + "Kt cannot be less than or equal to 0!";
    // Kh and Kt both start at 1.8, so changing one sets the ratio: 7.2 / 1.8 = 4 passes, while 1.8
    // / 7.2 = 0.25 in the next row is below 1.
    QTest::newRow("ratio 4") << with([](Meter& x) { x.meterKh = 7.2; }) << true << "";
    QTest::newRow("ratio 0.25") << with([](Meter& x) { x.meterKt = 7.2; }) << true
                                << prefix + "Kh divided by Kt cannot be less than 1";
    QTest::newRow("ratio 2.22") << with([](Meter& x) { x.meterKh = 2.0; x.meterKt = 0.9; }) << true
                                << prefix + "Kh divided by Kt value should be an integer";
    // Being close to a whole number is not enough: 1.9996 is refused, not rounded to 2.
    QTest::newRow("ratio 1.9996") << with([](Meter& x) { x.meterKh = 1.9996; x.meterKt = 1; }) << true
                                  << prefix + "Kh divided by Kt value should be an integer";
    // Just under 1 the expected message is the one about integers, whereas 0.5 and 0.25 get the
    // one about being less than 1. The two rows fix which message wins.
    QTest::newRow("ratio 0.9996") << with([](Meter& x) { x.meterKh = 0.9996; x.meterKt = 1; }) << true
                                  << prefix + "Kh divided by Kt value should be an integer";
    QTest::newRow("ratio 0.5") << with([](Meter& x) { x.meterKh = 0.5; x.meterKt = 1; }) << true
                               << prefix + "Kh divided by Kt cannot be less than 1";
    // Both fields are wrong, and only the first problem is reported, so this row pins test amps
    // being checked before the multiplier.
    QTest::newRow("test amps and multiplier 0")
        << with([](Meter& x) { x.meterTA = 0; x.multiplier = 0; }) << true
        << prefix + "Test amps cannot be less than or equal to 0!";
    QTest::newRow("base s") << with([](Meter& x) { x.meterBase = "s"; }) << true
                            << prefix + "Unsupported Meter base!";
    QTest::newRow("base SE") << with([](Meter& x) { x.meterBase = "SE"; }) << true << "";
    QTest::newRow("class 25") << with([](Meter& x) { x.meterClass = 25; }) << true
                              << prefix + "Unsupported Meter class!";
    QTest::newRow("accuracy 0.5") << with([](Meter& x) { x.meterAccuracyClass = 0.5; }) << true << "";
    // 0.3 lies between the listed 0.2 and 0.5, and 1.5 between 1.0 and 2.0. A class must equal a
    // list value; being within the range does not help. This message has no exclamation mark,
    // unlike the one for library entries.
    QTest::newRow("accuracy 0.3") << with([](Meter& x) { x.meterAccuracyClass = 0.3; }) << true
                                  << prefix + "Unsupported Meter accuracy class";
    QTest::newRow("accuracy 1.5") << with([](Meter& x) { x.meterAccuracyClass = 1.5; }) << true
                                  << prefix + "Unsupported Meter accuracy class";
    const QString codeReason = prefix + "Meter Functionality Code should only contain Alphanumeric characters";
    QTest::newRow("code") << with([](Meter& x) { x.meterFunctionalityCode = "Ab12"; }) << true << "";
    QTest::newRow("code blank") << with([](Meter& x) { x.meterFunctionalityCode = "A b"; }) << true << codeReason;
    QTest::newRow("code hyphen") << with([](Meter& x) { x.meterFunctionalityCode = "A-b"; }) << true << codeReason;
    QTest::newRow("code underscore") << with([](Meter& x) { x.meterFunctionalityCode = "A_b"; }) << true
                                     << codeReason;
    // In a regular expression, $ also matches before a final line break, so a pattern of the plain
    // ^...$ kind would let this code through.
    QTest::newRow("code line break") << with([](Meter& x) { x.meterFunctionalityCode = "Ab\n"; }) << true
                                     << codeReason;
    // Only unaccented letters count. A test based on Unicode letter classes would accept this one.
    QTest::newRow("code accented") << with([](Meter& x) { x.meterFunctionalityCode = "Ä1"; }) << true
                                   << codeReason;
    QTest::newRow("multiplier 0") << with([](Meter& x) { x.multiplier = 0; }) << true
                                  << prefix + "multiplier cannot be less than or equal to 0!";
}

void TestMeter::validation()
{
    QFETCH(Meter, meter);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = meter.validate(checkKey);
    QCOMPARE(e.errorString, message);
    // Validation failures share code 4, so the text is what tells them apart.
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestMeter::equality()
{
    Meter a = keyedMeter();
    a.meterImage = QByteArray("abc");
    Meter b = a;
    b.meterImage = QByteArray("abd");
    // Equality looks at the image as well, but isOtherMeter does not: a changed picture is still
    // the same meter. A different form, or a serial that differs only in case, makes it another
    // one.
    QVERIFY(a != b);
    QVERIFY(!a.isOtherMeter(b));
    b = a;
    b.meterSerial = QStringLiteral("m-1");
    QVERIFY(a.isOtherMeter(b));
    b = a;
    b.meterForm = 12;
    QVERIFY(a.isOtherMeter(b));
    b = a;
    b.meterTA = qQNaN();
    // NaN is unequal to itself, so a record holding one does not even equal itself. Code that
    // looks for changes through == would see one each time.
    QVERIFY(!(b == b));

    // A move leaves the base part of the source as it was.
    Meter source = keyedMeter();
    fillBase(source);
    // Only base fields of source are read after the move, because nothing can be assumed about the
    // fields that were moved out.
    const Meter moved(std::move(source));
    QCOMPARE(source.recordKey, moved.recordKey);
    QCOMPARE(source.insertedBy, moved.insertedBy);
    QCOMPARE(source.insertedDateTime, moved.insertedDateTime);
    QCOMPARE(source.dirty, moved.dirty);
}

void TestMeter::libraryForms()
{
    MeterLibrary e = keyedEntry();
    fillBase(e);
    e.meterModel = QStringLiteral("it's");
    e.meterFunctionalityCode = trickyText();
    // One third has no finite decimal form, so it comes back equal only if enough digits are
    // written.
    e.meterKt = 1.0 / 3;
    e.hasKYZ = true;
    QCOMPARE(e.toJson().size(), 24);
    QCOMPARE(e.toJsonValue(), QJsonValue(e.toJson()));
    QCOMPARE(throughJson(e), e);
    QCOMPARE(throughRow(e), e);
    QCOMPARE(MeterLibrary().toKeyValue().value("meterKh"), QStringLiteral("1.8"));
    QCOMPARE(MeterLibrary().toKeyValue().value("meterVoltage"), QStringLiteral("120"));
    QCOMPARE(e.toKeyValue().value("meterModel"), QStringLiteral("it's"));

    const MeterLibrary typed(QJsonValue(QJsonObject{{"meterForm", "12"}, {"hasKYZ", 1}}));
    QCOMPARE(typed.meterForm, 9);
    QVERIFY(!typed.hasKYZ);
    // JSON that is not an object gives a default entry, not an error.
    QCOMPARE(MeterLibrary(QJsonValue(QJsonArray())), MeterLibrary());

    // dirty takes part in the comparison, so entries that agree in everything else are still
    // unequal.
    MeterLibrary dirty = e;
    dirty.dirty = !e.dirty;
    QVERIFY(dirty != e);
}

void TestMeter::libraryValidation_data()
{
    QTest::addColumn<MeterLibrary>("entry");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid MeterLibrary entry - ");
    const auto with = [](auto change) {
        MeterLibrary x = keyedEntry();
        change(x);
        return x;
    };
    QTest::newRow("default") << MeterLibrary() << false << "";
    QTest::newRow("default checked") << MeterLibrary() << true << prefix + "RecordKey should not be empty!";
    // Form and Kh are both wrong here; the form is reported because it is checked first.
    QTest::newRow("form first") << with([](MeterLibrary& x) { x.meterForm = 7; x.meterKh = 0; }) << true
                                << prefix + "Unknown meter form!";
    // A row without a form column gives form 0, not the default 9, so even the unchecked
    // validation refuses it.
    QTest::newRow("row without form") << MeterLibrary(KeyValues{{"meterBase", "S"}}) << false
                                      << prefix + "Unknown meter form!";
    QTest::newRow("ratio 4") << with([](MeterLibrary& x) { x.meterKh = 7.2; }) << true << "";
    QTest::newRow("ratio 1.5") << with([](MeterLibrary& x) { x.meterKh = 2.7; }) << true
                               << prefix + "Kh divided by Kt value should be an integer";
    QTest::newRow("ratio below 1") << with([](MeterLibrary& x) { x.meterKh = 1.0; }) << true
                                   << prefix + "Kh divided by Kt cannot be less than 1";
    QTest::newRow("empty base") << with([](MeterLibrary& x) { x.meterBase.clear(); }) << true
                                << prefix + "Unsupported Meter base!";
    QTest::newRow("class 30") << with([](MeterLibrary& x) { x.meterClass = 30; }) << true
                              << prefix + "Unsupported Meter class!";
    // The default class is 20 and the limit includes it: 20 test amps pass, 20.5 do not. The meter
    // tests have no such limit.
    QTest::newRow("TA at class") << with([](MeterLibrary& x) { x.meterTA = 20; }) << true << "";
    QTest::newRow("TA above class") << with([](MeterLibrary& x) { x.meterTA = 20.5; }) << true
                                    << prefix + "The maximum allowable Test Amps for this meter class is 20";
    QTest::newRow("accuracy 0.3") << with([](MeterLibrary& x) { x.meterAccuracyClass = 0.3; }) << true
                                  << prefix + "Unsupported Meter accuracy class!";
    QTest::newRow("multiplier 0") << with([](MeterLibrary& x) { x.multiplier = 0; }) << true
                                  << prefix + "multiplier cannot be less than or equal to 0!";
    // A blank in the code is accepted for a library entry, though validation_data expects the same
    // kind of code to be refused for a meter.
    QTest::newRow("code not checked") << with([](MeterLibrary& x) { x.meterFunctionalityCode = "a b"; })
                                      << true << "";
}

void TestMeter::libraryValidation()
{
    QFETCH(MeterLibrary, entry);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = entry.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

KELM_TEST_GUILESS_MAIN(TestMeter)
#include "tst_meter.moc"
