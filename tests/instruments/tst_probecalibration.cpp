/*
 * Checks the 512-byte probe calibration image, its JSON form and the upgrade chain 1.0.0r, 1.0.1r,
 * 1.1.0r, 1.1.1r. JSON fixtures are parsed into one of the revision types, which brings an older
 * document up to its own revision and seals it with a CRC; the result is compared with bytes laid
 * out by ImageBuilder or with single fields. Two states recur and are independent: sealed means
 * that the stored checksum matches the image, valid means that the tables pass their check. Input
 * that cannot be used ends as an unsealed default with checksum 0, so several tests use isSealed()
 * to tell an upgraded document from a fallback.
 */
#include "core/JArray.h"
#include "core/JsonConverters.h"
#include "instruments/types/Crc16.h"
#include "instruments/types/ProbeCalibration.h"
#include "instruments/types/ProbeCalibrationImage.h"
#include "instruments/types/ProbeCalibration_1_0_0.h"
#include "instruments/types/ProbeCalibration_1_0_1.h"
#include "instruments/types/ProbeCalibration_1_1_0.h"
#include "support/TestMain.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>

// Runs with TZ=EST5EDT (set in CMakeLists.txt): 2020-09-12 local midnight
// is 04:00 UTC.

namespace {

QJsonObject parse(const QString& text)
{
    // A fixture with a typing mistake aborts the run here. Otherwise it would give an empty
    // object, and tests that expect defaults could pass for the wrong reason.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.object();
}

// "$E<n>" stands for n empty points {0, 1, 0}.
QString expandEmpty(QString text)
{
    // Counts down so that the longer markers go first. Replacing "$E1" before "$E12" would match
    // its first three characters and leave one point followed by a stray 2.
    for (int n = 12; n >= 1; --n) {
        QStringList points;
        for (int i = 0; i < n; ++i)
            points << QStringLiteral(R"({"amplitude": 0, "amplCorr": 1, "phaseCorr": 0})");
        text.replace(QStringLiteral("$E%1").arg(n), points.join(QStringLiteral(", ")));
    }
    return text;
}

QJsonObject fixture(const char* text)
{
    return parse(expandEmpty(QString::fromUtf8(text)));
}

// Each table comes to 11 points, here 2 written out plus 9 empty ones. The checksum 1234 is
// deliberately not the one of the image, which is 0x4915 (18709).
const char* kProbe111 = R"({
  "rev": "1.1.1r", "model": "PRB-100A", "serial": "SN0042",
  "calDate": "2021-06-01 12:00:00.000", "measureType": 3, "calibrated": true, "checksum": 1234,
  "ranges": [
    {"conversionFactor": 2.5, "phaseCorrection": 0.1, "minValue": 0.5, "maxValue": 100,
     "pwl": [{"amplitude": 1, "amplCorr": 1.01, "phaseCorr": 0.2},
             {"amplitude": 10, "amplCorr": 0.99, "phaseCorr": -0.1}, $E9]},
    {"conversionFactor": -1, "phaseCorrection": 0, "minValue": 1, "maxValue": 1000, "pwl": [$E11]},
    {"conversionFactor": 0, "phaseCorrection": 0, "minValue": 1, "maxValue": 1000, "pwl": [$E11]}
  ]})";

// This revision has 12 points in a table and no calDate or checksum key. The model name is 13
// characters long, one more than its field holds, so reading cuts it to "MODEL-12CHAR".
const char* kProbe100 = R"({
  "rev": "1.0.0r", "model": "MODEL-12CHARS", "serial": "SER-0001", "measureType": 7,
  "calibrated": true,
  "ranges": [
    {"conversionFactor": 0.5, "phaseCorrection": 0.25, "minValue": 0.1, "maxValue": 50,
     "pwl": [{"amplitude": 0.5, "amplCorr": 1.02, "phaseCorr": 0.3},
             {"amplitude": 1, "amplCorr": 1.01, "phaseCorr": -0.2},
             {"amplitude": 5, "amplCorr": 0.98, "phaseCorr": 0.1}, $E9]},
    {"conversionFactor": -1, "phaseCorrection": 0, "minValue": 1, "maxValue": 1000, "pwl": [$E12]},
    {"conversionFactor": 2, "phaseCorrection": 0, "minValue": 1, "maxValue": 1000, "pwl": [$E12]}
  ]})";

// The non-zero phases, 0.75 in a point and 0.5 in range 1, make the sign change of the last
// upgrade step visible; the zeros beside them show up as -0.0.
const char* kProbe110 = R"({
  "rev": "1.1.0r", "model": "P110", "serial": "S110", "calDate": "2022-01-02 03:04:05.006",
  "measureType": 1, "calibrated": true, "checksum": 99,
  "ranges": [
    {"conversionFactor": 3, "phaseCorrection": 0, "minValue": 1, "maxValue": 10,
     "pwl": [{"amplitude": 2, "amplCorr": 1.5, "phaseCorr": 0.75}, $E10]},
    {"conversionFactor": -1, "phaseCorrection": 0.5, "minValue": 1, "maxValue": 1000, "pwl": [$E11]},
    {"conversionFactor": -1, "phaseCorrection": 0, "minValue": 1, "maxValue": 1000, "pwl": [$E11]}
  ]})";

