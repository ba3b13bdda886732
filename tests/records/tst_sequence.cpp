/*
 * Checks how a Sequence and its nested TestSetup list are read from and written to JSON and table
 * rows, compared, classified and validated. Two builders make records that fit together, and a
 * test then changes one field to see the effect of that field alone. The validation rules live in
 * a table: validation_data fills it and validation runs once per row, comparing the error code and
 * the whole message. Rows are built from one local Sequence that is changed step by step, so a row
 * inherits what earlier steps left in it, and moving a row can change its meaning.
 */
#include "instruments/tables/Service.h"
#include "records/ItemTag.h"
#include "records/Sequence.h"
#include "StoredRow.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// A meter test also gets a tag and a waveform setup name, because a meter setup with an empty
// mtTag is rejected by its own validation. The record key follows the index, so index 2 gives key
// 102 and setups in one sequence stay distinct.
TestSetup setupOf(TestSetup::TestType type, qint64 sequenceKey, int index = 0)
{
    TestSetup s;
    s.recordKey = 100 + index;
    s.sequenceKey = sequenceKey;
    s.testIndex = index;
    s.testType = type;
    if (TestSetup::isMeterTest(type)) {
        s.mtTag = QStringLiteral("t");
        s.wfgSetupName = QStringLiteral("FL");
    }
    return s;
}

