/*
 * Checks MetCalibration_4_0_0, a calibration document made of channels, their ranges and the
 * correction points of each range. One group of cases reads and writes JSON and compares
 * documents; the other checks validation. The validation tables hold functions that spoil one part
 * of a valid document, followed by the exact message expected. The document check and the range
 * check are separate calls, so a bad range does not make the document fail. Time cases depend on
 * the zone set for the process.
 */
#include "instruments/types/MetCalibration_4_0_0.h"
#include "support/TestMain.h"

#include <QtTest>

#include <functional>

// Runs with TZ=EST5EDT (set in CMakeLists.txt).

using Cal = MetCalibration_4_0_0;
using Mutation = std::function<void(Cal&)>;
// Lets Mutation be stored in a QVariant, which addColumn and QFETCH need. The macro has to stand
// at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(Mutation)

namespace {

// A fixture that cannot be parsed ends the program at once; otherwise it would read as an empty
// object and look like a failure of the code under test.
QJsonObject parse(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.object();
}

// Chosen so that a lost key shows: the frequency is 50 and meteringPhasors is false, where the
// defaults are 60 and true. Channel 1 is a current channel, as neutralCurrentChans requires.
// Numbers are compared exactly after a read and a write, and empty lists have to be present as
// well.
const char* kCal400 = R"({
  "rev": "4.0.0r",
  "calDate": "2024-03-05 14:07:09.123",
  "technician": "J. Okafor",
  "model": "VR-4420",
  "serialNo": "12345-01-0001",
  "standardModel": "RD-33",
  "standardSerialNo": "998877",
  "chan": [
    {"_chanIndex": 0, "chanType": "voltage", "calPtsChan": 0,
     "seriesResistanceLine": 0, "seriesResistanceNeutral": 0,
     "chanCalRange": [
       {"_rangeIndex": 0, "_chanIndex": 0, "_rangeMax": 600, "_rangeMin": 0,
        "engCoef": [0.001, 1.0002], "phaseCorr": -0.015,
        "pwlPts": [
          [{"rmsX": 1, "rmsY": 0, "amplCorr": 1.0001, "phaseCorr": 0.01},
           {"rmsX": 1, "rmsY": 5, "amplCorr": 0.9999, "phaseCorr": -0.02}],
          [{"rmsX": 2, "rmsY": 0, "amplCorr": 1.0003, "phaseCorr": 0.03},
           {"rmsX": 2, "rmsY": 5, "amplCorr": 0.9997, "phaseCorr": -0.04}]],
        "adcTempPts": [{"temp": -10, "amplCorr": 1.0002, "phaseCorr": 0.001},
                       {"temp": 40, "amplCorr": 0.9998, "phaseCorr": -0.001}],
        "ctTempPts": []}]},
    {"_chanIndex": 1, "chanType": "current", "calPtsChan": 1,
     "seriesResistanceLine": 0.25, "seriesResistanceNeutral": 0.5,
     "chanCalRange": [
       {"_rangeIndex": 0, "_chanIndex": 1, "_rangeMax": 2, "_rangeMin": 0,
        "engCoef": [0, 0.5], "phaseCorr": 0.2, "pwlPts": [], "adcTempPts": [],
        "ctTempPts": [{"temp": 25, "amplCorr": 1.01, "phaseCorr": 0.02}]},
       {"_rangeIndex": 1, "_chanIndex": 1, "_rangeMax": 200, "_rangeMin": 2,
        "engCoef": [-0.5, 2], "phaseCorr": 0, "pwlPts": [], "adcTempPts": [], "ctTempPts": []}]}
  ],
  "neutralCurrentChans": [1],
  "calibratedFrequency": 50,
  "meteringPhasors": false
})";

// Sets the position only; the corrections keep their defaults of 1 for amplitude and 0 for phase.
Cal::MetCalPoint point(double x, double y)
{
    Cal::MetCalPoint p;
    p.rmsX = x;
    p.rmsY = y;
    return p;
}

Cal::MetTempCor tempPoint(double t)
{
    Cal::MetTempCor p;
    p.temp = t;
    return p;
}