// Expected images, written field by field at their offsets.
class ImageBuilder
{
public:
    // Starts as zeros, so reserved bytes, the padding after texts and an unset checksum need no
    // code of their own.
    ImageBuilder() : bytes(512, '\0') {}

    ImageBuilder& u8(int offset, quint8 v)
    {
        bytes[offset] = static_cast<char>(v);
        return *this;
    }
    // Multi-byte values are stored little-endian whatever the byte order of the host, so the
    // expected images are the same on each platform.
    ImageBuilder& u16(int offset, quint16 v)
    {
        qToLittleEndian<quint16>(v, bytes.data() + offset);
        return *this;
    }
    ImageBuilder& i64(int offset, qint64 v)
    {
        qToLittleEndian<qint64>(v, bytes.data() + offset);
        return *this;
    }
    // Goes through the bit pattern, which keeps the sign of -0.0f. The upgrade tests depend on
    // that.
    ImageBuilder& f32(int offset, float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian<quint32>(bits, bytes.data() + offset);
        return *this;
    }
    ImageBuilder& text(int offset, const QByteArray& t)
    {
        // Replaces exactly as many bytes as it inserts, so the array keeps its 512 bytes and later
        // offsets stay right.
        bytes.replace(offset, t.size(), t);
        return *this;
    }
    ImageBuilder& rev(int a, int b, int c)
    {
        return u8(0, quint8(a)).u8(1, quint8(b)).u8(2, quint8(c)).u8(3, 'r');
    }
    struct Pt { float amplitude, amplCorr, phaseCorr; };
    // A range at `offset`; points after the given ones are {0, 1, emptyPhase}.
    ImageBuilder& range(int offset, float cf, float pc, float mn, float mx, QVector<Pt> pts,
                        int points, float emptyPhase = 0.0f)
    {
        // A range is a header of four floats (16 bytes) followed by 12 bytes per point. With 11
        // points that is 16 + 132 = 148 bytes, so ranges start at 64, 212 and 360 and the third
        // ends at 508, where measureType follows.
        f32(offset, cf).f32(offset + 4, pc).f32(offset + 8, mn).f32(offset + 12, mx);
        for (int i = 0; i < points; ++i) {
            const Pt p = i < pts.size() ? pts.at(i) : Pt{0.0f, 1.0f, emptyPhase};
            f32(offset + 16 + 12 * i, p.amplitude)
                .f32(offset + 20 + 12 * i, p.amplCorr)
                .f32(offset + 24 + 12 * i, p.phaseCorr);
        }
        return *this;
    }
    // Must be the last call of a chain: the CRC covers bytes 0 to 509, and a field written
    // afterwards would leave it out of date.
    ImageBuilder& seal() { return u16(510, crc16CcittFalse(bytes.constData(), 510)); }

    QByteArray bytes;
};

} // namespace

// Most tests need no shared state: each slot builds its own objects from the fixtures, so a test
// can be run alone or moved.
class TestProbeCalibration : public QObject
{
    Q_OBJECT

private slots:
    void directReadIsByteExact();
    void writesTheStoredFloatsAndChecksum();
    void defaultDocumentAndReadBack();
    void defaultIsNeverSealed_data();
    void defaultIsNeverSealed();
    void checksumKeyIsIgnored_data();
    void checksumKeyIsIgnored();
    void missingCalDateIsEpoch();
    void textFields();
    void wrongSizedArraysGiveDefaults();
    void measureType_data();
    void measureType();
    void tableCheck_data();
    void tableCheck();
    void validityNeedsRangeZeroWhenCalibrated();
    void equalityIsByImage();
    void setImageChecksInput();

    void upgradeFrom100IsByteExact();
    void upgradeRefusesBrokenTables();
    void unusedRangeBecomesUsedAfterFirstStep();
    void calibrated101WithoutRangeZeroFallsBack();
    void upgradeFrom110NegatesPhases();
    void unknownRevisionsGiveDefaults_data();
    void unknownRevisionsGiveDefaults();
    void stepsLeaveOtherImagesUnchanged();
    void stepRunsWholeChainInPlace();
    void olderRevisionsWriteTheirOwnForm();
    void threeProbesAsFixedArray();
};

void TestProbeCalibration::directReadIsByteExact()
{
    const ProbeCalibration cal(fixture(kProbe111));

    ImageBuilder expected;
    // The date text is taken as UTC: noon in the fixture is noon UTC here, although the test runs
    // in another time zone.
    expected.rev(1, 1, 1)
        .text(24, "PRB-100A")
        .text(40, "SN0042")
        .i64(56, 1622548800000)
        .range(64, 2.5f, 0.1f, 0.5f, 100.0f, {{1.0f, 1.01f, 0.2f}, {10.0f, 0.99f, -0.1f}}, 11)
        .range(64 + 148, -1.0f, 0.0f, 1.0f, 1000.0f, {}, 11)
        .range(64 + 296, 0.0f, 0.0f, 1.0f, 1000.0f, {}, 11)
        .u8(508, 3)
        .u8(509, 1)
        .u16(510, 0x4915); // CRC-16/CCITT-FALSE of bytes 0-509, computed apart
    QCOMPARE(cal.image().toHex(), expected.bytes.toHex());
    QCOMPARE(cal.checksum, quint16(0x4915));
    QVERIFY(cal.isSealed());
    // Range 1 is out of use because its conversionFactor is -1. Range 2 with factor 0 counts as in
    // use and passes with an empty table.
    QVERIFY(cal.isValid());
    QCOMPARE(cal.model(), QStringLiteral("PRB-100A"));
    QCOMPARE(cal.serial(), QStringLiteral("SN0042"));
}

