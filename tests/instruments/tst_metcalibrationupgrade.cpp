/*
 * Checks how calibration documents of older revisions are read, written, validated and converted
 * up to 4.0.0r. A structure given an older document hands it down to the reader of the revision
 * before and converts the result, so 2.0.1r data reaches Cal by way of Cal3. Golden texts pin down
 * the conversions, while table-driven tests alter a valid document and compare the exact error
 * text. A failed conversion leaves default values plus a mark; validate accepts those defaults,
 * and checkReadIntact is the call that reports the loss.
 */
#include "instruments/types/MetCalibration_2_0_1.h"
#include "instruments/types/MetCalibration_3_0_0.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "support/TestMain.h"

#include <QtTest>

#include <limits>

// Runs with TZ=EST5EDT (set in CMakeLists.txt).

using Cal = MetCalibration_4_0_0;
using Cal3 = MetCalibration_3_0_0;
using Cal2 = MetCalibration_2_0_1;

namespace {

// Malformed text ends the run through qFatal, so a slip in a fixture cannot pass for a conversion
// result. An array is returned as an array, which the "[1, 2]" row of
// failedConversionIsMarked_data depends on.
QJsonValue parse(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    if (document.isArray())
        return document.array();
    return document.object();
}

// For text holding an array, toObject gives an empty object, so use this for object fixtures.
QJsonObject parseObject(const char* text)
{
    return parse(text).toObject();
}

// The stored _chanIndex values 5, 6 and 7 differ from the positions 0, 1 and 2, which shows where
// each is used: error texts name channel 5, neutralCurrentChans [2] means the third channel by
// position, and the upgrade to 4.0.0r renumbers the channels from 0.
const char* kCal300 = R"({
  "rev": "3.0.0r", "calDate": "2019-11-30 23:59:59.999", "technician": "A. Lind",
  "model": "TR-300", "serialNo": "S300", "standardModel": "RD-22", "standardSerialNo": "R22",
  "chan": [
    {"chanType": "voltage", "_chanIndex": 5, "engCoef": [0.01, 1.001], "phaseCorr": 0.05,
     "calPtsChan": 0,
     "pwlPts": [[{"rmsX": 0, "rmsY": 0, "amplCorr": 1.001, "phaseCorr": 0.1},
                 {"rmsX": 0, "rmsY": 1, "amplCorr": 0.999, "phaseCorr": -0.1}],
                [{"rmsX": 2, "rmsY": 0, "amplCorr": 1.002, "phaseCorr": 0.2},
                 {"rmsX": 2, "rmsY": 1, "amplCorr": 0.998, "phaseCorr": -0.2}]],
     "adcTempPts": [{"temp": 0, "amplCorr": 1, "phaseCorr": 0}], "ctTempPts": [],
     "seriesResistanceLine": 0.1, "seriesResistanceNeutral": 0.2},
    {"chanType": "current", "_chanIndex": 6, "engCoef": [0, 0.5], "phaseCorr": -0.3,
     "calPtsChan": 1, "pwlPts": [], "adcTempPts": [],
     "ctTempPts": [{"temp": 20, "amplCorr": 1.01, "phaseCorr": 0.01}],
     "seriesResistanceLine": 0, "seriesResistanceNeutral": 0},
    {"chanType": "current", "_chanIndex": 7, "engCoef": [0, 2], "phaseCorr": 0,
     "calPtsChan": 1, "pwlPts": [], "adcTempPts": [], "ctTempPts": [],
     "seriesResistanceLine": 0, "seriesResistanceNeutral": 0}
  ],
  "neutralCurrentChans": [2], "calibratedFrequency": 50, "meteringPhasors": false
})";