// Three valid channels: types 1, 2, 2, one range each.
Cal threeChannels()
{
    // Everything not set here must be valid by default, because the table rows rely on this
    // document passing before it is changed.
    Cal cal;
    const qint32 types[] = {MetChanVoltage, MetChanCurrent, MetChanCurrent};
    for (int i = 0; i < 3; ++i) {
        Cal::MetChanCalibration c;
        c._chanIndex = i;
        c.chanType = types[i];
        c.chanCalRange.append(Cal::MetRangeCalibration());
        cal.chan.append(c);
    }
    return cal;
}

// A range whose 2 x 2 grid passes: rows at rmsX 1 and 2, columns at rmsY 1 and 2.
Cal::MetRangeCalibration gridRange()
{
    Cal::MetRangeCalibration r;
    // No channel of threeChannels has index 3, so a message that names channel 3 must take the
    // number from the range, not from its place in the document.
    r._chanIndex = 3;
    r.pwlPts = {{point(1, 1), point(1, 2)}, {point(2, 1), point(2, 2)}};
    return r;
}

} // namespace

class TestMetCalibration : public QObject
{
    Q_OBJECT

private slots:
    void goldenRoundTrip();
    void defaultDocument();
    void revOnlyObjectIsDefault();
    void wrongTypesKeepDefaults();
    void rangeReading();
    void channelTypeNames_data();
    void channelTypeNames();
    void integerTruncation();
    void equality();
    void withDefaultCorrections();

    void documentCheck_data();
    void documentCheck();
    void rangeCheck_data();
    void rangeCheck();
    void isCalibrated();
};

void TestMetCalibration::goldenRoundTrip()
{
    const QJsonObject golden = parse(kCal400);
    const Cal cal(golden);

    QCOMPARE(cal.rev, Version(4, 0, 0, 'r'));
    // The text carries no zone and is read as UTC: 14:07:09 UTC is 09:07:09 in EST, five hours
    // behind.
    QCOMPARE(cal.calDate.toUTC(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123), Qt::UTC));
    QCOMPARE(cal.calDate.timeSpec(), Qt::LocalTime);
    QCOMPARE(cal.calDate.time(), QTime(9, 7, 9, 123)); // EST
    QCOMPARE(cal.technician, QStringLiteral("J. Okafor"));
    QCOMPARE(cal.standardSerialNo, QStringLiteral("998877"));
    QCOMPARE(cal.chan.size(), 2);
    // QCOMPARE wants the same type on both sides, hence the cast of the constant.
    QCOMPARE(cal.chan.at(0).chanType, qint32(MetChanVoltage));
    QCOMPARE(cal.chan.at(1).chanType, qint32(MetChanCurrent));
    QCOMPARE(cal.chan.at(1).chanCalRange.size(), 2);
    QCOMPARE(cal.chan.at(1).seriesResistanceNeutral, 0.5);
    const Cal::MetRangeCalibration& r = cal.chan.at(0).chanCalRange.at(0);
    QCOMPARE(r._rangeMax, 600.0);
    QCOMPARE(r.engCoef[0], 0.001);
    QCOMPARE(r.engCoef[1], 1.0002);
    QCOMPARE(r.pwlPts.size(), 2);
    QCOMPARE(r.pwlPts.at(1).at(1).phaseCorr, -0.04);
    QCOMPARE(r.adcTempPts.at(0).temp, -10.0);
    QCOMPARE(cal.chan.at(1).chanCalRange.at(0).ctTempPts.at(0).amplCorr, 1.01);
    QCOMPARE(cal.neutralCurrentChans, QVector<qint32>{1});
    QCOMPARE(cal.calibratedFrequency, 50.0);
    QCOMPARE(cal.meteringPhasors, false);

    // The date is held in local time but must be written as UTC again, or the text would be five
    // hours off.
    QCOMPARE(cal.toJson(), golden);
    QCOMPARE(cal.toJsonValue(), QJsonValue(golden));
    QVERIFY(cal.validate().isOk());
    QVERIFY(cal.checkReadIntact().isOk());
    QCOMPARE(cal.readFromRev, Version(4, 0, 0, 'r'));
    QVERIFY(cal.isCalibrated());

    // Copies are independent values.
    Cal copy = cal;
    // Changes a point four levels down, where sharing between the copies would be noticed last.
    copy.chan[0].chanCalRange[0].pwlPts[0][0].amplCorr = 2.0;
    QCOMPARE(cal.chan.at(0).chanCalRange.at(0).pwlPts.at(0).at(0).amplCorr, 1.0001);
    QVERIFY(copy != cal);
}

