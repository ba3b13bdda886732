/*
 * Checks how the measurement documents are read from JSON and written back, mostly with awkward
 * input: wrong types, arrays that are too short or too long, and numbers that do not fit. A test
 * builds a document from a JSON object, compares some members, and often writes it out again to
 * check array lengths or key counts. Round trips compare one written form with another, because
 * the first write fills in defaults the input lacked. Data-driven tests take their rows from the
 * slot with the same name plus _data.
 */
#include "remote/documents/Harmonic.h"
#include "remote/documents/MetAcquireStruct.h"
#include "remote/documents/MetCalibration.h"
#include "remote/documents/MetChanCalibration.h"
#include "remote/documents/MetFdChan.h"
#include "remote/documents/MetFdPower.h"
#include "remote/documents/MetFdPowerSummary.h"
#include "remote/documents/MetFinalResults.h"
#include "remote/documents/MetPowerPair.h"
#include "remote/documents/MetTdChan.h"
#include "remote/documents/MetTdPowerSummary.h"
#include "remote/documents/WfgCalibration.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

using namespace kelmremote;

namespace {

// Malformed text gives a null document, whose object() is empty. A typo in a literal therefore
// shows up as a document full of defaults, not as a parse error.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Repeats one object count times, and a count of zero gives an empty array. Callers pass more than
// a document keeps, such as 17 points for a row of 16, to see the surplus dropped.
QJsonArray objects(int count, const QJsonObject& each)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(each);
    return array;
}

} // namespace

// Qt Test runs each private slot, and runs a slot that has a _data partner once per row of that
// table. The class has no data members, so a test can run alone or in any order.
class TestRemoteDocuments : public QObject
{
    Q_OBJECT

private slots:
    void harmonicForms_data()
    {
        // The array form counts just when it has exactly two elements, so lengths one and three
        // leave both values at 0. With [1,"x"] the length is right, and the text element alone
        // becomes 0.
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::newRow("array of one") << "[1.5]" << 0.0 << 0.0;
        QTest::newRow("array of three") << "[1,2,3]" << 0.0 << 0.0;
        QTest::newRow("array with text") << R"([1,"x"])" << 1.0 << 0.0;
        QTest::newRow("array of two") << "[1.5,-2]" << 1.5 << -2.0;
        QTest::newRow("object with a") << R"({"a":1})" << 1.0 << 0.0;
        QTest::newRow("object with text b") << R"({"a":1,"b":"2"})" << 1.0 << 0.0;
    }
    void harmonicForms()
    {
        QFETCH(QString, json);
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
        // The JSON text decides which constructor is under test: a top-level array takes the array
        // form, anything else the object form.
        const Harmonic h = document.isArray() ? Harmonic(document.array()) : Harmonic(document.object());
        QTEST(h.a, "a");
        QTEST(h.b, "b");
        // The array form has to carry both values, so reading it back must give the same object
        // form. This also holds for the rows where both are 0.
        KELM_COMPARE_JSON(Harmonic(h.toJsonArray()).toJson(), h.toJson());
    }

