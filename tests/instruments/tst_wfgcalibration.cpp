/*
 * Checks how a waveform generator calibration document is read from JSON, written back, validated
 * and compared. Reading never fails: a missing or wrongly typed field falls back to a default on
 * its own, and the remaining fields are still read. Judging the values is left to validate(),
 * which has to be called separately and returns the first problem as a code and a message. Most
 * tests start from the valid document kGolden or from a few hand-made channels, and change one
 * thing at a time.
 */
#include "instruments/types/WfgCalibration_1_0_0.h"
#include "support/TestMain.h"

#include <QtTest>

using Chan = WfgCalibration_1_0_0::WfgChanCalibration;

class TestWfgCalibration : public QObject
{
    Q_OBJECT

private slots:
    void goldenRoundTrip();
    void emptyObject();
    void revisionNotTested();
    void calibratedForms_data();
    void calibratedForms();
    void channelReading();
    void wrongTypes();
    void validate_data();
    void validate();
    void equality();
};

namespace {
// A valid document with each key present. The third channel has type 3 and refers by index to the
// second, which is of type 2, the current type. The numbers are exact in binary, so they survive
// the round trip unchanged.
const QByteArray kGolden = R"({
    "rev": "1.0.0r",
    "board": "WFG-3",
    "model": "RMP-6531",
    "serial": "12345-67-8901",
    "chan": [
        {"type": 1, "engUnits": 120.5, "phaseCorrection": -0.25, "priCurrentChan": 0},
        {"type": 2, "engUnits": 10, "phaseCorrection": 0.125, "priCurrentChan": 0},
        {"type": 3, "engUnits": 0.5, "phaseCorrection": 0, "priCurrentChan": 1}
    ],
    "calDateTime": "2024-03-10 07:30:15.250",
    "calibrated": true
})";

// Builds a channel that passes the engUnits check unless told otherwise, so a test row names only
// what matters to it. phaseCorrection stays at its default.
Chan channel(int type, double engUnits = 1.0, int priCurrentChan = 0)
{
    Chan c;
    c.type = type;
    c.engUnits = engUnits;
    c.priCurrentChan = priCurrentChan;
    return c;
}
} // namespace

void TestWfgCalibration::goldenRoundTrip()
{
    const QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    const WfgCalibration_1_0_0 cal(object);
    QCOMPARE(cal.rev, Version(1, 0, 0, 'r'));
    QCOMPARE(cal.board, QStringLiteral("WFG-3"));
    QCOMPARE(cal.model, QStringLiteral("RMP-6531"));
    QCOMPARE(cal.serial, QStringLiteral("12345-67-8901"));
    QCOMPARE(cal.chan.size(), 3);
    QCOMPARE(cal.chan[0].engUnits, 120.5);
    QCOMPARE(cal.chan[0].phaseCorrection, -0.25);
    QCOMPARE(cal.chan[2].type, 3);
    QCOMPARE(cal.chan[2].priCurrentChan, 1);
    QVERIFY(cal.calibrated);
    // Read as UTC, held in local time.
    QCOMPARE(cal.calDateTime.timeSpec(), Qt::LocalTime);
    // The text carries no zone mark but means UTC. On a machine two hours ahead the member holds
    // 09:30:15.250, and toUTC() brings back 07:30:15.250.
    QCOMPARE(cal.calDateTime.toUTC(), QDateTime(QDate(2024, 3, 10), QTime(7, 30, 15, 250), Qt::UTC));
    QCOMPARE(cal.validate().errorCode, 0);

    // Holds only if the time is converted back to UTC with its milliseconds on writing, and if no
    // key is added or lost.
    QCOMPARE(cal.toJson(), object);
    QCOMPARE(cal.toJsonValue(), QJsonValue(object));
    QCOMPARE(WfgCalibration_1_0_0(cal.toJsonValue()), cal);
}

void TestWfgCalibration::emptyObject()
{
    // Braces are needed: with parentheses this line would declare a function instead of an object.
    const WfgCalibration_1_0_0 cal{QJsonValue(QJsonObject())};
    QCOMPARE(cal, WfgCalibration_1_0_0());
    QCOMPARE(cal.validate(), ErrorCodeString());
    // A missing date is written as an empty string, so the key is always there. The default
    // revision is 1.0.0r, not the 0.0.0A of a plain Version.
    QCOMPARE(cal.toJson(), (QJsonObject{{"rev", "1.0.0r"},
                                        {"board", ""},
                                        {"model", ""},
                                        {"serial", ""},
                                        {"chan", QJsonArray()},
                                        {"calDateTime", ""},
                                        {"calibrated", false}}));
    // engUnits defaults to 1.0 because validate() refuses 0.
    QCOMPARE(Chan().toJson(), (QJsonObject{{"type", 0}, {"engUnits", 1.0}, {"phaseCorrection", 0.0},
                                           {"priCurrentChan", 0}}));

    // A value that is not an object is read like an empty one, without an error.
    QCOMPARE(WfgCalibration_1_0_0(QJsonValue(QJsonArray{1})), WfgCalibration_1_0_0());
    QCOMPARE(WfgCalibration_1_0_0(QJsonValue("1.0.0r")), WfgCalibration_1_0_0());
}

