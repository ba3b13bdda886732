/*
 * Checks the two ways a FennickOmbrel is built: from JSON, where absent or wrongly typed values
 * leave the defaults, and from five numbers plus isVt, from which the remaining fields are
 * calculated. The tests for the second way work out the expected figures themselves and so pin
 * down the formulas, including where isVt changes the sign of the phase term. Equality covers the
 * whole record, which lets several tests compare complete objects.
 */
#include "instruments/fennick/FennickOmbrel.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <limits>

class TestFennickOmbrel : public QObject
{
    Q_OBJECT

private slots:
    void goldenRoundTrip();
    void defaultsFromEmptyOrNonObject_data();
    void defaultsFromEmptyOrNonObject();
    void wrongTypesKeepDefaults();
    void nanMakesUnequal();
    void unityRatio_data();
    void unityRatio();
    void measuredPhaseIntoRange();
    void vtAndCtDifferOnlyInPhaseTerms();
    void computedFromChannels();
};

namespace {

// Each value differs from its default, so a key that is not read or not written shows up in the
// round trip.
const QByteArray kGolden = R"({
    "isVt": false,
    "rmsRef": 5.0, "rmsErrChan": 0.0125, "rmsTutMeasured": 4.9975,
    "phaseErrChan": 12.5, "phaseTutMeasured": -0.25,
    "rmsTutComputed": 4.98781, "phaseTutComputed": 0.0311,
    "rcfMeasured": 1.0005, "phaseErrMeasured": -0.25,
    "acc1Measured": 0.05, "acc2Measured": 0.6269, "accClassMeasured": 0.6269,
    "tcf1Measured": 1.0005, "tcf2Measured": 1.00627, "tcfMeasured": 1.00627,
    "rcfComputed": 1.00244, "phaseErrComputed": 0.0311,
    "acc1Computed": 0.244, "acc2Computed": 0.172, "accClassComputed": 0.244,
    "tcf1Computed": 1.00244, "tcf2Computed": 1.00172, "tcfComputed": 1.00244,
    "measurementId": "1099511627776"
})";

// The 23 keys that hold doubles. With isVt and measurementId they make up the 25 keys of a written
// record.
const char* const kDoubleKeys[] = {
    "rmsRef", "rmsErrChan", "rmsTutMeasured", "phaseErrChan", "phaseTutMeasured",
    "rmsTutComputed", "phaseTutComputed", "rcfMeasured", "phaseErrMeasured", "acc1Measured",
    "acc2Measured", "accClassMeasured", "tcf1Measured", "tcf2Measured", "tcfMeasured",
    "rcfComputed", "phaseErrComputed", "acc1Computed", "acc2Computed", "accClassComputed",
    "tcf1Computed", "tcf2Computed", "tcfComputed"};

} // namespace

void TestFennickOmbrel::goldenRoundTrip()
{
    const QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    const FennickOmbrel o(object);
    QCOMPARE(o.isVt, false);
    QCOMPARE(o.rmsErrChan, 0.0125);
    QCOMPARE(o.tcf2Computed, 1.00172);
    // 1099511627776 is 2 to the power 40 and does not fit in 32 bits, so reading the id through an
    // int would fail here.
    QCOMPARE(o.measurementId, qint64(1) << 40);
    // Every key written back as it came, the id as its decimal text.
    QCOMPARE(o.toJson(), object);
    QCOMPARE(o.toJson().size(), 25);
    QCOMPARE(FennickOmbrel(o.toJsonValue()), o);
}

void TestFennickOmbrel::defaultsFromEmptyOrNonObject_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("empty object") << QJsonValue(QJsonObject());
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2});
    QTest::newRow("string") << QJsonValue(QStringLiteral("x"));
    QTest::newRow("null") << QJsonValue();
}