// kCal300 as the current revision reads it.
const char* kCal400From300 = R"({
  "rev": "4.0.0r", "calDate": "2019-11-30 23:59:59.999", "technician": "A. Lind",
  "model": "TR-300", "serialNo": "S300", "standardModel": "RD-22", "standardSerialNo": "R22",
  "chan": [
    {"_chanIndex": 0, "chanType": "voltage", "calPtsChan": 0,
     "seriesResistanceLine": 0.1, "seriesResistanceNeutral": 0.2,
     "chanCalRange": [
       {"_rangeIndex": 0, "_chanIndex": 0, "_rangeMax": -1, "_rangeMin": -1,
        "engCoef": [0.01, 1.001], "phaseCorr": 0.05,
        "pwlPts": [[{"rmsX": 0, "rmsY": 0, "amplCorr": 1.001, "phaseCorr": 0.1},
                    {"rmsX": 0, "rmsY": 1, "amplCorr": 0.999, "phaseCorr": -0.1}],
                   [{"rmsX": 2, "rmsY": 0, "amplCorr": 1.002, "phaseCorr": 0.2},
                    {"rmsX": 2, "rmsY": 1, "amplCorr": 0.998, "phaseCorr": -0.2}]],
        "adcTempPts": [{"temp": 0, "amplCorr": 1, "phaseCorr": 0}], "ctTempPts": []}]},
    {"_chanIndex": 1, "chanType": "current", "calPtsChan": 1,
     "seriesResistanceLine": 0, "seriesResistanceNeutral": 0,
     "chanCalRange": [
       {"_rangeIndex": 0, "_chanIndex": 1, "_rangeMax": -1, "_rangeMin": -1,
        "engCoef": [0, 0.5], "phaseCorr": -0.3, "pwlPts": [], "adcTempPts": [],
        "ctTempPts": [{"temp": 20, "amplCorr": 1.01, "phaseCorr": 0.01}]}]},
    {"_chanIndex": 2, "chanType": "current", "calPtsChan": 1,
     "seriesResistanceLine": 0, "seriesResistanceNeutral": 0,
     "chanCalRange": [
       {"_rangeIndex": 0, "_chanIndex": 2, "_rangeMax": -1, "_rangeMin": -1,
        "engCoef": [0, 2], "phaseCorr": 0, "pwlPts": [], "adcTempPts": [], "ctTempPts": []}]}
  ],
  "neutralCurrentChans": [2], "calibratedFrequency": 50, "meteringPhasors": false
})";

// This revision stores chanType as a number, and a factor with an offset in place of engCoef. Its
// single seriesResistance of 0.25 becomes seriesResistanceLine, with the neutral one 0, and as it
// has no neutralCurrentChans the upgraded list is empty.
const char* kCal201 = R"({
  "rev": "2.0.1r", "calDate": "2018-05-06 07:08:09.010", "technician": "B. Ruiz",
  "model": "OLD-1", "serialNo": "S201", "standardModel": "RD-21", "standardSerialNo": "R21",
  "chan": [
    {"chanType": 1, "_chanIndex": 3, "engCallFactor": 1.002, "phaseCorr": 0.04,
     "offsetCorr": -0.5, "calPtsChan": 0,
     "calPts": [[{"rmsX": 1, "rmsY": 1, "rmsCorr": 0.97, "phaseCorr": 0.02},
                 {"rmsX": 1, "rmsY": 2, "rmsCorr": 0.99, "phaseCorr": 0.01}]],
     "adcTempPts": [{"temp": 10, "rmsCorr": 1.01, "phaseCorr": 0.003}], "ctTempPts": [],
     "seriesResistance": 0.25},
    {"chanType": 2, "_chanIndex": 4, "engCallFactor": 1, "phaseCorr": 0, "offsetCorr": 0,
     "calPtsChan": 1, "calPts": [], "adcTempPts": [], "ctTempPts": [], "seriesResistance": 0}
  ],
  "calibratedFrequency": 60, "calibratedWithMeteringPhasors": false
})";

// kCal201 as the current revision reads it: offset folded into the constant
// term (-0.5 x 1.002), "rmsCorr" now "amplCorr", metering phasors true.
const char* kCal400From201 = R"({
  "rev": "4.0.0r", "calDate": "2018-05-06 07:08:09.010", "technician": "B. Ruiz",
  "model": "OLD-1", "serialNo": "S201", "standardModel": "RD-21", "standardSerialNo": "R21",
  "chan": [
    {"_chanIndex": 0, "chanType": "voltage", "calPtsChan": 0,
     "seriesResistanceLine": 0.25, "seriesResistanceNeutral": 0,
     "chanCalRange": [
       {"_rangeIndex": 0, "_chanIndex": 0, "_rangeMax": -1, "_rangeMin": -1,
        "engCoef": [-0.501, 1.002], "phaseCorr": 0.04,
        "pwlPts": [[{"rmsX": 1, "rmsY": 1, "amplCorr": 0.97, "phaseCorr": 0.02},
                    {"rmsX": 1, "rmsY": 2, "amplCorr": 0.99, "phaseCorr": 0.01}]],
        "adcTempPts": [{"temp": 10, "amplCorr": 1.01, "phaseCorr": 0.003}], "ctTempPts": []}]},
    {"_chanIndex": 1, "chanType": "current", "calPtsChan": 1,
     "seriesResistanceLine": 0, "seriesResistanceNeutral": 0,
     "chanCalRange": [
       {"_rangeIndex": 0, "_chanIndex": 1, "_rangeMax": -1, "_rangeMin": -1,
        "engCoef": [0, 1], "phaseCorr": 0, "pwlPts": [], "adcTempPts": [], "ctTempPts": []}]}
  ],
  "neutralCurrentChans": [], "calibratedFrequency": 60, "meteringPhasors": true
})";