void TestWfgCalibration::revisionNotTested()
{
    QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    // The steps below keep changing this same object, so their order matters. Another revision is
    // stored and written back as it is, and does not stop the other fields from being read.
    object["rev"] = "2.0.0r";
    const WfgCalibration_1_0_0 later(object);
    QCOMPARE(later.rev, Version(2, 0, 0, 'r'));
    QCOMPARE(later.board, QStringLiteral("WFG-3"));
    QCOMPARE(later.validate().errorCode, 0); // no "Rev is invalid" for this document
    QCOMPARE(later.toJson().value("rev").toString(), QStringLiteral("2.0.0r"));

    // A revision of the wrong type becomes 0.0.0A, whereas a missing one, as tested next, keeps
    // the default 1.0.0r.
    object["rev"] = 1;
    QCOMPARE(WfgCalibration_1_0_0(object).rev, Version());

    object.remove("rev");
    const WfgCalibration_1_0_0 revless(object);
    QCOMPARE(revless.rev, Version(1, 0, 0, 'r'));
    QCOMPARE(revless.chan.size(), 3);
}

// Any number other than 0 counts as true, even a negative fraction. A string is false whatever it
// says, and so is null.
void TestWfgCalibration::calibratedForms_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("number 1") << QJsonValue(1) << true;
    QTest::newRow("number -0.5") << QJsonValue(-0.5) << true;
    QTest::newRow("number 0") << QJsonValue(0) << false;
    QTest::newRow("string") << QJsonValue("true") << false;
    QTest::newRow("null") << QJsonValue() << false;
}

void TestWfgCalibration::calibratedForms()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, expected);
    QCOMPARE(WfgCalibration_1_0_0(QJsonObject{{"calibrated", value}}).calibrated, expected);
}

void TestWfgCalibration::channelReading()
{
    // The two integers are read by different rules: a type with a fraction is refused and becomes
    // 0, while priCurrentChan is cut off, so 1.9 gives 1.
    const Chan fraction(QJsonObject{{"type", 2.5}, {"priCurrentChan", 1.9}});
    QCOMPARE(fraction.type, 0);
    QCOMPARE(fraction.priCurrentChan, 1);
    QCOMPARE(Chan(QJsonObject{{"type", 3.0}}).type, 3);
    // -1 is a whole number in range and is kept for validate() to reject. 1e12 does not fit an int
    // and falls back to 0, which validate() accepts as a type.
    QCOMPARE(Chan(QJsonObject{{"type", -1}}).type, -1);
    QCOMPARE(Chan(QJsonObject{{"type", 1e12}}).type, 0);
    QCOMPARE(Chan(QJsonObject{{"type", "2"}}).type, 0);

    // Elements that are not objects give default channels; the list is replaced.
    WfgCalibration_1_0_0 cal;
    cal.chan = {channel(1), channel(1), channel(1), channel(1)};
    cal = WfgCalibration_1_0_0(
        QJsonObject{{"chan", QJsonArray{QJsonObject{{"type", 2}}, 5, QJsonArray{}}}});
    // Elements that cannot be read still take up a place. Dropping them would shift later channels
    // and break the indexes stored in priCurrentChan.
    QCOMPARE(cal.chan.size(), 3);
    QCOMPARE(cal.chan[0].type, 2);
    QCOMPARE(cal.chan[1], Chan());
    QCOMPARE(cal.chan[2], Chan());
}

void TestWfgCalibration::wrongTypes()
{
    // Spoils four fields at once. Each falls back alone, and model and calibrated, which were not
    // touched, must still come through.
    QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    object["board"] = 3;
    object["chan"] = QJsonObject{{"type", 1}};
    object["calDateTime"] = 20240310;
    object["serial"] = QJsonValue();
    const WfgCalibration_1_0_0 cal(object);
    QCOMPARE(cal.board, QString());
    QVERIFY(cal.chan.isEmpty());
    QVERIFY(cal.calDateTime.isNull());
    QCOMPARE(cal.serial, QString());
    QCOMPARE(cal.model, QStringLiteral("RMP-6531"));
    QVERIFY(cal.calibrated);

    // A date without a time does not match the expected format. The result is invalid and is
    // written as an empty string, so the original text is lost on saving.
    object["calDateTime"] = "2024-03-10";
    const WfgCalibration_1_0_0 badDate(object);
    QVERIFY(!badDate.calDateTime.isValid());
    QCOMPARE(badDate.toJson().value("calDateTime").toString(), QString());
}

