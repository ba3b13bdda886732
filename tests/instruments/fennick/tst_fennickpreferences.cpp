/*
 * Checks how FennickPreferences is read from JSON, written, validated and compared. Input comes in
 * two forms told apart by rev: with it, the three type choices are texts, and without it they are
 * numbers and fewer keys are read. Reading itself reports no error: an unusable value ends as a
 * default, as -1 or as a blank, and validate() then names the first bad field it finds. Writing
 * uses the current form even for an object read from the older one.
 */
#include "instruments/fennick/FennickPreferences.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QtTest>

class TestFennickPreferences : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void goldenRoundTrip();
    void olderForm();
    void olderFormReadsOnlyItsKeys();
    void olderFormNumbers_data();
    void olderFormNumbers();
    void enumTexts_data();
    void enumTexts();
    void currentFormTypes();
    void validation_data();
    void validation();
    void equalityIgnoresInsertion();
};

namespace {

// Apart from rev, each value differs from its default, so a key that was skipped on reading would
// come back changed.
const QByteArray kGolden = R"({
    "rev": "2.0.0r",
    "avrType": "percentRatio",
    "rType": "percentError",
    "mType": "milliRads",
    "enableAutoRundown": false,
    "enableAutoPrint": false,
    "enableHttpServer": true,
    "showTcf": true,
    "useTightTolerance": true,
    "holdAndMeasureSeconds": 7,
    "userName": "JLEE",
    "sysName": "FNK-LAB-2",
    "calDueNotifyDays": 14,
    "moduleSerial": "OMBREL-C2X-00042",
    "refXfrmSerial": "RX-7781",
    "insertedBy": "jlee",
    "insertedDateTime": "2023-03-04 05:06:07.089"
})";

} // namespace

void TestFennickPreferences::defaults()
{
    const FennickPreferences p;
    // Comparing the complete object also catches a key that is added or dropped.
    QCOMPARE(p.toJson(), (QJsonObject{{"rev", "2.0.0r"},
                                      {"avrType", "absoluteValues"},
                                      {"rType", "rcf"},
                                      {"mType", "degrees"},
                                      {"enableAutoRundown", true},
                                      {"enableAutoPrint", true},
                                      {"enableHttpServer", false},
                                      {"showTcf", false},
                                      {"useTightTolerance", false},
                                      {"holdAndMeasureSeconds", 3},
                                      {"userName", "ORVANE"},
                                      {"sysName", "FENNICK"},
                                      {"calDueNotifyDays", 30},
                                      {"moduleSerial", ""},
                                      {"refXfrmSerial", ""},
                                      {"insertedBy", ""},
                                      {"insertedDateTime", ""}}));
    QCOMPARE(p.validate(), ErrorCodeString());
    // An array has no keys to read, so it leaves the defaults and is not an error.
    QCOMPARE(FennickPreferences(QJsonValue(QJsonArray())), p);
}

void TestFennickPreferences::goldenRoundTrip()
{
    const QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    const FennickPreferences p(object);
    QCOMPARE(p.avrType, int(FennickPreferences::percentRatio));
    QCOMPARE(p.mType, int(FennickPreferences::milliRads));
    QCOMPARE(p.holdAndMeasureSeconds, 7);
    // The text names no zone and must be taken as UTC, so 05:06:07.089 stays the same moment
    // wherever the test runs.
    QCOMPARE(p.insertedDateTime.toUTC(),
             QDateTime(QDate(2023, 3, 4), QTime(5, 6, 7, 89), Qt::UTC));
    QCOMPARE(p.toJson(), object);
    QCOMPARE(p.validate().errorCode, 0);
}

void TestFennickPreferences::olderForm()
{
    const FennickPreferences p(QJsonObject{{"avrType", 1}, {"rType", 2}, {"mType", 2},
                                           {"holdAndMeasureSeconds", 5}});
    QCOMPARE(p.rev, Version(2, 0, 0, 'r'));
    QCOMPARE(p.avrType, 1);
    // 2 is out of range for rType and becomes -1, while the same 2 is a valid mType, minutes.
    QCOMPARE(p.rType, -1);
    QCOMPARE(p.mType, 2);
    QCOMPARE(p.holdAndMeasureSeconds, 5);
    const QJsonObject written = p.toJson();
    QCOMPARE(written.value("avrType"), QJsonValue("percentRatio"));
    // This exact spelling is part of the written format, and enumTexts() reads it back as -1.
    QCOMPARE(written.value("rType"), QJsonValue("rsultTypeUnknown"));
    QCOMPARE(written.value("mType"), QJsonValue("minutes"));
    QCOMPARE(p.validate(), ErrorCodeString(4, "rType is invalid"));

    // Setting only these four fields on a default object shows that the older form left the other
    // compared ones at their defaults.
    FennickPreferences expected;
    expected.avrType = 1;
    expected.rType = -1;
    expected.mType = 2;
    expected.holdAndMeasureSeconds = 5;
    QCOMPARE(p, expected);
}