    void wfgCalibrationReading_data()
    {
        // Channels 0, 2 and 5 are sampled to show what becomes of given, missing and surplus
        // elements. A channel that is not given has engUnits 1.0, so an explicit 0 can be told
        // from a missing one.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("chan0Type");
        QTest::addColumn<double>("chan2EngUnits");
        QTest::addColumn<double>("chan5EngUnits");
        QTest::addColumn<bool>("calibrated");
        QTest::newRow("empty") << "{}" << "1.0.0r" << 0 << 1.0 << 1.0 << false;
        // Text that cannot be read as a version gives 0.0.0A, while a missing or non-text version
        // keeps the default 1.0.0r.
        QTest::newRow("version without letter") << R"({"version":"1.0.0"})" << "0.0.0A" << 0 << 1.0
                                                << 1.0 << false;
        QTest::newRow("version as number") << R"({"version":1})" << "1.0.0r" << 0 << 1.0 << 1.0
                                           << false;
        QTest::newRow("three channels") << R"({"chan":[{"type":3},{},{"engUnits":0}]})" << "1.0.0r"
                                        << 3 << 0.0 << 1.0 << false;
        // Six channels are kept: index 5 takes -2, and the seventh element with its 9 is dropped.
        QTest::newRow("seven channels")
            << R"({"chan":[{},{},{},{},{},{"engUnits":-2},{"engUnits":9}]})" << "1.0.0r" << 0 << 1.0
            << -2.0 << false;
        QTest::newRow("chan as object") << R"({"chan":{"type":3}})" << "1.0.0r" << 0 << 1.0 << 1.0
                                        << false;
        // An element that is not an object still uses up its position. After 5 and "x", the third
        // element fills channel 2 with 4.0 instead of moving down to channel 0.
        QTest::newRow("number element") << R"({"chan":[5,"x",{"engUnits":4}]})" << "1.0.0r" << 0
                                        << 4.0 << 1.0 << false;
        // A number with a fraction is not rounded or cut: 2.5 gives type 0.
        QTest::newRow("fractional type") << R"({"chan":[{"type":2.5}]})" << "1.0.0r" << 0 << 1.0
                                         << 1.0 << false;
        QTest::newRow("engUnits as text") << R"({"chan":[{},{},{"engUnits":"3"}]})" << "1.0.0r" << 0
                                          << 1.0 << 1.0 << false;
        // JSON true sets the flag. The next two rows show that 1 and "true" leave it false.
        QTest::newRow("calibrated true") << R"({"calibrated":true})" << "1.0.0r" << 0 << 1.0 << 1.0
                                         << true;
        QTest::newRow("calibrated as 1") << R"({"calibrated":1})" << "1.0.0r" << 0 << 1.0 << 1.0
                                         << false;
        QTest::newRow("calibrated as text") << R"({"calibrated":"true"})" << "1.0.0r" << 0 << 1.0
                                            << 1.0 << false;
    }
    void wfgCalibrationReading()
    {
        QFETCH(QString, json);
        // Read before the document is built, because no row supplies calDateTime and the document
        // is then expected to take the current time.
        const QDateTime before = QDateTime::currentDateTime();
        const WfgCalibration cal(QJsonDocument::fromJson(json.toUtf8()).object());
        QTEST(cal.version.toString(), "version");
        QTEST(cal.chan[0].type, "chan0Type");
        QTEST(cal.chan[2].engUnits, "chan2EngUnits");
        QTEST(cal.chan[5].engUnits, "chan5EngUnits");
        QTEST(cal.calibrated, "calibrated");
        QVERIFY(cal.calDateTime >= before.addMSecs(-1));
        const QJsonObject written = cal.toJson();
        // The length is six for each row, whether the input gave no channels, three or seven.
        QCOMPARE(written.value(QStringLiteral("chan")).toArray().size(), 6);
        QCOMPARE(written.keys().size(), 7);
    }