void TestFennickOmbrel::defaultsFromEmptyOrNonObject()
{
    QFETCH(QJsonValue, value);
    const FennickOmbrel o(value);
    QCOMPARE(o, FennickOmbrel());
    // The flag defaults to true while the numbers default to 0, so a record with everything zeroed
    // is not a default one.
    QCOMPARE(o.isVt, true);
    const QJsonObject written = o.toJson();
    for (const char* key : kDoubleKeys)
        QCOMPARE(written.value(QLatin1String(key)), QJsonValue(0.0));
    QCOMPARE(written.value("isVt"), QJsonValue(true));
    QCOMPARE(written.value("measurementId"), QJsonValue("0"));
}

void TestFennickOmbrel::wrongTypesKeepDefaults()
{
    // Each known key has the wrong JSON type and nothing is converted: 0 does not become false,
    // the text 5 is no number, and the id is accepted only as text, so 77 is ignored.
    const FennickOmbrel o(QJsonObject{{"isVt", 0},
                                      {"rmsRef", "5"},
                                      {"measurementId", 77},
                                      {"unknown", 3}});
    QCOMPARE(o, FennickOmbrel());

    QCOMPARE(FennickOmbrel(QJsonObject{{"measurementId", "not a number"}}).measurementId, qint64(0));
    // Lies below the 32-bit minimum of -2147483648, so this checks both the sign and the width.
    QCOMPARE(FennickOmbrel(QJsonObject{{"measurementId", "-9000000000"}}).measurementId,
             qint64(-9000000000));
}

void TestFennickOmbrel::nanMakesUnequal()
{
    FennickOmbrel a(QJsonDocument::fromJson(kGolden).object());
    FennickOmbrel copy = a;
    QVERIFY(copy == a);
    copy.tcfComputed = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!(copy == a));
    // NaN is unequal to itself, so a record holding one is too. Code that detects changes by
    // comparing such records sees a change each time.
    QVERIFY(!(copy == copy));

    FennickOmbrel id = a;
    id.measurementId += 1;
    QVERIFY(id != a);
}

void TestFennickOmbrel::unityRatio_data()
{
    QTest::addColumn<bool>("isVt");
    QTest::newRow("vt") << true;
    QTest::newRow("ct") << false;
}

void TestFennickOmbrel::unityRatio()
{
    QFETCH(bool, isVt);
    // The arguments are the reference RMS, the error channel's RMS, the measured RMS, the error
    // channel's phase and the measured phase, with phases in degrees. No error signal and equal
    // RMS values give a ratio of 1 and no phase error, whichever way isVt is set.
    const FennickOmbrel o(1.0, 0.0, 1.0, 0.0, 0.0, isVt);
    QCOMPARE(o.isVt, isVt);
    QCOMPARE(o.rmsTutComputed, 1.0);
    QCOMPARE(o.phaseTutComputed, 0.0);
    for (double f : {o.rcfMeasured, o.tcf1Measured, o.tcf2Measured, o.tcfMeasured, o.rcfComputed,
                     o.tcf1Computed, o.tcf2Computed, o.tcfComputed})
        QCOMPARE(f, 1.0);
    for (double a : {o.acc1Measured, o.acc2Measured, o.accClassMeasured, o.acc1Computed,
                     o.acc2Computed, o.accClassComputed})
        QCOMPARE(a, 0.0);
    QCOMPARE(o.measurementId, qint64(0));
}

void TestFennickOmbrel::measuredPhaseIntoRange()
{
    const FennickOmbrel o(1.0, 0.0, 1.0, 0.0, 190.0, false);
    // The field keeps the phase as given. Only the formulas use it brought into range: 190 - 360 =
    // -170.
    QCOMPARE(o.phaseErrMeasured, 190.0);
    // -170 degrees = -10200 minutes: the phase term is -10200 / 2600.
    const double p = -10200.0 / 2600.0;
    QCOMPARE(o.acc2Measured, std::fabs(1.0 - 1.0 - p) * 100.0);
    // The term is about -3.923, so subtracting it gives 4.923, and tcfMeasured takes that value.
    QCOMPARE(o.tcf2Measured, std::fabs(1.0 - p));
    QCOMPARE(o.tcfMeasured, o.tcf2Measured);

    // 180 itself lies outside the range and becomes -180.
    const FennickOmbrel half(1.0, 0.0, 1.0, 0.0, 180.0, true);
    // With isVt true the term is added: 1 - 4.154 gives 3.154 without its sign. A phase kept at
    // +180 would give 5.154, so the result tells the two ends apart.
    QCOMPARE(half.tcf2Measured, std::fabs(1.0 + (-180.0 * 60.0 / 2600.0)));
}