void TestWfgCalibration::validate_data()
{
    QTest::addColumn<QVector<Chan>>("chans");
    QTest::addColumn<QString>("message");
    QTest::newRow("no channels") << QVector<Chan>{} << "";
    // Types 0 to 3 are valid. The type 3 channel points to index 2, which holds the type 2
    // channel.
    QTest::newRow("all types") << QVector<Chan>{channel(0), channel(1), channel(2), channel(3, 1, 2)}
                               << "";
    QTest::newRow("type 4") << QVector<Chan>{channel(4)} << "Unknown chan type";
    QTest::newRow("type -1") << QVector<Chan>{channel(-1)} << "Unknown chan type";
    QTest::newRow("engUnits 0") << QVector<Chan>{channel(1, 0.0)} << "engUnits must be > 0";
    QTest::newRow("engUnits negative") << QVector<Chan>{channel(2, -1.0)} << "engUnits must be > 0";
    // NaN is neither above nor below 0, so the check must accept only values > 0; a test for <= 0
    // would let NaN through.
    QTest::newRow("engUnits NaN") << QVector<Chan>{channel(1, qQNaN())} << "engUnits must be > 0";
    // Both values are wrong here; the type is examined first.
    QTest::newRow("type before engUnits") << QVector<Chan>{channel(5, 0.0)} << "Unknown chan type";
    QTest::newRow("refers to current") << QVector<Chan>{channel(2), channel(3, 1, 0)} << "";
    // Index 0 is within bounds but is the type 3 channel itself, so the check on the target's type
    // fails, not the bounds check.
    QTest::newRow("refers to itself") << QVector<Chan>{channel(3, 1, 0)}
                                      << "Wfg priCurrentChan is not a current channel";
    // With one channel the only valid index is 0, so 1 is just outside.
    QTest::newRow("past the end") << QVector<Chan>{channel(3, 1, 1)}
                                  << "Wfg priCurrentChan is out of bounds";
    QTest::newRow("negative index") << QVector<Chan>{channel(2), channel(3, 1, -1)}
                                    << "Wfg priCurrentChan is out of bounds";
    // Index 7 would be out of bounds, but for type 1 it is not looked at.
    QTest::newRow("index ignored for type 1") << QVector<Chan>{channel(1, 1, 7)} << "";
    // Channels are checked in list order: index 5 in the second channel is reported before the
    // unknown type 9 in the third.
    QTest::newRow("first failure wins")
        << QVector<Chan>{channel(2), channel(3, 1, 5), channel(9)} << "Wfg priCurrentChan is out of bounds";
    QTest::newRow("first failure wins 2")
        << QVector<Chan>{channel(1, 0.0), channel(9)} << "engUnits must be > 0";
}

void TestWfgCalibration::validate()
{
    QFETCH(QVector<Chan>, chans);
    QFETCH(QString, message);
    WfgCalibration_1_0_0 cal;
    cal.chan = chans;
    const ErrorCodeString result = cal.validate();
    // All failures share code 4, so only the message tells them apart.
    QCOMPARE(result.errorCode, message.isEmpty() ? 0 : 4);
    QCOMPARE(result.errorString, message);
}

void TestWfgCalibration::equality()
{
    const WfgCalibration_1_0_0 a(QJsonDocument::fromJson(kGolden).object());
    // b is reset from a before each change, so every inequality is due to one field alone: a
    // nested channel value, one millisecond, the revision letter, or the number of channels.
    WfgCalibration_1_0_0 b = a;
    QVERIFY(a == b);
    b.chan[1].phaseCorrection = 0.5;
    QVERIFY(a != b);
    b = a;
    b.calDateTime = b.calDateTime.addMSecs(1);
    QVERIFY(a != b);
    b = a;
    b.rev = Version(1, 0, 0, 'A');
    QVERIFY(a != b);
    b = a;
    b.chan.removeLast();
    QVERIFY(a != b);
    b = a;
    b.chan[0].engUnits = qQNaN();
    // c is changed separately, not copied from b. Qt vectors that share storage compare equal
    // without looking at their elements, which would hide the NaN.
    WfgCalibration_1_0_0 c = a;
    c.chan[0].engUnits = qQNaN();
    QVERIFY(b != c); // NaN never equal
}

KELM_TEST_GUILESS_MAIN(TestWfgCalibration)
#include "tst_wfgcalibration.moc"