void TestMetCalibration::defaultDocument()
{
    const Cal def;
    const QJsonObject json = def.toJson();
    QCOMPARE(json, (QJsonObject{{"rev", "4.0.0r"},
                                {"calDate", ""},
                                {"technician", ""},
                                {"model", ""},
                                {"serialNo", ""},
                                {"standardModel", ""},
                                {"standardSerialNo", ""},
                                {"chan", QJsonArray()},
                                {"neutralCurrentChans", QJsonArray()},
                                {"calibratedFrequency", 60},
                                {"meteringPhasors", true}}));
    // An empty calDate text reads back as a null date and does not count as a failed read.
    const Cal back(json);
    QVERIFY(back == def);
    QVERIFY(back.calDate.isNull());
    QVERIFY(back.checkReadIntact().isOk());
    QVERIFY(def.validate().isOk());
}

void TestMetCalibration::revOnlyObjectIsDefault()
{
    // Absent keys take the defaults of the document, so calibratedFrequency is 60 here and not 0.
    const Cal cal(QJsonObject{{"rev", "4.0.0r"}});
    QVERIFY(cal == Cal());
    QVERIFY(cal.checkReadIntact().isOk());
}

void TestMetCalibration::wrongTypesKeepDefaults()
{
    QJsonObject json = parse(kCal400);
    json.insert("technician", 5);
    json.insert("calDate", 20240305);
    json.insert("calibratedFrequency", "50");
    json.insert("meteringPhasors", 0);
    json.insert("chan", QJsonObject{{"a", 1}});
    // The entry "a" becomes 0 and is not dropped, so the list keeps its length.
    json.insert("neutralCurrentChans", QJsonArray{1, "a"});
    const Cal cal(json);
    QCOMPARE(cal.technician, QString());
    QVERIFY(cal.calDate.isNull());
    QCOMPARE(cal.calibratedFrequency, 60.0);
    QCOMPARE(cal.meteringPhasors, true);
    QVERIFY(cal.chan.isEmpty());
    // Later keys of the right type are still read.
    QCOMPARE(cal.neutralCurrentChans, (QVector<qint32>{1, 0}));
    QCOMPARE(cal.model, QStringLiteral("VR-4420"));

    // Elements that are not objects become default elements.
    json.insert("chan", QJsonArray{7, QJsonObject{{"chanType", "probe"}}});
    // The 7 still takes up a place; channels after it keep their positions, which
    // neutralCurrentChans refers to.
    const Cal two(json);
    QCOMPARE(two.chan.size(), 2);
    QVERIFY(two.chan.at(0) == Cal::MetChanCalibration());
    QCOMPARE(two.chan.at(1).chanType, qint32(MetChanProbe));
}