// With no rev the older form applies. Of these keys only enableAutoRundown takes effect: showTcf
// and userName are not read in this form, so they keep false and ORVANE.
void TestFennickPreferences::olderFormReadsOnlyItsKeys()
{
    const FennickPreferences p(QJsonObject{{"showTcf", true},
                                           {"enableAutoRundown", false},
                                           {"userName", "X"},
                                           {"avrType", "percentRatio"}});
    QVERIFY(!p.showTcf);
    QVERIFY(!p.enableAutoRundown);
    QCOMPARE(p.userName, QStringLiteral("ORVANE"));
    QCOMPARE(p.avrType, 0); // a text counts as 0 in the older form
}

void TestFennickPreferences::olderFormNumbers_data()
{
    QTest::addColumn<QJsonValue>("number");
    QTest::addColumn<int>("avr");
    QTest::addColumn<int>("phase");
    // Undefined stands for an absent key; olderFormNumbers() then leaves both keys out.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0 << 0;
    QTest::newRow("one") << QJsonValue(1) << 1 << 1;
    // The upper limits differ: 2 is past the end for avrType but still valid for mType.
    QTest::newRow("two") << QJsonValue(2) << -1 << 2;
    QTest::newRow("three") << QJsonValue(3) << -1 << -1;
    QTest::newRow("negative") << QJsonValue(-1) << -1 << -1;
    // A number that is not whole counts as 0, like a text or a missing key, and is neither rounded
    // nor turned into -1. QJsonValue::toInt() behaves the same way. Such input therefore ends as a
    // valid choice that validate() can't notice.
    QTest::newRow("not whole") << QJsonValue(1.5) << 0 << 0;
    QTest::newRow("text") << QJsonValue("1") << 0 << 0;
}

void TestFennickPreferences::olderFormNumbers()
{
    QFETCH(QJsonValue, number);
    QFETCH(int, avr);
    QFETCH(int, phase);
    // There is deliberately no rev here, since adding one would switch the reader to the text
    // form.
    QJsonObject object{{"holdAndMeasureSeconds", 2}};
    if (!number.isUndefined()) {
        object.insert("avrType", number);
        object.insert("mType", number);
    }
    const FennickPreferences p(object);
    QCOMPARE(p.avrType, avr);
    QCOMPARE(p.mType, phase);
}

void TestFennickPreferences::enumTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("written");
    // Letter case counts. A text that is not recognised is not kept: it becomes -1 and is written
    // as the unknown text of its key.
    QTest::newRow("capital P") << "avrType" << "PercentRatio" << -1 << "absoluteVsRatioUnknown";
    QTest::newRow("absoluteValues") << "avrType" << "absoluteValues" << 0 << "absoluteValues";
    QTest::newRow("percentError") << "rType" << "percentError" << 1 << "percentError";
    QTest::newRow("rType unknown") << "rType" << "rsultTypeUnknown" << -1 << "rsultTypeUnknown";
    QTest::newRow("minutes") << "mType" << "minutes" << 2 << "minutes";
    QTest::newRow("radians") << "mType" << "radians" << -1 << "phaseTypeUnknown";
}

void TestFennickPreferences::enumTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, written);
    const FennickPreferences p(QJsonObject{{"rev", "2.0.0r"}, {key, text}});
    const QJsonObject out = p.toJson();
    QCOMPARE(out.value(key).toString(), written);
    // A key other than avrType and rType is compared with mType, so a row for a further key needs
    // its own branch here.
    const int got = key == "avrType" ? p.avrType : key == "rType" ? p.rType : p.mType;
    QCOMPARE(got, value);

    // These functions use the amps themselves as numbers, 1 and 5, so 2 is unknown. In the other
    // direction an unknown text gives -1.
    QCOMPARE(FennickPreferences::referenceAmpsToText(1), QStringLiteral("OneAmp"));
    QCOMPARE(FennickPreferences::referenceAmpsToText(5), QStringLiteral("FiveAmps"));
    QCOMPARE(FennickPreferences::referenceAmpsToText(2), QStringLiteral("ReferenceAmpsUnknown"));
    QCOMPARE(FennickPreferences::referenceAmpsFromText("FiveAmps"), 5);
    QCOMPARE(FennickPreferences::referenceAmpsFromText("fiveAmps"), -1);
    QCOMPARE(FennickPreferences::resultTypeToText(7), QStringLiteral("rsultTypeUnknown"));
}