void TestProbeCalibration::writesTheStoredFloatsAndChecksum()
{
    const QJsonObject json = ProbeCalibration(fixture(kProbe111)).toJson();
    QCOMPARE(json.keys(), (QStringList{"calDate", "calibrated", "checksum", "measureType", "model",
                                       "ranges", "rev", "serial"}));
    QCOMPARE(json.value("rev").toString(), QStringLiteral("1.1.1r"));
    QCOMPARE(json.value("calDate").toString(), QStringLiteral("2021-06-01 12:00:00.000"));
    QCOMPARE(json.value("checksum").toDouble(), double(0x4915));
    QCOMPARE(json.value("measureType").toDouble(), 3.0);
    QCOMPARE(json.value("calibrated").toBool(), true);
    const QJsonArray ranges = json.value("ranges").toArray();
    QCOMPARE(ranges.size(), 3);
    const QJsonObject r0 = ranges.at(0).toObject();
    // The image holds floats, and JSON gets the stored float widened to double: 0.1 goes in and
    // 0.10000000149011612 comes out. Reading that back narrows to the same float, which is what
    // makes the round trip below exact.
    QCOMPARE(r0.value("phaseCorrection").toDouble(), 0.10000000149011612);
    const QJsonArray pwl = r0.value("pwl").toArray();
    QCOMPARE(pwl.size(), 11);
    QCOMPARE(pwl.at(0).toObject().value("amplCorr").toDouble(), 1.0099999904632568);
    QCOMPARE(pwl.at(10).toObject(),
             (QJsonObject{{"amplitude", 0.0}, {"amplCorr", 1.0}, {"phaseCorr", 0.0}}));

    // Written and read again: the same image.
    QCOMPARE(ProbeCalibration(json).image(), ProbeCalibration(fixture(kProbe111)).image());
}

void TestProbeCalibration::defaultDocumentAndReadBack()
{
    // A default takes the current time as its calDate, so the value is bracketed by two clock
    // readings instead of compared with a fixed one.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const ProbeCalibration def;
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(def.calDate >= before && def.calDate <= after);
    QCOMPARE(def.checksum, quint16(0));
    QVERIFY(!def.isSealed());
    QVERIFY(def.isValid());

    const QJsonObject json = def.toJson();
    QCOMPARE(json.value("rev").toString(), QStringLiteral("1.1.1r"));
    QCOMPARE(json.value("model").toString(), QString());
    QCOMPARE(json.value("serial").toString(), QString());
    // The fallback arguments here and below differ from the expected values, so a missing key
    // fails the comparison instead of passing as a default.
    QCOMPARE(json.value("calibrated").toBool(true), false);
    QCOMPARE(json.value("checksum").toDouble(-1), 0.0);
    QCOMPARE(json.value("measureType").toDouble(-1), 0.0);
    for (const QJsonValue& range : json.value("ranges").toArray()) {
        const QJsonObject r = range.toObject();
        QCOMPARE(r.value("conversionFactor").toDouble(), -1.0);
        QCOMPARE(r.value("phaseCorrection").toDouble(-1), 0.0);
        QCOMPARE(r.value("minValue").toDouble(), 1.0);
        QCOMPARE(r.value("maxValue").toDouble(), 1000.0);
        QCOMPARE(r.value("pwl").toArray().size(), 11);
    }

    // Read back: the same image, now sealed.
    const ProbeCalibration back(json);
    // Reading a 1.1.1r document computes the CRC and stores it, while the default it came from
    // holds 0. Bytes 510 and 511 are therefore cleared before the images are compared.
    QVERIFY(back.isSealed());
    QByteArray unsealed = back.image();
    unsealed[510] = 0;
    unsealed[511] = 0;
    QCOMPARE(unsealed, def.image());
}

void TestProbeCalibration::defaultIsNeverSealed_data()
{
    QTest::addColumn<Version>("rev");
    QTest::addColumn<QString>("at");
    // A default 1.1.0r image made at this instant checksums to 0: it passed
    // for sealed, and a document read from an unknown revision was taken
    // through the 1.1.0r upgrade (its phases negated to -0.0, which its
    // JSON form cannot carry, so it did not read back as written).
    QTest::newRow("1.1.0r, checksum 0 at the time") << Version(1, 1, 0, 'r') << "2027-01-03 02:30:38.754";
    QTest::newRow("1.1.1r") << Version(1, 1, 1, 'r') << "2027-01-03 02:30:38.754";
}