void TestMetCalibration::rangeReading()
{
    // The default depends on how a range is made: a new one has engCoef[1] = 1, while one read
    // from JSON without a usable engCoef has 0.
    QCOMPARE(Cal::MetRangeCalibration().engCoef[1], 1.0);
    // Undefined stands for a key that is left out; the others are a wrong length and a wrong type.
    const QJsonValue cases[] = {QJsonValue(QJsonValue::Undefined), QJsonArray{1, 2, 3},
                                QJsonValue("x")};
    for (const QJsonValue& engCoef : cases) {
        QJsonObject json{{"phaseCorr", 0.5}};
        if (!engCoef.isUndefined())
            json.insert("engCoef", engCoef);
        const Cal::MetRangeCalibration r(json);
        QCOMPARE(r.engCoef[0], 0.0);
        QCOMPARE(r.engCoef[1], 0.0);
        QCOMPARE(r.phaseCorr, 0.5);
    }
    // A value that is not an object also counts as read from JSON and gives 0, not 1.
    QCOMPARE(Cal::MetRangeCalibration(QJsonValue(3)).engCoef[1], 0.0);
    // With the right length each coefficient is converted by itself, so 0.5 survives next to "x".
    const Cal::MetRangeCalibration mixed(QJsonObject{{"engCoef", QJsonArray{0.5, "x"}}});
    QCOMPARE(mixed.engCoef[0], 0.5);
    QCOMPARE(mixed.engCoef[1], 0.0);

    // The 5 becomes an empty row instead of vanishing. In the first row the point lacks its
    // corrections and gets the neutral 1 and 0.
    const Cal::MetRangeCalibration rows(QJsonObject{
        {"pwlPts", QJsonArray{QJsonArray{QJsonObject{{"rmsX", 1}}}, 5}}});
    QCOMPARE(rows.pwlPts.size(), 2);
    QCOMPARE(rows.pwlPts.at(0).size(), 1);
    QCOMPARE(rows.pwlPts.at(0).at(0).rmsX, 1.0);
    QCOMPARE(rows.pwlPts.at(0).at(0).rmsY, 0.0);
    QCOMPARE(rows.pwlPts.at(0).at(0).amplCorr, 1.0);
    QCOMPARE(rows.pwlPts.at(0).at(0).phaseCorr, 0.0);
    QVERIFY(rows.pwlPts.at(1).isEmpty());
}

void TestMetCalibration::channelTypeNames_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("written");
    QTest::newRow("unknown") << QJsonValue("unknown") << 0 << "unknown";
    QTest::newRow("voltage") << QJsonValue("voltage") << 1 << "voltage";
    QTest::newRow("current") << QJsonValue("current") << 2 << "current";
    QTest::newRow("probe") << QJsonValue("probe") << 3 << "probe";
    QTest::newRow("admittance") << QJsonValue("admittance") << 4 << "admittance";
    // Names are matched with their case, so "Current" is not recognised.
    QTest::newRow("capital") << QJsonValue("Current") << 0 << "unknown";
    // The type is read by name only: the number 2 is the value of current, yet it gives 0.
    QTest::newRow("number") << QJsonValue(2) << 0 << "unknown";
}

void TestMetCalibration::channelTypeNames()
{
    QFETCH(QJsonValue, json);
    QFETCH(int, type);
    QFETCH(QString, written);
    const Cal::MetChanCalibration c(QJsonObject{{"chanType", json}});
    QCOMPARE(c.chanType, type);
    QCOMPARE(c.toJson().value("chanType").toString(), written);

    // A type without a name is written as "unknown", so 7 comes back as 0 after a read.
    Cal::MetChanCalibration seven;
    seven.chanType = 7;
    QCOMPARE(seven.toJson().value("chanType").toString(), QStringLiteral("unknown"));
}

void TestMetCalibration::integerTruncation()
{
    // The fraction is cut off towards zero: -2.9 gives -2, where rounding down would give -3.
    QCOMPARE(Cal::MetChanCalibration(QJsonObject{{"_chanIndex", 2.9}})._chanIndex, 2);
    QCOMPARE(Cal::MetChanCalibration(QJsonObject{{"_chanIndex", -2.9}})._chanIndex, -2);
}

void TestMetCalibration::equality()
{
    const Cal golden(parse(kCal400));
    Cal other = golden;
    other.chan[0].chanCalRange[0].pwlPts[0][0].phaseCorr = 0.0;
    Cal negative = golden;
    negative.chan[0].chanCalRange[0].pwlPts[0][0].phaseCorr = -0.0;
    QVERIFY(other == negative); // compared by value: -0.0 equals 0.0

    // A single NaN deep in a channel makes the document unequal even to itself.
    Cal nan = golden;
    nan.chan[1].chanCalRange[0].phaseCorr = qQNaN();
    QVERIFY(!(nan == nan));

    // A channel ignores calPtsChan and the two resistances.
    Cal loose = golden;
    loose.chan[1].calPtsChan = 0;
    loose.chan[1].seriesResistanceLine = 9.0;
    QVERIFY(loose == golden);
    // Shows that the index does count, unlike the fields changed just before.
    loose.chan[1]._chanIndex = 5;
    QVERIFY(loose != golden);

    // How it was read takes no part either.
    Cal marked = golden;
    // These two describe the read and not the calibration, so toJson leaves them out too.
    marked.conversionFailed = true;
    marked.readFromRev = Version();
    QVERIFY(marked == golden);
    QCOMPARE(marked.toJson(), golden.toJson());
}