// Holds values on both sides of the sign rule: channel phase, offset and grid phase change sign on
// reading, the temperature point's phase does not.
const char* kCal200 = R"({
  "rev": "2.0.0r",
  "chan": [{"chanType": 1, "engCallFactor": 2, "phaseCorr": 0.5, "offsetCorr": -0.01,
            "calPts": [[{"rmsX": 1, "rmsY": 1, "rmsCorr": 1, "phaseCorr": 0.2}]],
            "adcTempPts": [{"temp": 20, "rmsCorr": 1, "phaseCorr": 0.3}]}]
})";

} // namespace

// The slots go by source revision: 3.0.0r first, then 2.0.1r and 2.0.0r, then failing conversions.
// Qt Test runs a slot once per row of the slot with the same name plus "_data". There are no
// fields, so a test can run alone or in another order.
class TestMetCalibrationUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void golden300RoundTrip();
    void upgradeFrom300();
    void rmsCorrAlias();
    void channel300Reading();
    void check300_data();
    void check300();
    void isCalibrated300();

    void golden201RoundTrip();
    void signFlipOf200();
    void channel201Reading();
    void check201_data();
    void check201();
    void upgradeFrom201();
    void revisionTextMustMatchExactly();

    void failedConversionIsMarked_data();
    void failedConversionIsMarked();
    void markSurvivesCopiesAndDirectConversions();
};

void TestMetCalibrationUpgrade::golden300RoundTrip()
{
    const QJsonObject golden = parseObject(kCal300);
    const Cal3 cal(golden);
    // QJsonObject comparison ignores key order but not extra, missing or differing keys, so a new
    // field in toJson also needs a place in the golden text.
    QCOMPARE(cal.toJson(), golden);
    QVERIFY(cal.validate().isOk());
    QVERIFY(cal.checkReadIntact().isOk());
    QCOMPARE(cal.chan.at(0)._chanIndex, 5);
    // QCOMPARE allows doubles a small tolerance; plain == is used where a coefficient must come
    // through bit for bit.
    QVERIFY(cal.chan.at(0).engCoef[1] == 1.001);
    // The text names no zone and is read as UTC. Taken as local time under EST5EDT, 23:59:59.999
    // would become 04:59:59.999 UTC on December 1 and fail here.
    QCOMPARE(cal.calDate.toUTC(), QDateTime(QDate(2019, 11, 30), QTime(23, 59, 59, 999), Qt::UTC));
    QCOMPARE(cal.calDate.date(), QDate(2019, 11, 30)); // 18:59 EST
    QVERIFY(cal == Cal3(cal.toJson()));

    // A document of only its rev is the default one.
    QVERIFY(Cal3(QJsonObject{{"rev", "3.0.0r"}}) == Cal3());
    QVERIFY(Cal3(QJsonObject{{"rev", "3.0.0r"}}).validate().isOk());
}

void TestMetCalibrationUpgrade::upgradeFrom300()
{
    const Cal cal(parse(kCal300));
    // Each old channel becomes a channel with a single range 0, which takes over the coefficients
    // and correction points. The old revision knows no range limits, so both are written as -1.
    QCOMPARE(cal.toJson(), parseObject(kCal400From300));
    QVERIFY(cal == Cal(parse(kCal400From300)));
    QVERIFY(cal.validate().isOk());
    QVERIFY(cal.checkReadIntact().isOk());
    // readFromRev keeps the revision found in the document, whereas rev in the written JSON is
    // already 4.0.0r.
    QCOMPARE(cal.readFromRev, Version(3, 0, 0, 'r'));
    QVERIFY(!cal.conversionFailed);

    // Read and written again, the ranges stay as they are.
    const Cal again(cal.toJson());
    QCOMPARE(again.chan.at(2).chanCalRange.at(0)._rangeMax, -1.0);
    // Only the document just read counts: the rewritten text says 4.0.0r, so its 3.0.0r origin is
    // no longer known.
    QCOMPARE(again.readFromRev, Version(4, 0, 0, 'r'));
}

void TestMetCalibrationUpgrade::rmsCorrAlias()
{
    // The old name is accepted on reading but never written back, so one read and write moves a
    // point to "amplCorr".
    const Cal3::MetCalPoint old(QJsonObject{{"rmsCorr", 0.98}, {"rmsX", 1}});
    QCOMPARE(old.amplCorr, 0.98);
    const QJsonObject written = old.toJson();
    QCOMPARE(written.value("amplCorr").toDouble(), 0.98);
    QVERIFY(!written.contains("rmsCorr"));

    // With both names present the newer one wins, whatever the older one holds.
    const Cal3::MetCalPoint both(QJsonObject{{"amplCorr", 0.5}, {"rmsCorr", 0.98}});
    QCOMPARE(both.amplCorr, 0.5);

    // Temperature points know no "rmsCorr".
    QCOMPARE(Cal3::MetTempCor(QJsonObject{{"rmsCorr", 0.98}}).amplCorr, 1.0);

    // Through the whole chain: a 3.0.0r grid point with the old name.
    QJsonObject json = parseObject(kCal300);
    // QJsonValue conversions return copies, so the changed channel has to be put back into the
    // array, and the array into the document, or the edit is lost.
    QJsonArray chan = json.value("chan").toArray();
    QJsonObject c0 = chan.at(0).toObject();
    c0.insert("pwlPts", QJsonArray{QJsonArray{QJsonObject{{"rmsX", 0}, {"rmsY", 0}, {"rmsCorr", 0.97}}}});
    chan.replace(0, c0);
    json.insert("chan", chan);
    // The alias is resolved while Cal3 reads the point; the conversion to 4.0.0r then just carries
    // 0.97 along.
    QCOMPARE(Cal(json).chan.at(0).chanCalRange.at(0).pwlPts.at(0).at(0).amplCorr, 0.97);
}