void TestProbeCalibration::defaultIsNeverSealed()
{
    QFETCH(Version, rev);
    QFETCH(QString, at);
    QDateTime when = QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Keeps the clock reading and changes only its zone. Left as local time, 02:30 in winter under
    // EST5EDT would mean 07:30 UTC, a different instant with a different checksum.
    when.setTimeSpec(Qt::UTC);
    const qint64 now = when.toMSecsSinceEpoch();

    // The 1.1.0r type serves for both rows; assigning rev puts the revision under test into the
    // image before the checksum is computed.
    ProbeCalibration_1_1_0 image;
    image.rev = rev;
    image.calDate = now;
    const bool zeroAtNow = probeImageChecksum(image.imageData()) == 0;
    // For 1.1.0r this confirms that the chosen instant really is the special case. The other row
    // accepts either outcome and lets zeroAtNow decide what to expect.
    if (rev == Version(1, 1, 0, 'r'))
        QVERIFY(zeroAtNow);

    // defaultCalDate returns the given time unchanged unless the default image would checksum to 0
    // with it. In that case it moves the date on by less than a second, to a time where the
    // checksum is not 0, so the stored 0 cannot match.
    const qint64 date = ProbeCalImage_1_1::defaultCalDate(rev, now);
    QVERIFY(date >= now && date - now < 1000);
    QCOMPARE(date == now, !zeroAtNow);
    image.calDate = date;
    QVERIFY(!image.isSealed());
    QCOMPARE(image.checksum, quint16(0));

    // Such a default read from an unknown revision stays the default, and
    // reads back from its JSON as written but for the seal.
    const ProbeCalibration def;
    QVERIFY(!def.isSealed());
    const ProbeCalibration back(def.toJson());
    QByteArray unsealed = back.image();
    unsealed[510] = 0;
    unsealed[511] = 0;
    QCOMPARE(unsealed, def.image());
    // Once sealed, the default survives another write and read unchanged, checksum included.
    QCOMPARE(ProbeCalibration(back.toJson()), back);
}

void TestProbeCalibration::checksumKeyIsIgnored_data()
{
    QTest::addColumn<QJsonValue>("checksum");
    QTest::newRow("wrong") << QJsonValue(1);
    // Undefined is the signal for the test body to remove the key, since QJsonObject has no way to
    // hold an undefined value.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("text") << QJsonValue("x");
}

void TestProbeCalibration::checksumKeyIsIgnored()
{
    QFETCH(QJsonValue, checksum);
    QJsonObject json = fixture(kProbe111);
    if (checksum.isUndefined())
        json.remove("checksum");
    else
        json.insert("checksum", checksum);
    // Equality covers the checksum bytes too, so this holds because reading recomputes the CRC and
    // takes nothing from the key.
    QCOMPARE(ProbeCalibration(json), ProbeCalibration(fixture(kProbe111)));
}

void TestProbeCalibration::missingCalDateIsEpoch()
{
    QJsonObject json = fixture(kProbe111);
    json.remove("calDate");
    const ProbeCalibration cal(json);
    QCOMPARE(cal.calDate, qint64(0));
    QCOMPARE(cal.toJson().value("calDate").toString(), QStringLiteral("1970-01-01 00:00:00.000"));

    // A date without its time part does not match the expected format and is treated like a
    // missing one: 0, not the current time that a default gets.
    json.insert("calDate", "2021-06-01");
    QCOMPARE(ProbeCalibration(json).calDate, qint64(0));
}

void TestProbeCalibration::textFields()
{
    QJsonObject json = fixture(kProbe111);
    // The text fields hold 16 bytes. These 20 letters are cut after P, while the 16 characters of
    // the serial fit exactly.
    json.insert("model", "ABCDEFGHIJKLMNOPQRST");
    json.insert("serial", "0123456789ABCDEF");
    const ProbeCalibration cal(json);
    QCOMPARE(cal.model(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Exactly 16 bytes: no terminating zero, read back whole.
    QCOMPARE(cal.image().mid(40, 16), QByteArray("0123456789ABCDEF"));
    QCOMPARE(cal.serial(), QStringLiteral("0123456789ABCDEF"));

    json.insert("model", 5);
    // The length 5 is passed so that the zero character becomes part of the string. The stored
    // text ends at that zero: "cd" is dropped and the rest of the field is zeros.
    json.insert("serial", QString::fromUtf8("ab\0cd", 5));
    const ProbeCalibration other(json);
    QCOMPARE(other.model(), QString());
    QCOMPARE(other.image().mid(40, 16), QByteArray("ab").leftJustified(16, '\0'));
}

void TestProbeCalibration::wrongSizedArraysGiveDefaults()
{
    const ProbeCalibration def;
    QJsonObject json = fixture(kProbe111);
    QJsonArray ranges = json.value("ranges").toArray();

    QJsonObject r0 = ranges.at(0).toObject();
    QJsonArray pwl = r0.value("pwl").toArray();
    pwl.removeLast(); // 10 points
    r0.insert("pwl", pwl);
    QJsonArray shortPwl = ranges;
    shortPwl.replace(0, r0);
    json.insert("ranges", shortPwl);
    ProbeCalibration cal(json);
    // A table of the wrong length costs the range just its table: conversionFactor stays 2.5 while
    // pwl goes back to the default. The 132 bytes compared below are 11 points of 12 bytes.
    QCOMPARE(cal.ranges[0].conversionFactor, 2.5f);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(cal.ranges[0].pwl), 132),
             QByteArray(reinterpret_cast<const char*>(def.ranges[0].pwl), 132));

    pwl.append(QJsonObject{{"amplitude", 20}});
    pwl.append(QJsonObject{{"amplitude", 30}}); // 12 points
    r0.insert("pwl", pwl);
    shortPwl.replace(0, r0);
    json.insert("ranges", shortPwl);
    cal = ProbeCalibration(json);
    // Twelve points are not cut down to eleven: the first amplitude would then be 1, but the whole
    // table is the default.
    QCOMPARE(cal.ranges[0].pwl[0].amplitude, 0.0f);

    // With 2 or 4 ranges instead of 3 the array is dropped as a whole. Had the leading ranges been
    // kept, range 0 would show 2.5 and not -1.
    for (int count : {2, 4}) {
        QJsonArray wrong = fixture(kProbe111).value("ranges").toArray();
        if (count == 2)
            wrong.removeLast();
        else
            wrong.append(wrong.at(0));
        json.insert("ranges", wrong);
        cal = ProbeCalibration(json);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(cal.ranges[r].conversionFactor, -1.0f);
    }
}