    void wfgCalibrationDates()
    {
        // The time is read as local time, and .089 means 89 milliseconds.
        const WfgCalibration cal(parse(R"({"calDateTime":"2021-03-04 05:06:07.089","board":"B","serial":"S"})"));
        QCOMPARE(cal.calDateTime, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89), Qt::LocalTime));
        const QJsonObject written = cal.toJson();
        QCOMPARE(written.value(QStringLiteral("calDateTime")).toString(), QStringLiteral("2021-03-04 05:06:07.089"));
        KELM_COMPARE_JSON(WfgCalibration(written).toJson(), written);
        const WfgCalibration noMillis(parse(R"({"calDateTime":"2021-03-04 05:06:07"})"));
        // The milliseconds are a required part of the pattern. Text without them gives an invalid
        // time, not the current time that a missing member gets, and an invalid time is written as
        // empty text.
        QVERIFY(!noMillis.calDateTime.isValid());
        QCOMPARE(noMillis.toJson().value(QStringLiteral("calDateTime")).toString(), QString());
    }

    void powerPairs()
    {
        KELM_COMPARE_JSON(MetPowerPair(QJsonObject()).toJson(),
                          parse(R"({"ENA":false,"V1":-99,"V2":-99,"I1":-99,"I2":-99,"F":0})"));
        // Types are not converted on reading: 1 is no boolean and "3" is no number, so both
        // members keep their defaults, false and -99.
        const MetPowerPair number(parse(R"({"ENA":1,"V1":"3"})"));
        QCOMPARE(number.ENA, false);
        QCOMPARE(number.V1, -99);
        // A V1 of 0 is a given value and must stay distinct from the default -99.
        const MetPowerPair set(parse(R"({"ENA":true,"V1":0,"I1":3,"F":0.5})"));
        QCOMPARE(set.ENA, true);
        QCOMPARE(set.V1, 0);
        QCOMPARE(set.I1, 3);
        QCOMPARE(set.F, 0.5);
    }

    void acquirePowerPairArray_data()
    {
        // The array has three places. In the row with four elements the third place gets 3 and the
        // 4 is dropped; the text element leaves its own place at -99 without shifting the others;
        // an object in place of the array leaves all three at their defaults.
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("v1First");
        QTest::addColumn<int>("v1Third");
        QTest::newRow("missing") << "{}" << -99 << -99;
        QTest::newRow("one") << R"({"powerPair":[{"V1":1}]})" << 1 << -99;
        QTest::newRow("four") << R"({"powerPair":[{"V1":1},{},{"V1":3},{"V1":4}]})" << 1 << 3;
        QTest::newRow("text element") << R"({"powerPair":["x",{},{"V1":3}]})" << -99 << 3;
        QTest::newRow("not an array") << R"({"powerPair":{"V1":1}})" << -99 << -99;
    }
    void acquirePowerPairArray()
    {
        QFETCH(QString, json);
        const MetAcquireStruct acquire(QJsonDocument::fromJson(json.toUtf8()).object());
        QTEST(acquire.powerPair[0].V1, "v1First");
        QTEST(acquire.powerPair[2].V1, "v1Third");
        // No row gives pointsPerCycle, so this checks its default.
        QCOMPARE(acquire.pointsPerCycle, 256);
        QCOMPARE(acquire.toJson().value(QStringLiteral("powerPair")).toArray().size(), 3);
    }

    void gainCorrection_data()
    {
        // The value column is a QJsonValue so that the boolean reaches the constructor as a
        // boolean and not as a number.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<quint32>("gain");
        // The fraction is cut off and the rest wraps at 32 bits: 12.9 gives 12, -1 gives
        // 4294967295, and 4294967296 gives 0. A boolean is not a number, so it leaves the default
        // 2000000000.
        QTest::newRow("fraction") << QJsonValue(12.9) << quint32(12);
        QTest::newRow("minus one") << QJsonValue(-1) << quint32(4294967295u);
        QTest::newRow("two to the 32") << QJsonValue(4294967296.0) << quint32(0);
        QTest::newRow("boolean") << QJsonValue(true) << quint32(2000000000u);
        QTest::newRow("huge") << QJsonValue(1e300) << quint32(0);
    }
    void gainCorrection()
    {
        QFETCH(QJsonValue, value);
        const MetChanCalibration chan(QJsonObject{{QStringLiteral("gainCorr"), value}});
        QTEST(chan.gainCorr, "gain");
    }

    void channelCalibrationArrays()
    {
        // Builds eight rows of 17 points where row r holds r + 1 volts, with row 1 replaced by
        // text. The values then show which input row each stored row came from.
        QJsonArray rows;
        for (int r = 0; r < 8; ++r)
            rows.append(r == 1 ? QJsonValue(QStringLiteral("x"))
                               : QJsonValue(objects(17, QJsonObject{{"volts", r + 1.0}})));
        const MetChanCalibration chan(QJsonObject{{"calPts", rows}, {"mbTempPts", objects(2, {{"temp", 5.0}})}});
        // Index 15 is the last point kept of the 17 given. Row 1 stays at zero but keeps its
        // place, so row 2 still reads 3.0.
        QCOMPARE(chan.calPts[0][15].volts, 1.0);
        QCOMPARE(chan.calPts[1][0].volts, 0.0);
        QCOMPARE(chan.calPts[2][3].volts, 3.0);
        QCOMPARE(chan.calPts[7][0].volts, 8.0);
        QCOMPARE(chan.mbTempPts[1].temp, 5.0);
        QCOMPARE(chan.mbTempPts[2].temp, 0.0);
        // A default document is written at full length, 8 rows of 16 points and 16 entries in each
        // temperature list, so a reader of the JSON can rely on the sizes.
        const QJsonObject written = MetChanCalibration().toJson();
        const QJsonArray writtenRows = written.value(QStringLiteral("calPts")).toArray();
        QCOMPARE(writtenRows.size(), 8);
        for (const QJsonValue& row : writtenRows)
            QCOMPARE(row.toArray().size(), 16);
        QCOMPARE(written.value(QStringLiteral("mbTempPts")).toArray().size(), 16);
        QCOMPARE(written.value(QStringLiteral("ctTempPts")).toArray().size(), 16);
        QCOMPARE(written.value(QStringLiteral("gainCorr")).toDouble(), 2000000000.0);
        KELM_COMPARE_JSON(MetChanCalibration(chan.toJson()).toJson(), chan.toJson());
    }

    void unitCalibration()
    {
        // Twelve channels are given and ten are kept, so index 9 is the last one filled from the
        // input.
        auto twelve = std::make_unique<MetCalibration>(QJsonObject{
            {"chan", objects(12, {{"chanEna", 1}})},
            {"calDate", "2021-03-04 05:06:07.089"},
            {"model", "T4"},
            {"acqStruc", QJsonObject{{"runTime", 9}}}});
        QCOMPARE(twelve->chan[9].chanEna, 1);
        QCOMPARE(twelve->acqStruc.runTime, 9);
        QCOMPARE(twelve->toJson().value(QStringLiteral("calDate")).toString(),
                 QStringLiteral("2021-03-04 05:06:07.089"));
        auto three = std::make_unique<MetCalibration>(QJsonObject{
            {"chan", objects(3, {{"chanEna", 1}})}, {"calDate", "2021-03-04"}});
        QCOMPARE(three->chan[2].chanEna, 1);
        QCOMPARE(three->chan[3].chanEna, 0);
        // Channels beyond the three given hold the defaults of a channel, which are not all zero:
        // gainCorr is 2000000000 and engCallFactor is 1.0.
        QCOMPARE(three->chan[9].gainCorr, 2000000000u);
        QCOMPARE(three->chan[9].engCallFactor, 1.0);
        // A date without a time does not match the pattern, so it reads as invalid and is written
        // as empty text.
        QVERIFY(!three->calDate.isValid());
        const QJsonObject written = three->toJson();
        QCOMPARE(written.value(QStringLiteral("calDate")).toString(), QString());
        QCOMPARE(written.value(QStringLiteral("chan")).toArray().size(), 10);
        QCOMPARE(written.value(QStringLiteral("pulseConstant")).toDouble(), 0.00001);
        auto back = std::make_unique<MetCalibration>(twelve->toJson());
        KELM_COMPARE_JSON(back->toJson(), twelve->toJson());
    }

    void timeDomainSamples_data()
    {
        // Unlike the arrays of fixed length, this list follows the input up to a limit of 1024.
        // Three samples stay three, none stays none, and 2000 are cut to 1024.
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("kept");
        QTest::newRow("2000") << 2000 << 1024;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("none") << 0 << 0;
    }
    void timeDomainSamples()
    {
        QFETCH(int, given);
        QJsonArray samples;
        for (int i = 0; i < given; ++i)
            samples.append(i * 0.5);
        const MetTdChan chan(QJsonObject{{"dataPoints", samples}});
        QTEST(chan.dataPoints.size(), "kept");
        QTEST(chan.toJson().value(QStringLiteral("dataPoints")).toArray().size(), "kept");
        // A sample that is not a number becomes 0.0 and is not skipped, so the list keeps its
        // length.
        const MetTdChan mixed(parse(R"({"dataPoints":[1.5,"x"]})"));
        QCOMPARE(mixed.dataPoints, (QVector<double>{1.5, 0.0}));
    }

    void frequencyDomainChannel()
    {
        // Here the lengths are fixed: one sample and one harmonic are given, yet 1024 points and
        // 51 harmonics are written, with zeros at the end of the sample array.
        auto chan = std::make_unique<MetFdChan>(parse(R"({"dataPoints":[1.5],"harmonicData":[{"a":2}]})"));
        QCOMPARE(chan->dataPoints[0], 1.5);
        QCOMPARE(chan->dataPoints[1023], 0.0);
        QCOMPARE(chan->harmonicData[0].a, 2.0);
        const QJsonObject written = chan->toJson();
        QCOMPARE(written.value(QStringLiteral("dataPoints")).toArray().size(), 1024);
        QCOMPARE(written.value(QStringLiteral("harmonicData")).toArray().size(), 51);
    }

    void powerDocumentsRoundTrip()
    {
        // Starting from the default document's own JSON means that all 37 members are present, so
        // the later comparison covers those the test does not change.
        QJsonObject fd = MetFdPower().toJson();
        QCOMPARE(fd.size(), 37);
        fd.insert(QStringLiteral("startIndex"), 7);
        fd.insert(QStringLiteral("PhaseRef"), 1.25);
        fd.insert(QStringLiteral("vharm"), objects(60, {{"a", 1.0}, {"b", 2.0}}));
        const QJsonObject back = MetFdPower(fd).toJson();
        QCOMPARE(back.value(QStringLiteral("startIndex")).toInt(), 7);
        QCOMPARE(back.value(QStringLiteral("vharm")).toArray().size(), 51);
        // The input still holds 60 harmonics while the document kept 51. The expected object is
        // cut to 51 before the two are compared.
        fd.insert(QStringLiteral("vharm"), objects(51, {{"a", 1.0}, {"b", 2.0}}));
        KELM_COMPARE_JSON(back, fd);
        QCOMPARE(MetFdPowerSummary().toJson().size(), 37);
        QCOMPARE(MetTdPowerSummary().toJson().size(), 16);
        const MetFdPower textInt(parse(R"({"startIndex":"7","vrms":"1"})"));
        QCOMPARE(textInt.startIndex, 0);
        QCOMPARE(textInt.vrms, 0.0);
    }

    void finalResultsHaveNoJsonForm()
    {
        // Neither direction carries data: the constructor ignores tdPower, so vrms stays 0, and
        // toJson gives an empty object even after a member has been set.
        auto results = std::make_unique<MetFinalResults>(parse(R"({"tdPower":[{"vrms":1}]})"));
        QCOMPARE(results->tdPower[0].vrms, 0.0);
        results->fdChan[3].dataPoints[5] = 2.0;
        QVERIFY(results->toJson().isEmpty());
    }
};

KELM_TEST_GUILESS_MAIN(TestRemoteDocuments)
#include "tst_remotedocuments.moc"