void TestMetCalibrationUpgrade::channel300Reading()
{
    QVERIFY(Cal3::MetChanCalibration().engCoef[1] == 1.0);
    // Reading does not start from the constructor's coefficients: without an engCoef array the
    // second one is 0, not the default 1.
    const Cal3::MetChanCalibration none(QJsonObject{{"phaseCorr", 1}});
    QVERIFY(none.engCoef[0] == 0.0 && none.engCoef[1] == 0.0);
    // An array of the wrong length is dropped whole instead of being cut to its first two numbers.
    const Cal3::MetChanCalibration three(QJsonObject{{"engCoef", QJsonArray{1, 2, 3}}});
    QVERIFY(three.engCoef[0] == 0.0 && three.engCoef[1] == 0.0);
    // With the right length, elements are judged one by one: 0.5 is kept and the text "x" turns
    // into 0.
    const Cal3::MetChanCalibration mixed(QJsonObject{{"engCoef", QJsonArray{0.5, "x"}}});
    QVERIFY(mixed.engCoef[0] == 0.5 && mixed.engCoef[1] == 0.0);

    // Type names are case-sensitive. An unmatched name becomes 0 and is written as "unknown", so
    // the original text does not survive a round trip.
    const Cal3::MetChanCalibration capital(QJsonObject{{"chanType", "Current"}});
    QCOMPARE(capital.chanType, 0);
    QCOMPARE(capital.toJson().value("chanType").toString(), QStringLiteral("unknown"));
    // This revision expects text, so the number 2, a valid type in 2.0.1r, reads as 0 here.
    QCOMPARE(Cal3::MetChanCalibration(QJsonObject{{"chanType", 2}}).chanType, 0);
    QCOMPARE(Cal3::MetChanCalibration(QJsonObject{{"chanType", "admittance"}}).chanType, 4);

    // Equality leaves out _chanIndex.
    Cal3::MetChanCalibration a = mixed;
    a._chanIndex = 9;
    QVERIFY(a == mixed);
    // calPtsChan does take part in this comparison, unlike in the 2.0.1r channel.
    a.calPtsChan = 9;
    QVERIFY(a != mixed);
}

// mutation selects a branch in check300 and message is the exact text expected from validate,
// empty where the document must pass. Channel numbers in the texts are the stored _chanIndex, not
// the position.
void TestMetCalibrationUpgrade::check300_data()
{
    QTest::addColumn<QString>("mutation");
    QTest::addColumn<QString>("message");
    QTest::newRow("golden") << "" << "";
    QTest::newRow("rev") << "rev" << "Structure rev does not match";
    // calPtsChan is a position in the channel list: with three channels 0 to 2 exist, so 3 is the
    // first value rejected. The next row shows that -1 is accepted.
    QTest::newRow("calPtsChan = count") << "calPtsChan3" << "Invalid calPtsChan";
    QTest::newRow("calPtsChan -1") << "calPtsChan-1" << "";
    QTest::newRow("neutral not current") << "neutral0" << "Invalid neutral current index";
    QTest::newRow("neutral past end") << "neutral5" << "Neutral current index out of bounds";
    QTest::newRow("neutral negative") << "neutral-1" << "Neutral current index out of bounds";
    // Two faults at once fix the order of the checks: the channels are examined before the neutral
    // list, so the bad type of channel 6 is reported and not the index 5.
    QTest::newRow("channels before neutral") << "neutral5type9" << "Invalid channel type for channel 6";
    QTest::newRow("rows rmsX not growing") << "rowX" << "rmsX <= previous point for channel 5, index 1";
    QTest::newRow("row rmsY differs") << "rowY"
                                      << "rmsY does not match the previous row rmsY for channel 5, index 1, 1";
    // Every row needs as many points as the first; here the rows hold 2 and 1.
    QTest::newRow("short row") << "short" << "PWL must be a square for channel 5, index 1";
    QTest::newRow("empty first row") << "emptyRows" << "Cannot have an empty row in PWL for channel 5";
    // The first point is tested too, although nothing precedes it in the list: -300 lies below the
    // value the check starts from.
    QTest::newRow("adc below zero") << "adc-300" << "adcTempPt[0].temp is less than the previous point";
    // Equal neighbours are allowed, so the second 10 passes and the error falls on index 2.
    QTest::newRow("ct 10 10 5") << "ct" << "ctTempPts[2].temp is less than the previous point";
    // The temperatures are 0, NaN, -5. A less-than comparison with NaN is false, both for NaN
    // after 0 and for -5 after NaN, so no step counts as falling.
    QTest::newRow("NaN temperature passes") << "tempNaN" << "";
}