void TestFennickOmbrel::vtAndCtDifferOnlyInPhaseTerms()
{
    const FennickOmbrel vt(5.0, 0.02, 4.99, 30.0, 0.3, true);
    const FennickOmbrel ct(5.0, 0.02, 4.99, 30.0, 0.3, false);
    QVERIFY(vt.acc2Measured != ct.acc2Measured);
    QVERIFY(vt.tcf2Measured != ct.tcf2Measured);
    QVERIFY(vt.acc2Computed != ct.acc2Computed);
    QVERIFY(vt.tcf2Computed != ct.tcf2Computed);

    // Starts from ct and takes over just the fields that may differ. Equality with vt then proves
    // that the others agree. The accClass and tcf fields are on the list because they depend on
    // the acc2 and tcf2 values.
    FennickOmbrel same = ct;
    same.isVt = true;
    same.acc2Measured = vt.acc2Measured;
    same.tcf2Measured = vt.tcf2Measured;
    same.acc2Computed = vt.acc2Computed;
    same.tcf2Computed = vt.tcf2Computed;
    same.accClassMeasured = vt.accClassMeasured;
    same.tcfMeasured = vt.tcfMeasured;
    same.accClassComputed = vt.accClassComputed;
    same.tcfComputed = vt.tcfComputed;
    QCOMPARE(same, vt);

    // CT: |rcf - 1 - p| with p = 0.3 x 60 / 2600.
    const double p = 0.3 * 60.0 / 2600.0;
    const double rcf = 5.0 / 4.99;
    // With p about 0.00692 and rcf about 1.00200, ct gives 0.492 and vt 0.893: the ratio error and
    // the phase term partly cancel in one and add up in the other.
    QCOMPARE(ct.acc2Measured, std::fabs(rcf - 1.0 - p) * 100.0);
    QCOMPARE(vt.acc2Measured, std::fabs(1.0 - rcf - p) * 100.0);
    QCOMPARE(vt.tcf2Measured, std::fabs(rcf + p));
    QCOMPARE(ct.tcf2Measured, std::fabs(rcf - p));
}

void TestFennickOmbrel::computedFromChannels()
{
    // Error channel at 90 degrees: |tut|^2 = ref^2 + err^2.
    const FennickOmbrel o(3.0, 4.0, 5.0, 90.0, 0.0, false);
    // The sides 3 and 4 give 5. A tolerance is needed because the cosine of 90 degrees does not
    // come out as exactly 0 in floating point.
    QVERIFY(std::fabs(o.rmsTutComputed - 5.0) < 1e-12);
    // beta = 90 degrees: atan2(4, 3) in degrees.
    QVERIFY(std::fabs(o.phaseTutComputed - std::atan2(4.0, 3.0) * 180.0 / M_PI) < 1e-12);
    QCOMPARE(o.rcfComputed, 3.0 / o.rmsTutComputed);
    QCOMPARE(o.phaseErrComputed, o.phaseTutComputed);
    QVERIFY(o.accClassComputed >= o.acc1Computed && o.accClassComputed >= o.acc2Computed);

    // No guard against zero: a zero measured RMS gives infinities.
    const FennickOmbrel zero(1.0, 0.0, 0.0, 0.0, 0.0, true);
    QVERIFY(std::isinf(zero.rcfMeasured));
}

KELM_TEST_GUILESS_MAIN(TestFennickOmbrel)
#include "tst_fennickombrel.moc"