void TestProbeCalibration::measureType_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    // A whole number that fits an int is reduced to its low byte: 300 - 256 = 44, and -1 becomes
    // 255. A fraction, a number past int such as 2^32, or a text gives 0.
    QTest::newRow("300") << QJsonValue(300) << 44;
    QTest::newRow("-1") << QJsonValue(-1) << 255;
    QTest::newRow("2.5") << QJsonValue(2.5) << 0;
    QTest::newRow("past int") << QJsonValue(4294967296.0) << 0;
    QTest::newRow("text") << QJsonValue("2") << 0;
}

void TestProbeCalibration::measureType()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    QJsonObject json = fixture(kProbe111);
    json.insert("measureType", value);
    QCOMPARE(int(ProbeCalibration(json).measureType), expected);
}

void TestProbeCalibration::tableCheck_data()
{
    QTest::addColumn<QVector<float>>("amplitudes");
    QTest::addColumn<int>("badEmptyPoint"); // amplCorr 0.9 at this point, -1 for none
    QTest::addColumn<bool>("valid");
    // Amplitudes must be positive and strictly increasing, and the first 0 ends the table. From
    // there on each point has to be empty, so {0.5, 0, 0.7} fails, and so does an amplitude of 0
    // with amplCorr 0.9.
    QTest::newRow("increasing then empty") << QVector<float>{0.5f, 1.0f} << -1 << true;
    QTest::newRow("decreasing") << QVector<float>{1.0f, 0.5f} << -1 << false;
    QTest::newRow("point after empty") << QVector<float>{0.5f, 0.0f, 0.7f} << -1 << false;
    QTest::newRow("equal") << QVector<float>{0.5f, 0.5f} << -1 << false;
    QTest::newRow("negative") << QVector<float>{-0.1f} << -1 << false;
    QTest::newRow("empty not neutral") << QVector<float>{} << 0 << false;
    QTest::newRow("all empty") << QVector<float>{} << -1 << true;
    QTest::newRow("full table") << QVector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << -1 << true;
}

void TestProbeCalibration::tableCheck()
{
    QFETCH(QVector<float>, amplitudes);
    QFETCH(int, badEmptyPoint);
    QFETCH(bool, valid);
    ProbeCalibration cal;
    cal.calibrated = true;
    // Any factor other than -1 puts range 1 in use, which is needed for its table to be looked at.
    cal.ranges[1].conversionFactor = 1.0f;
    for (int i = 0; i < amplitudes.size(); ++i)
        cal.ranges[1].pwl[i].amplitude = amplitudes.at(i);
    if (badEmptyPoint >= 0)
        cal.ranges[1].pwl[badEmptyPoint].amplCorr = 0.9f;
    // A calibrated probe needs range 0 in use. Without this line isValid() would be false in each
    // row, whatever the table under test holds.
    cal.ranges[0].conversionFactor = 2.0f; // in use, empty table
    QCOMPARE(cal.isValid(), valid);
    // The free function sees the raw bytes: the ranges start at 64, are 148 bytes apart and have
    // 11 points each. It must agree with isValid().
    QCOMPARE(probeTableIsValid(cal.image(), 64, 148, 11), valid);

    // A range not in use is never looked at.
    cal.ranges[1].conversionFactor = -1.0f;
    QVERIFY(cal.isValid());
}

void TestProbeCalibration::validityNeedsRangeZeroWhenCalibrated()
{
    ProbeCalibration cal;
    cal.ranges[1].conversionFactor = 1.0f;
    cal.ranges[1].pwl[0].amplitude = 1.0f;
    cal.ranges[2].conversionFactor = 1.0f;
    cal.calibrated = true;
    // Range 0 still has the default factor -1. Two other ranges in use do not make up for that
    // while calibrated is set.
    QVERIFY(!cal.isValid());
    cal.calibrated = false;
    QVERIFY(cal.isValid());
    cal.calibrated = true;
    // Factor 0 is enough to count as in use; just the -1 marks a range as unused.
    cal.ranges[0].conversionFactor = 0.0f;
    QVERIFY(cal.isValid());
}

void TestProbeCalibration::equalityIsByImage()
{
    const ProbeCalibration a(fixture(kProbe111));
    ProbeCalibration b = a;
    QVERIFY(a == b);
    // -0.0f equals 0.0f as a number, but its sign bit changes the image, and equality compares
    // images.
    b.ranges[2].pwl[5].phaseCorr = -0.0f;
    QVERIFY(a != b);

    QByteArray image = a.image();
    image[10] = 1; // a reserved byte
    ProbeCalibration c;
    // The image is accepted although byte 10 changed after sealing: setImage does not compare the
    // checksum, and it keeps reserved bytes as they are.
    QVERIFY(c.setImage(image));
    QVERIFY(!(a == c));
}