void TestMetCalibrationUpgrade::check300()
{
    QFETCH(QString, mutation);
    QFETCH(QString, message);
    Cal3 cal(parse(kCal300));
    // A reference into cal, not a copy, so that changes made through it reach the validate call
    // below. The empty mutation of the "golden" row matches no branch and leaves the document as
    // parsed.
    Cal3::MetChanCalibration& c0 = cal.chan[0];
    if (mutation == "rev")
        cal.rev = Version(3, 0, 0, 'R');
    else if (mutation == "calPtsChan3")
        cal.chan[1].calPtsChan = 3;
    else if (mutation == "calPtsChan-1")
        cal.chan[1].calPtsChan = -1;
    else if (mutation == "neutral0")
        cal.neutralCurrentChans = {2, 0};
    else if (mutation == "neutral5")
        cal.neutralCurrentChans = {5};
    else if (mutation == "neutral-1")
        cal.neutralCurrentChans = {-1};
    else if (mutation == "neutral5type9") {
        cal.neutralCurrentChans = {5};
        cal.chan[1].chanType = 9;
    } else if (mutation == "rowX") {
        // Both points of the row move together, so the row stays consistent in itself and only the
        // growth from row 0 to row 1 fails, 0 being no larger than 0.
        c0.pwlPts[1][0].rmsX = 0;
        c0.pwlPts[1][1].rmsX = 0;
    } else if (mutation == "rowY")
        c0.pwlPts[1][1].rmsY = 1.5;
    else if (mutation == "short")
        c0.pwlPts[1].removeLast();
    else if (mutation == "emptyRows")
        c0.pwlPts = {{}, {}};
    else if (mutation == "adc-300") {
        c0.adcTempPts[0].temp = -300;
        c0.adcTempPts.append(Cal3::MetTempCor(QJsonObject{{"temp", 20}}));
    } else if (mutation == "ct") {
        // Channel 0 starts without ctTempPts, so these three land at indexes 0, 1 and 2.
        for (double t : {10.0, 10.0, 5.0})
            c0.ctTempPts.append(Cal3::MetTempCor(QJsonObject{{"temp", t}}));
    } else if (mutation == "tempNaN") {
        c0.adcTempPts.append(Cal3::MetTempCor());
        c0.adcTempPts.last().temp = qQNaN();
        c0.adcTempPts.append(Cal3::MetTempCor(QJsonObject{{"temp", -5}}));
    }
    const ErrorCodeString result = cal.validate();
    QCOMPARE(result.errorString, message);
    // Every failed check in this table carries code 4, so the faults are told apart by text alone.
    QCOMPARE(result.errorCode, message.isEmpty() ? 0 : 4);
}

void TestMetCalibrationUpgrade::isCalibrated300()
{
    // Without channels there is nothing uncalibrated, so an empty calibration counts as
    // calibrated.
    QVERIFY(Cal3().isCalibrated());
    Cal3 cal(parse(kCal300));
    QVERIFY(cal.isCalibrated());
    // Channel 2 now has the coefficients 0 and 1, which change nothing. That one channel makes the
    // whole calibration count as uncalibrated, while validate, which looks at form, still accepts
    // it.
    cal.chan[2].engCoef[1] = 1.0;
    QVERIFY(cal.validate().isOk());
    QVERIFY(!cal.isCalibrated());
}

void TestMetCalibrationUpgrade::golden201RoundTrip()
{
    const QJsonObject golden = parseObject(kCal201);
    const Cal2 cal(golden);
    QCOMPARE(cal.toJson(), golden);
    QVERIFY(cal.validate().isOk());
    QCOMPARE(cal.chan.at(0).chanType, 1);
    // The type has to go out as a number again; the names used from 3.0.0r on would read as 0 in
    // this revision.
    QCOMPARE(cal.toJson().value("chan").toArray().at(0).toObject().value("chanType"), QJsonValue(1));
    QVERIFY(cal == Cal2(cal.toJson()));

    // A document without "rev" is 2.0.1r.
    QJsonObject noRev = golden;
    noRev.remove("rev");
    const Cal2 bare(noRev);
    QCOMPARE(bare.rev, Version(2, 0, 1, 'r'));
    // rev is filled in as 2.0.1r, yet readFromRev stays at its default, so a caller can still tell
    // that the document named no revision.
    QCOMPARE(bare.readFromRev, Version());
    QVERIFY(bare.validate().isOk());
}