void TestMetCalibration::withDefaultCorrections()
{
    QCOMPARE(Cal().withDefaultCorrections(), Cal());

    const Cal golden(parse(kCal400));
    // Works on a copy: the last check of this test makes sure that golden keeps its 1.0001.
    const Cal reset = golden.withDefaultCorrections();
    const Cal::MetRangeCalibration& r = reset.chan.at(0).chanCalRange.at(0);
    for (const QVector<Cal::MetCalPoint>& row : r.pwlPts) {
        for (const Cal::MetCalPoint& p : row) {
            QCOMPARE(p.amplCorr, 1.0);
            QCOMPARE(p.phaseCorr, 0.0);
        }
    }
    // Only the corrections are reset; the positions rmsX, rmsY and temp have to stay, as they say
    // where each correction applies.
    QCOMPARE(r.pwlPts.at(1).at(1).rmsY, 5.0);
    QCOMPARE(r.adcTempPts.at(1).amplCorr, 1.0);
    QCOMPARE(r.adcTempPts.at(1).temp, 40.0);
    QCOMPARE(reset.chan.at(1).chanCalRange.at(0).ctTempPts.at(0).phaseCorr, 0.0);
    // Coefficients and the range's own phase correction stay.
    QCOMPARE(r.engCoef[1], 1.0002);
    QCOMPARE(r.phaseCorr, -0.015);
    QCOMPARE(reset.technician, golden.technician);
    QCOMPARE(golden.chan.at(0).chanCalRange.at(0).pwlPts.at(0).at(0).amplCorr, 1.0001);
}

void TestMetCalibration::documentCheck_data()
{
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<QString>("message"); // empty: passes

    QTest::newRow("valid") << Mutation([](Cal&) {}) << QString();
    // Channel 0 gets the highest type, 4, and a grid whose rmsY falls from 5 to 1. The range check
    // would refuse that grid, but the document check does not run it.
    QTest::newRow("any type 0-4, any range") << Mutation([](Cal& c) {
        c.chan[0].chanType = MetChanAdmittance;
        c.chan[0].chanCalRange[0].pwlPts = {{point(5, 5), point(1, 1)}};
    }) << QString();
    // The type 9 is a second error. The revision message shows that the revision is looked at
    // first.
    QTest::newRow("rev 4.0.0A") << Mutation([](Cal& c) {
        c.rev = Version(4, 0, 0, 'A');
        c.chan[0].chanType = 9;
    }) << "Structure rev does not match";
    // With three channels the valid indexes are 0 to 2, so 3 is the first one out of bounds.
    QTest::newRow("neutral past end") << Mutation([](Cal& c) { c.neutralCurrentChans = {3}; })
                                      << "Neutral current index out of bounds";
    QTest::newRow("neutral negative") << Mutation([](Cal& c) { c.neutralCurrentChans = {-1}; })
                                      << "Neutral current index out of bounds";
    // Index 1 is a current channel and passes; index 0 is a voltage channel and fails. The whole
    // list is checked, not just its first entry.
    QTest::newRow("neutral not current") << Mutation([](Cal& c) { c.neutralCurrentChans = {1, 0}; })
                                         << "Invalid neutral current index";
    // Both the index 5 and the type 9 are wrong; the neutral list is reported because it is
    // checked before the channels.
    QTest::newRow("neutral before channels") << Mutation([](Cal& c) {
        c.neutralCurrentChans = {5};
        c.chan[0].chanType = 9;
    }) << "Neutral current index out of bounds";
    // The message names _chanIndex, here 7, and not the position 1 in the list.
    QTest::newRow("type -1") << Mutation([](Cal& c) {
        c.chan[1].chanType = -1;
        c.chan[1]._chanIndex = 7;
    }) << "Invalid channel type for channel 7";
    QTest::newRow("type 5") << Mutation([](Cal& c) {
        c.chan[2].chanType = 5;
        c.chan[2]._chanIndex = 7;
    }) << "Invalid channel type for channel 7";
    // An empty range list is reported ahead of the calPtsChan of 99, which is wrong too.
    QTest::newRow("no range") << Mutation([](Cal& c) {
        c.chan[1].chanCalRange.clear();
        c.chan[1].calPtsChan = 99;
    }) << "There must be at least 1 range";
    // calPtsChan is an index into three channels, so 2 is the highest that passes.
    QTest::newRow("calPtsChan = count") << Mutation([](Cal& c) { c.chan[2].calPtsChan = 3; })
                                        << "Invalid calPtsChan";
    // Only the upper bound is enforced; a negative value passes.
    QTest::newRow("calPtsChan negative") << Mutation([](Cal& c) { c.chan[2].calPtsChan = -4; })
                                         << QString();
}