void TestProbeCalibration::setImageChecksInput()
{
    ProbeCalibration cal(fixture(kProbe111));
    const QByteArray before = cal.image();
    // An image one byte short and one whose calibrated byte is 2 are both refused. A refusal
    // returns false and leaves the object as it was, which the last comparison confirms.
    QVERIFY(!cal.setImage(before.left(511)));
    QByteArray badFlag = before;
    badFlag[509] = 2;
    QVERIFY(!cal.setImage(badFlag));
    QCOMPARE(cal.image(), before);
}

void TestProbeCalibration::upgradeFrom100IsByteExact()
{
    const ProbeCalibration cal(fixture(kProbe100));
    const double scale = 40.74366543152521;
    // The three steps together multiply the factors by scale (0.5 becomes about 20.37), drop the
    // first of the 12 points (amplitude 0.5), negate the phases and add a fixed calDate. A zero
    // phase turns into -0.0, hence the emptyPhase argument. The products are computed in double
    // and rounded to float once; rounding earlier could change the last bit and break the byte
    // comparison.
    ImageBuilder expected;
    expected.rev(1, 1, 1)
        .text(24, "MODEL-12CHAR") // cut at 12 bytes in 1.0.0r, then zeros
        .text(40, "SER-0001")
        .i64(56, 1599883200000) // 2020-09-12 00:00 EDT
        .range(64, float(0.5f * scale), -0.25f, 0.1f, 50.0f,
               {{1.0f, 1.01f, 0.2f}, {5.0f, 0.98f, -0.1f}}, 11, -0.0f)
        .range(64 + 148, float(-1.0 * scale), -0.0f, 1.0f, 1000.0f, {}, 11, -0.0f)
        .range(64 + 296, float(2.0 * scale), -0.0f, 1.0f, 1000.0f, {}, 11, -0.0f)
        .u8(508, 7)
        .u8(509, 1)
        .seal();
    QCOMPARE(cal.image().toHex(), expected.bytes.toHex());
    // Even the -1 of an unused range is scaled, so after the upgrade this range counts as in use.
    // It stays valid because its table is empty.
    QCOMPARE(double(cal.ranges[1].conversionFactor), -40.7436637878418);
    // Needs signbit, because comparing with == cannot tell -0.0 from 0.0.
    QVERIFY(std::signbit(cal.ranges[1].pwl[3].phaseCorr));
    QVERIFY(cal.isValid());
    QCOMPARE(cal.toJson().value("calDate").toString(), QStringLiteral("2020-09-12 04:00:00.000"));

    // With calibrated false the tables are not checked, and it upgrades all the same.
    QJsonObject uncal = fixture(kProbe100);
    uncal.insert("calibrated", false);
    QCOMPARE(ProbeCalibration(uncal).rev, Version(1, 1, 1, 'r'));
    QVERIFY(ProbeCalibration(uncal).isSealed());
}

void TestProbeCalibration::upgradeRefusesBrokenTables()
{
    QJsonObject json = fixture(kProbe100);
    QJsonArray ranges = json.value("ranges").toArray();
    QJsonObject r0 = ranges.at(0).toObject();
    QJsonArray pwl = r0.value("pwl").toArray();
    // The amplitudes now run 0.5, 0.2, 5, which is not increasing, and range 0 is in use.
    pwl.replace(1, QJsonObject{{"amplitude", 0.2}, {"amplCorr", 1}, {"phaseCorr", 0}});
    r0.insert("pwl", pwl);
    ranges.replace(0, r0);
    json.insert("ranges", ranges);

    const ProbeCalibration cal(json);
    QCOMPARE(cal.rev, Version(1, 1, 1, 'r'));
    // A refused upgrade does not stop at the old revision or keep part of the data: the result is
    // a complete 1.1.1r default, unsealed and without the model name.
    QCOMPARE(cal.checksum, quint16(0));
    QVERIFY(!cal.isSealed());
    QCOMPARE(cal.model(), QString());
    QCOMPARE(cal.ranges[0].conversionFactor, -1.0f);

    // The same broken table goes through once calibrated is false, since the table check applies
    // to calibrated probes.
    json.insert("calibrated", false);
    const ProbeCalibration uncal(json);
    QVERIFY(uncal.isSealed());
    QCOMPARE(uncal.model(), QStringLiteral("MODEL-12CHAR"));
}

void TestProbeCalibration::unusedRangeBecomesUsedAfterFirstStep()
{
    // Range 1 is not in use and its table decreases: the 1.0.0r check skips
    // it, but after the first step it counts as in use and fails.
    QJsonObject json = fixture(kProbe100);
    QJsonArray ranges = json.value("ranges").toArray();
    QJsonObject r1 = ranges.at(1).toObject();
    QJsonArray pwl = r1.value("pwl").toArray();
    // The amplitudes 5, 2 decrease. The first step scales the factor -1 to about -40.74, which is
    // no longer the mark of an unused range, so the table is checked from then on.
    pwl.replace(0, QJsonObject{{"amplitude", 5}, {"amplCorr", 1}, {"phaseCorr", 0}});
    pwl.replace(1, QJsonObject{{"amplitude", 2}, {"amplCorr", 1}, {"phaseCorr", 0}});
    r1.insert("pwl", pwl);
    ranges.replace(1, r1);
    json.insert("ranges", ranges);

    // Each revision type upgrades up to its own revision and stops there, which makes the
    // intermediate state visible: it is sealed, because the step ran, but not valid.
    const ProbeCalibration_1_0_1 first(json);
    QCOMPARE(first.rev, Version(1, 0, 1, 'r'));
    QVERIFY(first.isSealed());
    QVERIFY(!first.isValid());

    const ProbeCalibration cal(json);
    QVERIFY(!cal.isSealed());
    QCOMPARE(cal.model(), QString());
}