void TestMetCalibrationUpgrade::signFlipOf200()
{
    const Cal2 cal(parse(kCal200));
    // The signs are changed while reading and rev is raised with them. The data then counts as
    // 2.0.1r, which keeps a later step from changing them again.
    QCOMPARE(cal.rev, Version(2, 0, 1, 'r'));
    QCOMPARE(cal.readFromRev, Version(2, 0, 0, 'r'));
    const Cal2::MetChanCalibration& c = cal.chan.at(0);
    QVERIFY(c.phaseCorr == -0.5);
    QVERIFY(c.offsetCorr == 0.01);
    QVERIFY(c.calPts.at(0).at(0).phaseCorr == -0.2);
    QVERIFY(c.adcTempPts.at(0).phaseCorr == 0.3);

    // On to the current revision without a second change of sign.
    const Cal current(parse(kCal200));
    QVERIFY(current.checkReadIntact().isOk());
    QCOMPARE(current.readFromRev, Version(2, 0, 0, 'r'));
    const Cal::MetRangeCalibration& r = current.chan.at(0).chanCalRange.at(0);
    QVERIFY(r.phaseCorr == -0.5);
    // The flipped offset 0.01 times the factor 2 gives the constant term 0.02; with the sign as
    // stored it would be -0.02.
    QVERIFY(r.engCoef[0] == 0.02 && r.engCoef[1] == 2.0);
    QVERIFY(r.pwlPts.at(0).at(0).phaseCorr == -0.2);
    QVERIFY(r.adcTempPts.at(0).phaseCorr == 0.3);
}

void TestMetCalibrationUpgrade::channel201Reading()
{
    // Only a whole number that fits an int is taken as a type: 2.5, the text "2" and 3e10 all fall
    // back to 0.
    QCOMPARE(Cal2::MetChanCalibration(QJsonObject{{"chanType", 2.5}}).chanType, 0);
    QCOMPARE(Cal2::MetChanCalibration(QJsonObject{{"chanType", "2"}}).chanType, 0);
    // An unknown whole number is kept as it is, which leaves it to validate to reject it, as the
    // "type 7" row of check201 shows.
    QCOMPARE(Cal2::MetChanCalibration(QJsonObject{{"chanType", 7}}).chanType, 7);
    QCOMPARE(Cal2::MetChanCalibration(QJsonObject{{"chanType", 3e10}}).chanType, 0);

    // The old key names must stay in the output, since this structure writes 2.0.1r documents and
    // not the newer layout.
    const QJsonObject written = Cal2::MetChanCalibration().toJson();
    QVERIFY(written.contains("calPts") && !written.contains("pwlPts"));
    const QJsonObject point = Cal2::MetCalPoint().toJson();
    QVERIFY(point.contains("rmsCorr") && !point.contains("amplCorr"));

    // Equality leaves out _chanIndex and calPtsChan.
    Cal2::MetChanCalibration a;
    a._chanIndex = 3;
    a.calPtsChan = 4;
    QVERIFY(a == Cal2::MetChanCalibration());
    a.offsetCorr = 0.1;
    QVERIFY(a != Cal2::MetChanCalibration());
}

void TestMetCalibrationUpgrade::check201_data()
{
    QTest::addColumn<QString>("mutation");
    QTest::addColumn<QString>("message");
    QTest::newRow("golden") << "" << "";
    QTest::newRow("rev 1.0.0r") << "rev100" << "Structure rev does not match";
    QTest::newRow("type 7") << "type7" << "Invalid channel type for channel 3";
    // The mutation replaces the grid as well, and the factor is still what gets reported.
    QTest::newRow("factor infinite") << "factorInf" << "Invalid engCallFactor for channel 3";
    // Both values are bad here; the phase is checked first, so its message wins over the offset's.
    QTest::newRow("phase before offset") << "phaseInfOffsetNaN" << "Invalid phaseCorr for channel 3";
    QTest::newRow("offset NaN") << "offsetNaN" << "Invalid offsetCorr for channel 3";
    // Within a row rmsX must stay constant while rmsY varies. The second point gets 3 against 1 in
    // the first, and "0, 1" gives row and point.
    QTest::newRow("grid after scaling") << "gridX" << "rmsX does not match the previous index rmsX for channel 3, index 0, 1";
    // This revision does not check calPtsChan, so even 99 with two channels passes, where 3.0.0r
    // would object.
    QTest::newRow("calPtsChan 99") << "calPtsChan99" << "";
}