void TestMetCalibration::documentCheck()
{
    QFETCH(Mutation, mutate);
    QFETCH(QString, message);
    Cal cal = threeChannels();
    mutate(cal);
    const ErrorCodeString result = cal.validate();
    QCOMPARE(result.errorString, message);
    // Each failing row expects the same code, 4, so only the text tells the errors apart.
    QCOMPARE(result.errorCode, message.isEmpty() ? 0 : 4);
}

void TestMetCalibration::rangeCheck_data()
{
    using RangeMutation = std::function<void(Cal::MetRangeCalibration&)>;
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<QString>("message");
    // The mutation works on chan[0]'s only range, which is the grid range.
    const auto row = [](const char* name, RangeMutation m, const QString& msg) {
        // Wraps a change to one range as a change to a document, so that both tables share the
        // column type Mutation. m is captured by copy because the function runs later, when the
        // row is tested and this call is long over.
        QTest::newRow(name) << Mutation([m](Cal& c) { m(c.chan[0].chanCalRange[0]); }) << msg;
    };
    row("grid", [](Cal::MetRangeCalibration&) {}, QString());
    // A range without grid and temperature points is valid.
    row("empty range", [](Cal::MetRangeCalibration& r) { r = Cal::MetRangeCalibration(); },
        QString());
    // Columns must line up: 3 in the second row stands under 2 in the first. The message gives
    // row, then column.
    row("previous row rmsY", [](Cal::MetRangeCalibration& r) { r.pwlPts[1][1].rmsY = 3; },
        "rmsY does not match the previous row rmsY for channel 3, index 1, 1");
    // Both points change together, so the row agrees with itself and only the comparison with the
    // row above fails: 1 <= 1.
    row("row rmsX not growing", [](Cal::MetRangeCalibration& r) {
        r.pwlPts[1][0].rmsX = 1;
        r.pwlPts[1][1].rmsX = 1;
    }, "rmsX <= previous point for channel 3, index 1");
    // "Square" means rows of equal length, here 1 against 2. The number of rows need not equal the
    // number of columns.
    row("not a square", [](Cal::MetRangeCalibration& r) { r.pwlPts[1].removeLast(); },
        "PWL must be a square for channel 3, index 1");
    // Both rows have length 0 and so match each other; emptiness needs a check of its own.
    row("empty first row", [](Cal::MetRangeCalibration& r) { r.pwlPts = {{}, {}}; },
        "Cannot have an empty row in PWL for channel 3");
    // Zero is allowed for both coordinates; only values below it are refused.
    row("origin point", [](Cal::MetRangeCalibration& r) { r.pwlPts = {{point(0, 0)}}; }, QString());
    // rmsX grows from 0 to 1 as it should, so the differing rmsY, 1 and 2, is what fails.
    row("one point rows share rmsY", [](Cal::MetRangeCalibration& r) {
        r.pwlPts = {{point(0, 1)}, {point(1, 2)}};
    }, "rmsY does not match the previous row rmsY for channel 3, index 1, 0");
    // Within a row rmsY must grow strictly, so 2 after 2 fails.
    row("rmsY repeated in row", [](Cal::MetRangeCalibration& r) {
        r.pwlPts = {{point(1, 2), point(1, 2)}};
    }, "rmsY <= previous point for channel 3, index 0, 1");
    row("rmsX negative", [](Cal::MetRangeCalibration& r) { r.pwlPts = {{point(-1, 1)}}; },
        "rmsX cannot be negative for channel 3, index 0");
    // The -1 also differs from the 1 above it; the message shows that the sign is checked first.
    row("rmsY negative", [](Cal::MetRangeCalibration& r) { r.pwlPts[1][0].rmsY = -1; },
        "rmsY cannot be negative for channel 3, index 1, 0");
    // All points of a row share one rmsX, and 1.5 next to 1 breaks that.
    row("rmsX differs in row", [](Cal::MetRangeCalibration& r) { r.pwlPts[0][1].rmsX = 1.5; },
        "rmsX does not match the previous index rmsX for channel 3, index 0, 1");
    // NaN is not below zero, so it gets past the sign check. It equals nothing either, and the
    // match check reports it at the very first point.
    row("NaN rmsX", [](Cal::MetRangeCalibration& r) { r.pwlPts[0][0].rmsX = qQNaN(); },
        "rmsX does not match the previous index rmsX for channel 3, index 0, 0");
    // Temperatures may repeat, unlike rmsX from row to row and rmsY within a row.
    row("adc equal temps", [](Cal::MetRangeCalibration& r) {
        r.adcTempPts = {tempPoint(20), tempPoint(20), tempPoint(25)};
    }, QString());
    row("adc decreasing", [](Cal::MetRangeCalibration& r) {
        r.adcTempPts = {tempPoint(25), tempPoint(20)};
    }, "adcTempPt[1].temp is less than the previous point");
    // The first point has no predecessor, yet it is held to a lower bound and reported with the
    // same message.
    row("adc below absolute zero", [](Cal::MetRangeCalibration& r) {
        r.adcTempPts = {tempPoint(-300)};
    }, "adcTempPt[0].temp is less than the previous point");
    // The bound itself is included: -273.15 passes where -300 fails.
    row("adc absolute zero", [](Cal::MetRangeCalibration& r) {
        r.adcTempPts = {tempPoint(-273.15)};
    }, QString());
    // The equal pair at 10 passes and the error is found at index 2, where 5 follows 10. This list
    // goes by the name ctTempPts in the message, the other by adcTempPt.
    row("ct decreasing", [](Cal::MetRangeCalibration& r) {
        r.ctTempPts = {tempPoint(10), tempPoint(10), tempPoint(5)};
    }, "ctTempPts[2].temp is less than the previous point");
}