// The position in types becomes the testIndex: two types give setups with keys 100 and 101 and
// indexes 0 and 1. The 9 passed to setupOf has to stay equal to recordKey, otherwise
// validate(true) reports a sequenceKey mismatch in tests that expect another result.
Sequence sequenceOf(Sequence::SEQUENCE_DEVICE_TYPE type, const QString& service,
                    QVector<TestSetup::TestType> types)
{
    Sequence s;
    s.recordKey = 9;
    s.sequenceName = QStringLiteral("seq");
    s.deviceType = type;
    s.service = service;
    for (int i = 0; i < types.size(); ++i)
        s.setups.append(setupOf(types[i], 9, i));
    return s;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only supplies the
// rows for the slot it is named after.
class TestSequence : public QObject
{
    Q_OBJECT

private slots:
    void deviceTypeNames();
    void defaults();
    void jsonReading();
    void jsonWriting();
    void rows();
    void equality();
    void predicates();
    void validation_data();
    void validation();
    void moveLeavesNoSetups();
};

// The loop index is cast to the enum, so the order of the names pins the numeric values 0 to 6 as
// well as the texts. A type inserted in the middle would shift the ones after it and fail here.
void TestSequence::deviceTypeNames()
{
    const QStringList names{"VorelSeriesParallel", "VorelThreePhase", "Fennick", "CAT. 7281", "W7180", "Quibex", "OMBREL3"};
    QCOMPARE(sequenceDeviceTypeNames().values(), names);
    QCOMPARE(allSequenceDeviceTypes(), (QVector<int>{0, 1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < names.size(); ++i) {
        const auto t = static_cast<Sequence::SEQUENCE_DEVICE_TYPE>(i);
        QCOMPARE(sequenceDeviceTypeToDbText(t), names[i]);
        QCOMPARE(sequenceDeviceTypeToJson(t), QJsonValue(names[i]));
        // Starting from the last enum value exposes a reader that stores nothing for any of the
        // six names before it.
        Sequence::SEQUENCE_DEVICE_TYPE back = Sequence::Ombrel3;
        sequenceDeviceTypeFromDbText(names[i], back);
        QCOMPARE(int(back), i);
    }
    // Values on either side of the range 0 to 6 give an empty text instead of a neighbour's name.
    QCOMPARE(sequenceDeviceTypeToDbText(static_cast<Sequence::SEQUENCE_DEVICE_TYPE>(7)), QString());
    QCOMPARE(sequenceDeviceTypeToJson(static_cast<Sequence::SEQUENCE_DEVICE_TYPE>(-1)), QJsonValue(""));

    // A JSON number is ignored and the target keeps its value, so 3 leaves Quibex in place. A text
    // is always acted on: "cat. 7281" differs from the real name only in case, matches nothing and
    // stores VorelSeriesParallel.
    Sequence::SEQUENCE_DEVICE_TYPE t = Sequence::Quibex;
    sequenceDeviceTypeFromJson(QJsonValue(3), t);
    QCOMPARE(t, Sequence::Quibex);
    sequenceDeviceTypeFromJson(QJsonValue("cat. 7281"), t);
    QCOMPARE(t, Sequence::VorelSeriesParallel);
    // The step before left t at the fallback value, so it is moved away again; otherwise the next
    // check would pass even if a null text were ignored.
    t = Sequence::Quibex;
    sequenceDeviceTypeFromDbText(QString(), t);
    QCOMPARE(t, Sequence::VorelSeriesParallel);

    // The tagged item kinds share four of these names.
    QCOMPARE(itemTypeToDbText(ItemTag::CAT7281), sequenceDeviceTypeToDbText(Sequence::Cat7281));
    QCOMPARE(itemTypeToDbText(ItemTag::W7180), sequenceDeviceTypeToDbText(Sequence::W7180));
    QCOMPARE(itemTypeToDbText(ItemTag::VorelThreePhase), sequenceDeviceTypeToDbText(Sequence::VorelThreePhase));
    QCOMPARE(itemTypeToDbText(ItemTag::VorelSeriesParallel),
             sequenceDeviceTypeToDbText(Sequence::VorelSeriesParallel));
}

// A default sequence is not valid. Its name and its setups are both empty, and the name error is
// the one reported, so the name is checked before the number of setups.
void TestSequence::defaults()
{
    const Sequence s;
    QCOMPARE(s.deviceType, Sequence::Cat7281);
    QCOMPARE(s.service, QStringLiteral("Universal"));
    QCOMPARE(s.tolerance, -1.0);
    QCOMPARE(s.iterations, 1);
    QVERIFY(s.setups.isEmpty());
    QCOMPARE(s.validate(false), ErrorCodeString(4, "Invalid Sequence entry - sequenceName should not be empty!"));
    QCOMPARE(s.getTableName(), QStringLiteral("Sequence"));
}

void TestSequence::jsonReading()
{
    // An unknown name replaces the default with VorelSeriesParallel, while a value of the wrong
    // JSON kind is passed over and the default Cat7281 stays.
    QCOMPARE(Sequence(QJsonObject{{"deviceType", "Foo"}}).deviceType, Sequence::VorelSeriesParallel);
    QCOMPARE(Sequence(QJsonObject{{"deviceType", 3}}).deviceType, Sequence::Cat7281);
    QCOMPARE(Sequence(QJsonObject{{"sequenceName", "x"}}).tolerance, -1.0);
    // Fractions are cut off, not rounded: 2.9 becomes 2. The text "1" is not converted to a
    // number, so tolerance stays at -1.
    QCOMPARE(Sequence(QJsonObject{{"iterations", 2.9}}).iterations, 2);
    QCOMPARE(Sequence(QJsonObject{{"tolerance", "1"}}).tolerance, -1.0);
    QVERIFY(Sequence(QJsonObject{{"setups", "x"}}).setups.isEmpty());
    QVERIFY(Sequence(QJsonValue(QJsonArray{})) == Sequence());

    QJsonArray setups;
    // The setups go in as 2, 0, 1 and are expected back in testIndex order. The extra element also
    // ends up with index 0; the MeterDrive setup with that index stood earlier in the array and is
    // expected to stay first.
    for (int index : {2, 0, 1})
        setups.append(setupOf(TestSetup::MeterDrive, 9, index).toJson());
    setups.append(QJsonValue(5)); // any element becomes a setup, here a default one
    const Sequence s(QJsonObject{{"setups", setups}});
    QCOMPARE(s.setups.size(), 4);
    QCOMPARE(s.setups[0].testIndex, 0);
    QCOMPARE(s.setups[0].testType, TestSetup::MeterDrive);
    QCOMPARE(s.setups[1].testIndex, 0);
    QCOMPARE(s.setups[2].testIndex, 1);
    QCOMPARE(s.setups[3].testIndex, 2);
    // Writing follows the sorted list, so index 2 is now the last of the four elements.
    const QJsonArray written = s.toJson().value("setups").toArray();
    QCOMPARE(written.at(3).toObject().value("testIndex"), QJsonValue(2));
}

// The whole object is compared, so a field added to, dropped from or renamed in toJson fails here.
// Keys are written as text because a JSON number is commonly held as a double, which cannot hold
// every 64-bit integer. Empty texts are written as "" and not left out.
void TestSequence::jsonWriting()
{
    Sequence s = sequenceOf(Sequence::VorelThreePhase, QStringLiteral("4-Wire, Wye"), {TestSetup::MeterAccuracy});
    s.insertedBy = QStringLiteral("me");
    s.insertedDateTime = QDateTime(QDate(2020, 2, 29), QTime(23, 0), Qt::UTC);
    s.tolerance = 0.25;
    s.iterations = 3;
    s.testReason = QStringLiteral("audit");
    const QJsonObject expected{{"recordKey", "9"},
                               {"insertedBy", "me"},
                               {"insertedDateTime", "2020-02-29 23:00:00.000"},
                               {"dirty", false},
                               {"sequenceName", "seq"},
                               {"deviceType", "VorelThreePhase"},
                               {"service", "4-Wire, Wye"},
                               {"tolerance", 0.25},
                               {"iterations", 3},
                               {"sequenceReason", ""},
                               {"testReason", "audit"},
                               {"preTestNotes", ""},
                               {"setups", QJsonArray{s.setups[0].toJson()}}};
    QCOMPARE(s.toJson(), expected);
    QVERIFY(Sequence(QJsonValue(expected)) == s);
    // 12 lies outside the enum, and both writers turn it into an empty text.
    s.deviceType = static_cast<Sequence::SEQUENCE_DEVICE_TYPE>(12);
    QCOMPARE(s.toJson().value("deviceType"), QJsonValue(""));
    QCOMPARE(s.toKeyValue().value("deviceType"), QString());
}

// The setups are not a column of the sequence row, so a sequence read from a row comes back
// without them, and they must be put back before it can equal the original.
void TestSequence::rows()
{
    Sequence s = sequenceOf(Sequence::Quibex, QStringLiteral("Universal"), {TestSetup::MeterAccuracy});
    s.sequenceName = QStringLiteral("O'Neil");
    // This sum is not the same double as 0.3 and needs 17 significant digits as text. A shorter
    // text would read back as another number and break the equality below.
    s.tolerance = 0.1 + 0.2;
    s.preTestNotes = QStringLiteral("line 1\nline 2");
    const QStringList columns = Sequence::fields().columns();
    QCOMPARE(columns, (QStringList{"sequenceName", "deviceType", "service", "tolerance", "iterations",
                                   "sequenceReason", "testReason", "preTestNotes"}));
    const KeyValues row = s.toKeyValue();
    QCOMPARE(row.value("sequenceName"), QStringLiteral("O'Neil"));
    QCOMPARE(row.value("deviceType"), QStringLiteral("Quibex"));
    QCOMPARE(row.value("tolerance"), QStringLiteral("0.30000000000000004"));
    QVERIFY(!row.contains("setups"));
    Sequence back(storedRow(s));
    QVERIFY(back.setups.isEmpty());
    back.setups = s.setups;
    QVERIFY(back == s);

    // An empty row does not keep the constructor's defaults as an empty JSON object does:
    // tolerance becomes 0 instead of -1, iterations 0 instead of 1, and the service is empty
    // instead of "Universal".
    const Sequence empty{KeyValues()};
    QCOMPARE(empty.tolerance, 0.0);
    QCOMPARE(empty.iterations, 0);
    QCOMPARE(empty.deviceType, Sequence::VorelSeriesParallel);
    QVERIFY(empty.service.isEmpty());
}

// Setups are compared in order and by content, so a swap, a changed field inside one setup or a
// missing last setup each make two sequences differ.
void TestSequence::equality()
{
    const Sequence a = sequenceOf(Sequence::Cat7281, "Universal", {TestSetup::CtRatio, TestSetup::VtVerification});
    Sequence b = a;
    QVERIFY(a == b);
    std::swap(b.setups[0], b.setups[1]);
    QVERIFY(a != b);
    b = a;
    b.setups[1].phase = 1;
    QVERIFY(a != b);
    b = a;
    b.setups.removeLast();
    QVERIFY(a != b);
    b = a;
    // NaN never equals itself, so a sequence holding one is unequal even to itself.
    b.tolerance = qQNaN();
    QVERIFY(!(b == b));
}

void TestSequence::predicates()
{
    // With no setups at all, a VorelSeriesParallel sequence still counts as drive only, but not as
    // VT verification only.
    Sequence s = sequenceOf(Sequence::VorelSeriesParallel, "Universal", {});
    QVERIFY(s.isDriveOnly());
    QVERIFY(!s.isVtVerificationOnly());
    s.setups = {setupOf(TestSetup::MeterDrive, 9), setupOf(TestSetup::MeterDrive, 9, 1)};
    QVERIFY(s.isDriveOnly());
    // The same two drive setups stop counting once the device is Quibex, so the answer depends on
    // the device type and not just on the tests.
    s.deviceType = Sequence::Quibex;
    QVERIFY(!s.isDriveOnly());
    s.deviceType = Sequence::VorelThreePhase;
    s.setups.append(setupOf(TestSetup::MeterAccuracy, 9, 2));
    QVERIFY(!s.isDriveOnly());

    // One VT verification among the setups is enough for the "has" check, while the "only" check
    // needs every setup to be one. Adding a CT ratio test therefore changes just the second
    // answer.
    Sequence v = sequenceOf(Sequence::Cat7281, "Universal", {TestSetup::VtVerification, TestSetup::VtVerification});
    QVERIFY(v.hasVtVerificationTest());
    QVERIFY(v.isVtVerificationOnly());
    v.setups.append(setupOf(TestSetup::CtRatio, 9, 2));
    QVERIFY(v.hasVtVerificationTest());
    QVERIFY(!v.isVtVerificationOnly());
}

// An empty message stands for a valid sequence. Streaming s into a row copies it, so later changes
// do not reach rows already added, but they do carry over into the rows that follow.
void TestSequence::validation_data()
{
    QTest::addColumn<Sequence>("sequence");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");

    const QString p = QStringLiteral("Invalid Sequence entry - ");
    using T = TestSetup;
    Sequence s = sequenceOf(Sequence::VorelSeriesParallel, "SP 4-Wire, Wye", {T::MeterAccuracy});
    QTest::newRow("SP valid") << s << true << "";
    s.recordKey = 0;
    QTest::newRow("key") << s << true << p + "RecordKey should not be empty!";
    s.recordKey = 9;
    // A service that exists but belongs to another kind of device gives "Invalid service", while a
    // text that is no service at all gives the "should not be empty" message, even though it is
    // not empty.
    s.service = QStringLiteral("4-Wire, Wye");
    QTest::newRow("SP standard service") << s << false << p + "Invalid service";
    s.service = QStringLiteral("Universal");
    QTest::newRow("SP universal") << s << false << "";
    s.service = QStringLiteral("nothing");
    QTest::newRow("SP unknown service") << s << false << p + "service should not be empty!";
    s = sequenceOf(Sequence::VorelThreePhase, "SP 4-Wire, Wye", {T::MeterAccuracy});
    QTest::newRow("3P SP service") << s << false << p + "Invalid service";
    s = sequenceOf(static_cast<Sequence::SEQUENCE_DEVICE_TYPE>(7), "Universal", {T::MeterAccuracy});
    QTest::newRow("bad device type") << s << false << p + "Unsupported deviceType!";

    // The service is compared with its case, so "ac" fails. The tolerance of -5 passes for this
    // device, though the same value is rejected for Quibex further down.
    s = sequenceOf(Sequence::W7180, "ac", {T::EvseGfci});
    QTest::newRow("W7180 lower case") << s << false << p + "service value should be AC,DC for W7180 device!";
    s.service = QStringLiteral("DC");
    s.tolerance = -5;
    QTest::newRow("W7180 any tolerance") << s << false << "";
    // The service is still DC from the step above, which is what makes the diode test fail. This
    // message carries no "Invalid Sequence entry" prefix.
    s.setups = {setupOf(T::EvseDiode, 9)};
    QTest::newRow("W7180 diode DC") << s << false << "NL, SL & Diode are not allowed in DC mode";
    s.setups = {setupOf(T::MeterAccuracy, 9)};
    QTest::newRow("W7180 meter test") << s << false << p + "Invalid test for W7180 device!";

    s = sequenceOf(Sequence::Quibex, "4-Wire, Wye", {T::MeterAccuracy});
    s.tolerance = -5;
    QTest::newRow("Quibex tolerance") << s << false << p + "tolerance should greater than 0 or equal to -1!";
    s.tolerance = 0;
    QTest::newRow("Quibex tolerance 0") << s << false << "";
    s.tolerance = -1;
    s.iterations = 0;
    QTest::newRow("iterations before tolerance") << s << false << p + "iterations should be at least 1!";
    s.iterations = 1;
    s.setups = {setupOf(T::CtRatio, 9)};
    QTest::newRow("Quibex CT test") << s << false << p + "Vorel device test should only be a Meter test!";
    s.setups = {setupOf(T::MeterAccuracy, 9)};
    // The error comes from the setup, which is checked against the service of its sequence: FL
    // passed with "4-Wire, Wye", but BFL does not fit "3-Wire, 1 Ph".
    s.setups[0].wfgSetupName = QStringLiteral("BFL");
    s.service = QStringLiteral("3-Wire, 1 Ph");
    QTest::newRow("Quibex load not in service") << s << false
        << "Invalid TestSetup entry - Waveform setup name is invalid: BFL against its service!";

    // An empty service, a tolerance of -7 and an EVSE test all pass for Fennick. The need for at
    // least one setup still holds, unless the sequence is marked dirty.
    s = sequenceOf(Sequence::Fennick, "", {T::EvseDiode});
    s.tolerance = -7;
    QTest::newRow("Fennick anything") << s << false << "";
    s.setups.clear();
    QTest::newRow("no setups") << s << false << p + "There should be at least 1 test setup!";
    s.dirty = true;
    QTest::newRow("dirty without setups") << s << false << "";

    s = sequenceOf(Sequence::Cat7281, "4-Wire, Wye",
                   {T::MeterAccuracy, T::CtRatio, T::VtVerification, T::SiteScanPlus});
    QTest::newRow("CAT mixed") << s << true << "";
    // Key 8 against the sequence's 9 counts only when keys are checked; the same sequence passes
    // with checkKey false.
    s.setups[1].sequenceKey = 8;
    QTest::newRow("setup key differs") << s << true
        << p + "testSetup.sequenceKey should be equal to that of Sequence key!";
    QTest::newRow("setup key differs unchecked") << s << false << "";
    s.setups[1].sequenceKey = 9;
    s.setups.append(setupOf(T::EvsePub14, 9, 4));
    QTest::newRow("CAT EVSE test") << s << false
        << p + "Cat. 7281 device test should either be a Meter, CT, VT or Site Scan test!";
    // A meter test is allowed on this device, so replacing the EVSE setup gets past the device
    // rule and lets the setup's own error through, with the TestSetup prefix.
    s.setups.last() = setupOf(T::MeterAccuracy, 9, 4);
    s.setups.last().mtTag.clear();
    QTest::newRow("setup's own error") << s << false << "Invalid TestSetup entry - mtTag should not be empty!";

    s = sequenceOf(Sequence::Ombrel3, "", {T::Ombrel3RatioAndBurden});
    s.setups[0].xfrmTargetBurden = QStringLiteral("B-1");
    QTest::newRow("Ombrel3 ratio") << s << false << "";
    s.setups = {setupOf(T::CtRatio, 9)};
    QTest::newRow("Ombrel3 CT ratio") << s << false << p + "OMBREL3 device test should only be a CT test!";
}

// Every failure in the table uses code 4, so rows hold just the message, and an empty one is
// compared with a default ErrorCodeString.
void TestSequence::validation()
{
    QFETCH(Sequence, sequence);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    QCOMPARE(sequence.validate(checkKey), message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

void TestSequence::moveLeavesNoSetups()
{
    Sequence a = sequenceOf(Sequence::Cat7281, "Universal", {TestSetup::CtRatio});
    Sequence b;
    // b starts without setups, so a ends up empty whether the move swaps the two lists or clears
    // the source. The key is a plain integer, which a move merely copies, so it stays 9 in a.
    b = std::move(a);
    QCOMPARE(b.setups.size(), 1);
    QVERIFY(a.setups.isEmpty()); // NOLINT(bugprone-use-after-move)
    QCOMPARE(a.recordKey, qint64(9));
}

// The test class is declared in a .cpp file, so the meta-object code that moc generates for it has
// to be included after the class.
KELM_TEST_GUILESS_MAIN(TestSequence)
#include "tst_sequence.moc"