void TestMetCalibrationUpgrade::check201()
{
    QFETCH(QString, mutation);
    QFETCH(QString, message);
    const double inf = std::numeric_limits<double>::infinity();
    Cal2 cal(parse(kCal201));
    Cal2::MetChanCalibration& c0 = cal.chan[0];
    if (mutation == "rev100")
        cal.rev = Version(1, 0, 0, 'r');
    else if (mutation == "type7")
        c0.chanType = 7;
    else if (mutation == "factorInf") {
        c0.engCallFactor = inf;
        c0.calPts = {{}};
    } else if (mutation == "phaseInfOffsetNaN") {
        c0.phaseCorr = inf;
        c0.offsetCorr = qQNaN();
    } else if (mutation == "offsetNaN")
        c0.offsetCorr = qQNaN();
    else if (mutation == "gridX")
        c0.calPts[0][1].rmsX = 3;
    else if (mutation == "calPtsChan99")
        cal.chan[1].calPtsChan = 99;
    const ErrorCodeString result = cal.validate();
    QCOMPARE(result.errorString, message);
    QCOMPARE(result.errorCode, message.isEmpty() ? 0 : 4);
}

void TestMetCalibrationUpgrade::upgradeFrom201()
{
    const Cal cal(parse(kCal201));
    QCOMPARE(cal.toJson(), parseObject(kCal400From201));
    QVERIFY(cal.checkReadIntact().isOk());
    QCOMPARE(cal.readFromRev, Version(2, 0, 1, 'r'));

    // The 3.0.0r step on its own: constant + factor * v == factor * (v + offset).
    const Cal3 mid(parse(kCal201));
    // Parsing straight into Cal3 stops the chain halfway, so a wrong value can be pinned to one of
    // the two conversions.
    QCOMPARE(mid.rev, Version(3, 0, 0, 'r'));
    // The offset was applied before the factor, so it has to be scaled: -0.5 * 1.002 = -0.501. For
    // v = 10 both forms agree: -0.501 + 10.02 = 9.519 and 1.002 * 9.5 = 9.519.
    QVERIFY(mid.chan.at(0).engCoef[0] == -0.501);
    QVERIFY(mid.chan.at(0).engCoef[1] == 1.002);
    QVERIFY(mid.chan.at(1).engCoef[0] == 0.0 && mid.chan.at(1).engCoef[1] == 1.0);
    QCOMPARE(mid.chan.at(0)._chanIndex, 3); // kept at this step
    QCOMPARE(mid.meteringPhasors, true);
    QVERIFY(mid.chan.at(0).seriesResistanceLine == 0.25);
    QVERIFY(mid.chan.at(0).seriesResistanceNeutral == 0.0);
    QVERIFY(mid.neutralCurrentChans.isEmpty());

    // Without "rev" it converts the same way.
    QJsonObject noRev = parseObject(kCal201);
    noRev.remove("rev");
    const Cal bare(noRev);
    // The two differ in readFromRev and are still equal, so equality covers the calibration data
    // and not where it came from.
    QVERIFY(bare == cal);
    QVERIFY(bare.checkReadIntact().isOk());
    QCOMPARE(bare.readFromRev, Version());
}

void TestMetCalibrationUpgrade::revisionTextMustMatchExactly()
{
    // "4.0.0r\n" reads as 4.0.0r but is not its text: down the chain, and lost.
    QJsonObject json = parseObject(kCal400From300);
    json.insert("rev", "4.0.0r\n");
    const Cal cal(json);
    // The document holds three channels in the current layout, but the older readers do not get
    // them across, and the defaults remain.
    QVERIFY(cal.chan.isEmpty());
    QCOMPARE(cal.checkReadIntact().errorCode, 4);

    // A 3.0.0r document with a capital R goes to the 2.0.1r reader.
    QJsonObject capital = parseObject(kCal300);
    // The text is not exactly "3.0.0r", so Cal3 hands the document down. It fails there, and Cal3
    // ends up with defaults and the mark.
    capital.insert("rev", "3.0.0R");
    const Cal3 old(capital);
    QVERIFY(old.chan.isEmpty());
    QVERIFY(old.conversionFailed);
}