void TestMetCalibration::rangeCheck()
{
    QFETCH(Mutation, mutate);
    QFETCH(QString, message);
    Cal cal = threeChannels();
    // The grid has to be in place before mutate runs, since the rows index into its points.
    cal.chan[0].chanCalRange[0] = gridRange();
    mutate(cal);
    // Calls the check of the range directly, because the one of the document would not reach it.
    const ErrorCodeString result = cal.chan.at(0).chanCalRange.at(0).validate();
    QCOMPARE(result.errorString, message);
    QCOMPARE(result.errorCode, message.isEmpty() ? 0 : 4);
    // The document check does not look into the ranges.
    QVERIFY(cal.validate().isOk());
}

void TestMetCalibration::isCalibrated()
{
    // A document without channels counts as calibrated, so a true result does not mean that there
    // is any calibration data.
    QVERIFY(Cal().isCalibrated());
    Cal cal = threeChannels();
    cal.chan[1].chanCalRange.clear();
    QVERIFY(!cal.isCalibrated()); // fails validate

    // One valid channel whose range still has its default coefficients is not calibrated.
    Cal one;
    one.chan.append(Cal::MetChanCalibration());
    one.chan[0].chanCalRange.append(Cal::MetRangeCalibration());
    QVERIFY(one.validate().isOk());
    QVERIFY(!one.isCalibrated());
    // The smallest change counts: 1.0001 instead of 1 is enough to turn the answer.
    one.chan[0].chanCalRange[0].engCoef[1] = 1.0001;
    QVERIFY(one.isCalibrated());
}

KELM_TEST_GUILESS_MAIN(TestMetCalibration)
#include "tst_metcalibration.moc"