void TestProbeCalibration::calibrated101WithoutRangeZeroFallsBack()
{
    QJsonObject json = fixture(kProbe100);
    QJsonArray ranges = json.value("ranges").toArray();
    QJsonObject r0 = ranges.at(0).toObject();
    // Range 0 is now marked unused while calibrated stays true.
    r0.insert("conversionFactor", -1);
    ranges.replace(0, r0);
    json.insert("ranges", ranges);

    // As 1.0.0r the step to 1.0.1r turns the -1 into about -40.74: no obstacle.
    QVERIFY(ProbeCalibration(json).isSealed());

    // Starting at 1.0.1r skips the scaling, so the -1 stays in place. The step to 1.1.0r still
    // accepts it, but the result is not valid without range 0 in use, and the step to 1.1.1r
    // refuses it and falls back to the default.
    json.insert("rev", "1.0.1r");
    const ProbeCalibration_1_1_0 mid(json);
    QCOMPARE(mid.rev, Version(1, 1, 0, 'r'));
    QVERIFY(mid.isSealed());
    QVERIFY(!mid.isValid());
    const ProbeCalibration cal(json);
    QVERIFY(!cal.isSealed());
    QCOMPARE(cal.ranges[0].conversionFactor, -1.0f);
}

void TestProbeCalibration::upgradeFrom110NegatesPhases()
{
    const ProbeCalibration cal(fixture(kProbe110));
    QCOMPARE(cal.rev, Version(1, 1, 1, 'r'));
    QVERIFY(cal.isSealed());
    QCOMPARE(cal.model(), QStringLiteral("P110"));
    QCOMPARE(cal.toJson().value("calDate").toString(), QStringLiteral("2022-01-02 03:04:05.006"));
    QCOMPARE(cal.ranges[0].pwl[0].phaseCorr, -0.75f);
    QCOMPARE(cal.ranges[1].phaseCorrection, -0.5f);
    // The fixture has 0 here, and negating it gives -0.0; the same happens in the empty points
    // down to the last one of range 2.
    QVERIFY(std::signbit(cal.ranges[0].phaseCorrection));
    QVERIFY(std::signbit(cal.ranges[2].pwl[10].phaseCorr));

    // The same values read directly as 1.1.1r hold 0.0 there, not -0.0.
    QJsonObject direct = fixture(kProbe110);
    // Builds the upgraded values by hand as a 1.1.1r document, with the non-zero phases already
    // negated, so that reading it runs no upgrade step.
    direct.insert("rev", "1.1.1r");
    QJsonArray ranges = direct.value("ranges").toArray();
    QJsonObject r0 = ranges.at(0).toObject();
    QJsonArray pwl = r0.value("pwl").toArray();
    pwl.replace(0, QJsonObject{{"amplitude", 2}, {"amplCorr", 1.5}, {"phaseCorr", -0.75}});
    r0.insert("pwl", pwl);
    ranges.replace(0, r0);
    QJsonObject r1 = ranges.at(1).toObject();
    r1.insert("phaseCorrection", -0.5);
    ranges.replace(1, r1);
    direct.insert("ranges", ranges);
    ProbeCalibration read(direct);
    QVERIFY(read != cal);
    // Only the signs of the zeros differ.
    for (ProbeCalibration::ProbeRangeCalibration& r : read.ranges) {
        // The comparison is true for both zeros, so each zero phase ends up as -0.0 and other
        // phases are left alone.
        if (r.phaseCorrection == 0.0f)
            r.phaseCorrection = -0.0f;
        for (ProbeCalPoint& p : r.pwl) {
            if (p.phaseCorr == 0.0f)
                p.phaseCorr = -0.0f;
        }
    }
    // The loop changed bytes under the checksum. Without sealing again the images would still
    // differ in bytes 510 and 511.
    read.seal();
    QCOMPARE(read, cal);

    // Its checksum is absent or wrong: upgraded all the same.
    QJsonObject noChecksum = fixture(kProbe110);
    noChecksum.remove("checksum");
    QCOMPARE(ProbeCalibration(noChecksum), cal);
}

void TestProbeCalibration::unknownRevisionsGiveDefaults_data()
{
    QTest::addColumn<QJsonValue>("rev");
    // The revision must match exactly: a newer number, a capital letter, a value that is not text
    // and a missing key are all unknown.
    QTest::newRow("newer") << QJsonValue("1.1.2r");
    QTest::newRow("capital letter") << QJsonValue("1.0.0R");
    QTest::newRow("number") << QJsonValue(1);
    QTest::newRow("none") << QJsonValue(QJsonValue::Undefined);
}