void TestMetCalibrationUpgrade::failedConversionIsMarked_data()
{
    QTest::addColumn<QString>("json");
    // Compared as text; "0.0.0A" is how a default Version prints, meaning that no revision was
    // read.
    QTest::addColumn<QString>("readFromRev");
    QTest::addColumn<QString>("message"); // empty: intact

    // The cause in brackets comes from the check of the older structure, two conversions below
    // Cal, and is passed up unchanged.
    QTest::newRow("2.0.1r failing its check")
        << R"({"rev": "2.0.1r", "chan": [{"chanType": 9, "_chanIndex": 4}]})" << "2.0.1r"
        << "Calibration of revision 2.0.1r could not be read as 4.0.0r (Invalid channel type for "
           "channel 4); it must not be sent back";
    QTest::newRow("older 1.0.0r")
        << R"({"rev": "1.0.0r", "chan": [{"chanType": 1}]})" << "1.0.0r"
        << "Calibration of revision 1.0.0r could not be read as 4.0.0r (Structure rev does not "
           "match); it must not be sent back";
    // The channel is laid out as in 4.0.0r, yet a newer revision is not read on the chance that it
    // fits; it goes the same way as a too old one.
    QTest::newRow("newer 5.0.0r")
        << R"({"rev": "5.0.0r", "chan": [{"chanType": "voltage", "chanCalRange": [{}]}]})"
        << "5.0.0r"
        << "Calibration of revision 5.0.0r could not be read as 4.0.0r (Structure rev does not "
           "match); it must not be sent back";
    QTest::newRow("4.0.0A") << R"({"rev": "4.0.0A"})" << "4.0.0A"
                            << "Calibration of revision 4.0.0A could not be read as 4.0.0r "
                               "(Structure rev does not match); it must not be sent back";
    // A rev that is present but not text is a failure, unlike a missing rev, which stands for
    // 2.0.1r.
    QTest::newRow("rev a number")
        << R"({"rev": 4, "chan": []})" << "0.0.0A"
        << "Calibration of unknown revision could not be read as 4.0.0r (Structure rev does not "
           "match); it must not be sent back";
    QTest::newRow("3.0.0r failing its check")
        << R"({"rev": "3.0.0r", "chan": [{"chanType": "voltage", "calPtsChan": 3}]})" << "3.0.0r"
        << "Calibration of revision 3.0.0r could not be read as 4.0.0r (Invalid calPtsChan); it "
           "must not be sent back";
    QTest::newRow("array") << "[1, 2]" << "0.0.0A"
                           << "Calibration of unknown revision could not be read as 4.0.0r (not "
                              "a JSON object); it must not be sent back";
    // Documents without "rev" are 2.0.1r: an empty object is an intact, empty calibration.
    QTest::newRow("empty object") << "{}" << "0.0.0A" << "";
}

void TestMetCalibrationUpgrade::failedConversionIsMarked()
{
    QFETCH(QString, json);
    QFETCH(QString, readFromRev);
    QFETCH(QString, message);
    // The temporary QByteArray behind constData lives until the end of this statement, and parse
    // is done with the pointer by then.
    const Cal cal(parse(json.toUtf8().constData()));

    // The reading rules stay: the defaults stand in, and they pass validate.
    QVERIFY(cal == Cal());
    // The mark is not written to JSON, so a lost document and an empty calibration give the same
    // output. Check checkReadIntact before writing, since the text cannot tell them apart
    // afterwards.
    QCOMPARE(cal.toJson(), Cal().toJson());
    QVERIFY(cal.validate().isOk());

    QCOMPARE(cal.readFromRev.toString(), readFromRev);
    QCOMPARE(cal.conversionFailed, !message.isEmpty());
    const ErrorCodeString intact = cal.checkReadIntact();
    QCOMPARE(intact.errorCode, message.isEmpty() ? 0 : 4);
    QCOMPARE(intact.errorString, message);
}

void TestMetCalibrationUpgrade::markSurvivesCopiesAndDirectConversions()
{
    const QJsonValue lost = parse(R"({"rev": "5.0.0r"})");
    Cal assigned;
    // The mark must pass through both assignment and copy construction; a hand-written copy that
    // left it out would make lost data look intact.
    assigned = Cal(lost);
    const Cal copy(assigned);
    QCOMPARE(copy.checkReadIntact().errorCode, 4);

    // A job that reads, adjusts and would send back still sees the mark.
    Cal adjusted = copy.withDefaultCorrections();
    adjusted.technician = QStringLiteral("someone");
    QCOMPARE(adjusted.checkReadIntact().errorCode, 4);

    // The converting constructors mark their own failures.
    Cal2 bad;
    bad.chan.append(Cal2::MetChanCalibration());
    // A default channel has _chanIndex 0, hence "channel 0" in the expected text. The type -1 is
    // what makes the conversion to Cal3 fail.
    bad.chan[0].chanType = -1;
    const Cal3 fromBad(bad);
    QVERIFY(fromBad.conversionFailed);
    QCOMPARE(fromBad.conversionError, QStringLiteral("Invalid channel type for channel 0"));
    // fromBad holds only defaults, which would pass validate, so the second conversion has to
    // carry the mark on instead of judging the data afresh.
    QVERIFY(Cal(fromBad).conversionFailed);

    Cal3 invalid3;
    // There are no channels, so even index 0 is out of bounds.
    invalid3.neutralCurrentChans = {0};
    QCOMPARE(Cal(invalid3).checkReadIntact().errorString,
             QStringLiteral("Calibration of revision 3.0.0r could not be read as 4.0.0r (Neutral "
                            "current index out of bounds); it must not be sent back"));
    QVERIFY(Cal(Cal3()).checkReadIntact().isOk());

    // A document built in memory is intact.
    QVERIFY(Cal().checkReadIntact().isOk());
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for the signals and slots to link.
KELM_TEST_GUILESS_MAIN(TestMetCalibrationUpgrade)
#include "tst_metcalibrationupgrade.moc"