// In the current form a value of the wrong JSON type leaves the default: the text 10 leaves
// calDueNotifyDays at 30, and the number 1 leaves avrType at 0 although the older form would
// accept it.
void TestFennickPreferences::currentFormTypes()
{
    const FennickPreferences p(QJsonObject{{"rev", "2.0.0r"},
                                           {"avrType", 1},
                                           {"showTcf", 1},
                                           {"holdAndMeasureSeconds", 4.9},
                                           {"calDueNotifyDays", "10"},
                                           {"userName", 5},
                                           {"insertedDateTime", "2023-03-04T05:06:07"}});
    QCOMPARE(p.avrType, 0);
    QVERIFY(!p.showTcf);
    // The fraction is cut off, so 4.9 becomes 4. The older form's choices treat a fraction
    // differently and turn 1.5 into 0.
    QCOMPARE(p.holdAndMeasureSeconds, 4);
    QCOMPARE(p.calDueNotifyDays, 30);
    QCOMPARE(p.userName, QStringLiteral("ORVANE"));
    // The date must be written as in the golden text, with a space and milliseconds. The form with
    // a T gives an invalid date.
    QVERIFY(!p.insertedDateTime.isValid());

    // A rev that is present but not a text gives a blank version, not the default 2.0.0r, so
    // validate() can refuse it.
    QCOMPARE(FennickPreferences(QJsonObject{{"rev", 2}}).rev, Version());
}

void TestFennickPreferences::validation_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QString>("message");
    const QJsonObject ok{{"rev", "2.0.0r"}};
    // Builds a row from the smallest valid object. insert() replaces an existing key, which lets a
    // row override rev too.
    auto with = [&ok](std::initializer_list<QPair<QString, QJsonValue>> changes) {
        QJsonObject o = ok;
        for (const auto& c : changes)
            o.insert(c.first, c.second);
        return o;
    };
    QTest::newRow("sound") << ok << "";
    // Rows with several bad values fix the order of the checks: rev, avrType, rType, mType, then
    // the seconds. Only the first one is reported.
    QTest::newRow("rev first") << with({{"rev", "1.0.0r"}, {"avrType", "x"}, {"holdAndMeasureSeconds", 0}})
                               << "Rev is invalid";
    // The letter belongs to the version: 2.0.0A is refused although its numbers match.
    QTest::newRow("rev letter") << with({{"rev", "2.0.0A"}}) << "Rev is invalid";
    QTest::newRow("rev number") << with({{"rev", 2}}) << "Rev is invalid";
    QTest::newRow("avrType before rType") << with({{"avrType", "x"}, {"rType", "x"}}) << "avrType is invalid";
    QTest::newRow("rType before mType") << with({{"rType", "x"}, {"mType", "x"}}) << "rType is invalid";
    QTest::newRow("mType before seconds") << with({{"mType", "x"}, {"holdAndMeasureSeconds", 0}})
                                          << "mType is invalid";
    QTest::newRow("seconds 0") << with({{"holdAndMeasureSeconds", 0}})
                               << "holdAndMeasureSeconds must be 1-9 seconds";
    QTest::newRow("seconds 10") << with({{"holdAndMeasureSeconds", 10}})
                                << "holdAndMeasureSeconds must be 1-9 seconds";
    // Both ends of the range are allowed, so 1 and 9 pass where 0 and 10 fail.
    QTest::newRow("seconds 1") << with({{"holdAndMeasureSeconds", 1}}) << "";
    QTest::newRow("seconds 9") << with({{"holdAndMeasureSeconds", 9}}) << "";
}

void TestFennickPreferences::validation()
{
    QFETCH(QJsonObject, object);
    QFETCH(QString, message);
    const ErrorCodeString result = FennickPreferences(object).validate();
    // An empty message stands for a row that must validate without error. The others expect code 4
    // with their text.
    QCOMPARE(result, message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

// Who inserted a record and when is left out of the comparison, so the same settings saved twice
// count as equal. Equal objects can therefore still write different JSON, and a test of these two
// fields has to look at them directly.
void TestFennickPreferences::equalityIgnoresInsertion()
{
    FennickPreferences a;
    FennickPreferences b;
    b.insertedBy = "someone";
    b.insertedDateTime = QDateTime::currentDateTime();
    QCOMPARE(a, b);
    b.refXfrmSerial = "R1";
    QVERIFY(a != b);
}

KELM_TEST_GUILESS_MAIN(TestFennickPreferences)
#include "tst_fennickpreferences.moc"