void TestProbeCalibration::unknownRevisionsGiveDefaults()
{
    QFETCH(QJsonValue, rev);
    QJsonObject json = fixture(kProbe111);
    if (rev.isUndefined())
        json.remove("rev");
    else
        json.insert("rev", rev);
    const ProbeCalibration cal(json);
    QCOMPARE(cal.rev, Version(1, 1, 1, 'r'));
    QCOMPARE(cal.checksum, quint16(0));
    QCOMPARE(cal.model(), QString());
    // Comes from the default and not from the document, so it is close to the current time; a
    // minute leaves room for a slow run.
    QVERIFY(qAbs(cal.calDate - QDateTime::currentMSecsSinceEpoch()) < 60000);

    // The oldest type falls back in the same way, to a default of its own revision and not of the
    // newest.
    const ProbeCalibration_1_0_0 oldest(json);
    QCOMPARE(oldest.rev, Version(1, 0, 0, 'r'));
    QVERIFY(!oldest.isSealed());
}

void TestProbeCalibration::stepsLeaveOtherImagesUnchanged()
{
    ProbeCalibration current(fixture(kProbe111));
    const QByteArray image = current.image();
    // The image is at 1.1.1r already, so the step finds nothing to do. Calling it on a current
    // image is harmless.
    current.upgradeFrom_1_1_0();
    QCOMPARE(current.image(), image);

    // Each step on an unsealed image of its previous revision.
    ProbeCalibration_1_0_1 a;
    // setImage takes the image of an older revision without complaint, so the object holds the old
    // revision until a step upgrades it. Here the image is an unsealed default, and the step
    // leaves it untouched.
    QVERIFY(a.setImage(ProbeCalibration_1_0_0().image()));
    const QByteArray imageA = a.image();
    a.upgradeFrom_1_0_0();
    QCOMPARE(a.image(), imageA);

    ProbeCalibration_1_1_0 b;
    QVERIFY(b.setImage(ProbeCalibration_1_0_1().image()));
    const QByteArray imageB = b.image();
    b.upgradeFrom_1_0_1();
    QCOMPARE(b.image(), imageB);

    ProbeCalibration c;
    QVERIFY(c.setImage(ProbeCalibration_1_1_0().image()));
    const QByteArray imageC = c.image();
    c.upgradeFrom_1_1_0();
    QCOMPARE(c.image(), imageC);
}

void TestProbeCalibration::stepRunsWholeChainInPlace()
{
    const ProbeCalibration_1_0_0 oldest(fixture(kProbe100));
    // A precondition for the rest, as the steps do not touch an unsealed image.
    QVERIFY(oldest.isSealed());
    ProbeCalibration cal;
    QVERIFY(cal.setImage(oldest.image()));
    // Calling the last step is enough: it first runs the earlier ones, so the 1.0.0r image passes
    // through 1.0.1r and 1.1.0r within the same object and ends equal to the one read from JSON.
    cal.upgradeFrom_1_1_0();
    QCOMPARE(cal, ProbeCalibration(fixture(kProbe100)));
}

void TestProbeCalibration::olderRevisionsWriteTheirOwnForm()
{
    const ProbeCalibration_1_0_0 oldest(fixture(kProbe100));
    const QJsonObject json = oldest.toJson();
    QVERIFY(!json.contains("calDate"));
    QCOMPARE(json.value("rev").toString(), QStringLiteral("1.0.0r"));
    QCOMPARE(json.value("model").toString(), QStringLiteral("MODEL-12CHAR"));
    QCOMPARE(json.value("ranges").toArray().at(0).toObject().value("pwl").toArray().size(), 12);
    QCOMPARE(ProbeCalibration_1_0_0(json), oldest);

    const ProbeCalibration_1_0_1 scaled(fixture(kProbe100));
    QCOMPARE(scaled.rev, Version(1, 0, 1, 'r'));
    // Scaled once, from 2 to about 81.49. The JSON written next carries rev 1.0.1r, so reading it
    // back does not scale a second time.
    QCOMPARE(scaled.ranges[2].conversionFactor, float(2.0 * 40.74366543152521));
    QCOMPARE(ProbeCalibration_1_0_1(scaled.toJson()), scaled);

    const ProbeCalibration_1_1_0 mid(fixture(kProbe110));
    // The phase keeps its sign at 1.1.0r; it is negated by the step to 1.1.1r, where the same
    // point holds -0.75.
    QCOMPARE(mid.ranges[0].pwl[0].phaseCorr, 0.75f);
    QCOMPARE(ProbeCalibration_1_1_0(mid.toJson()), mid);
}

void TestProbeCalibration::threeProbesAsFixedArray()
{
    const QJsonObject one = fixture(kProbe111);
    JArray<ProbeCalibration, 3> probes;
    // Each element is read by its own rev, so the 1.1.0r document in the middle is upgraded while
    // its neighbours are read directly.
    fromJsonValue(QJsonArray{one, fixture(kProbe110), one}, probes);
    QCOMPARE(probes[0], ProbeCalibration(one));
    QCOMPARE(probes[1], ProbeCalibration(fixture(kProbe110)));
    QCOMPARE(toJsonValue(probes).toArray().at(2).toObject(), ProbeCalibration(one).toJson());

    // Two elements for three places count as a wrong size, and the array is not filled in part:
    // the sealed probes from the first read are replaced by unsealed defaults.
    fromJsonValue(QJsonArray{one, one}, probes);
    for (const ProbeCalibration& p : probes)
        QVERIFY(!p.isSealed());
}

KELM_TEST_GUILESS_MAIN(TestProbeCalibration)
#include "tst_probecalibration.moc"
