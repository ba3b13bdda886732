#include "instruments/tables/StdWaveform.h"
#include "records/SynthWaveform.h"
#include "StoredRow.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cmath>

namespace {

SynthWaveform harmonicWaveform()
{
    SynthWaveform w;
    w.recordKey = 1234567890123;
    w.insertedBy = QStringLiteral("tech's");
    w.insertedDateTime = QDateTime(QDate(2024, 6, 1), QTime(12, 30, 0, 5), Qt::UTC);
    w.waveformName = QStringLiteral("My 'odd' wave");
    w.waveformDataType = SynthWaveform::Harmonic;
    w.waveformChannelType = SynthWaveform::Current;
    w.waveformHarmonics[1] = Complex(100, 0);
    w.waveformHarmonics[3] = Complex(18, 200);
    return w;
}

QVector<double> samples(int count)
{
    QVector<double> v(count);
    for (int i = 0; i < count; ++i)
        v[i] = std::sin(i * 0.01) * 1.5;
    return v;
}

} // namespace

class TestSynthWaveform : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void enumNames();
    void harmonicTextWriting();
    void harmonicTextRoundTrip_data();
    void harmonicTextRoundTrip();
    void harmonicTextReader_data();
    void harmonicTextReader();
    void readerKeepsEarlierEntriesWhenMalformed();
    void readerLeavesTableOnParseError();
    void readingByType();
    void jsonForms();
    void rowForms();
    void builtIn();
    void validation_data();
    void validation();
    void equality();
};

void TestSynthWaveform::defaults()
{
    const SynthWaveform w;
    QCOMPARE(w.validate(true), ErrorCodeString());
    QCOMPARE(w.toJson().value("waveformData"), QJsonValue(""));
    QCOMPARE(w.toKeyValue().value("waveformData"), QString());
    QCOMPARE(SynthWaveform::metHarmToStr(w.waveformHarmonics), QStringLiteral("[]"));
    QCOMPARE(w.toJson().value("waveformDataType"), QJsonValue("Sinusoidal"));
    QCOMPARE(w.toJson().value("waveformChannelType"), QJsonValue("ChannelTypeUnknown"));
    QCOMPARE(w.getTableName(), QStringLiteral("SynthWaveform"));
    QCOMPARE(SynthWaveform::fields().columns(),
             (QStringList{"waveformName", "waveformDataType", "waveformData", "waveformChannelType"}));
}

void TestSynthWaveform::enumNames()
{
    QCOMPARE(SynthWaveform::waveformTypeToString(SynthWaveform::Wave), QStringLiteral("Wave"));
    QCOMPARE(SynthWaveform::waveformTypeToString(static_cast<SynthWaveform::WaveformType>(9)), QString());
    QCOMPARE(SynthWaveform::channelTypeToString(SynthWaveform::Voltage), QStringLiteral("Voltage"));
    QCOMPARE(int(SynthWaveform::stringToWaveformType("Fourier")), 2);
    for (const char* bad : {"fourier", "", "Square", "SynthWaveform::Fourier", " Ansi"})
        QVERIFY2(SynthWaveform::stringToWaveformType(bad) == -1, bad);
    QCOMPARE(int(SynthWaveform::stringToChannelType("Current")), 2);
    QCOMPARE(int(SynthWaveform::stringToChannelType("current")), -1);

    SynthWaveform::WaveformType t = SynthWaveform::Ansi;
    fromJsonValue(QJsonValue(3), t);
    QCOMPARE(t, SynthWaveform::Ansi);
    fromJsonValue(QJsonValue("Nope"), t);
    QCOMPARE(int(t), -1);
    QCOMPARE(toJsonValue(SynthWaveform::Current), QJsonValue("Current"));
}

void TestSynthWaveform::harmonicTextWriting()
{
    MetHarmonics table;
    table[1] = Complex(100, 0);
    table[3] = Complex(18, 200);
    QCOMPARE(SynthWaveform::metHarmToStr(table), QStringLiteral("[[1,100,0],[3,18,200]]"));

    // Entry 0 is never written (the reader refuses number 0); nor are
    // numbers JSON cannot carry, which would make the whole text unreadable.
    table[0] = Complex(5, 1);
    table[7] = Complex(qQNaN(), 0);
    table[9] = Complex(2, qInf());
    table[11] = Complex(0, 45); // a zero amplitude is not written
    table[50] = Complex(-2.5, -359.999);
    QCOMPARE(SynthWaveform::metHarmToStr(table), QStringLiteral("[[1,100,0],[3,18,200],[50,-2.5,-359.999]]"));
}

void TestSynthWaveform::harmonicTextRoundTrip_data()
{
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("phase");
    QTest::newRow("seven digits") << 33.333333 << 12.3456789;
    QTest::newRow("largest amplitude") << 65535.0 << 359.999;
    QTest::newRow("just under largest") << 65534.999 << -359.999;
    QTest::newRow("needs 17 digits") << 1.0 + 0.1 + 0.2 << 0.1 + 0.2;
    QTest::newRow("third") << 100.0 / 3 << -1.0 / 3;
    QTest::newRow("tiny phase") << 1.0 << 1e-300;
    QTest::newRow("negative zero phase") << 2.0 << -0.0;
}

void TestSynthWaveform::harmonicTextRoundTrip()
{
    QFETCH(double, amplitude);
    QFETCH(double, phase);
    SynthWaveform w = harmonicWaveform();
    w.waveformHarmonics[2] = Complex(amplitude, phase);
    w.waveformHarmonics[50] = Complex(amplitude, phase);

    MetHarmonics back;
    SynthWaveform::setStrToMetHarm(SynthWaveform::metHarmToStr(w.waveformHarmonics), back);
    QCOMPARE(back[2].real, amplitude);
    QCOMPARE(back[2].imag, phase);
    QVERIFY(back == w.waveformHarmonics);

    // Through both record forms too.
    QVERIFY(SynthWaveform(w.toJson()) == w);
    QVERIFY(SynthWaveform(storedRow(w)) == w);
}

void TestSynthWaveform::harmonicTextReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning"); // empty: none expected
    QTest::addColumn<QString>("expected"); // the table written back

    QTest::newRow("two entries") << "[[1,100,0],[3,18,-200]]" << "" << "[[1,100,0],[3,18,-200],[4,9,9]]";
    QTest::newRow("phase at the limit") << "[[2,1,-359.999]]" << "" << "[[2,1,-359.999],[4,9,9]]";
    QTest::newRow("empty array") << "[]" << "" << "[[4,9,9]]";
    QTest::newRow("object changes nothing") << "{}" << "" << "[[4,9,9]]";
    QTest::newRow("spaces allowed") << " [ [ 5 , 2 , 3 ] ] " << "" << "[[4,9,9],[5,2,3]]";
    QTest::newRow("phase 360") << "[[1,100,0],[2,5,360]]"
                               << "Harm[ 1 ] has absolute phase greater than maximum: 359.999" << "[]";
    QTest::newRow("amplitude 0.5") << "[[1,0.5,0]]" << "Harm[ 0 ] has amplitude less than minimum: 1" << "[]";
    QTest::newRow("number 0") << "[[0,100,0]]" << "Harm[ 0 ] index is not between 1 to 50" << "[]";
    QTest::newRow("number 51") << "[[1,2,3],[51,100,0]]" << "Harm[ 1 ] index is not between 1 to 50" << "[]";
    QTest::newRow("not whole") << "[[1.5,100,0]]" << "Harm[ 0 ] index is not between 1 to 50" << "[]";
    QTest::newRow("duplicate") << "[[3,100,0],[3,10,0]]" << "Harm[ 1 ] index is a duplicate" << "[]";
    QTest::newRow("duplicate of existing is fine") << "[[4,2,2]]" << "" << "[[4,2,2]]";
}

void TestSynthWaveform::harmonicTextReader()
{
    QFETCH(QString, text);
    QFETCH(QString, warning);
    QFETCH(QString, expected);
    MetHarmonics table;
    table[4] = Complex(9, 9);
    if (!warning.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^static void SynthWaveform::setStrToMetHarm\\(.*\\) ")
                                                + QRegularExpression::escape(warning) + QLatin1Char('$')));
    }
    SynthWaveform::setStrToMetHarm(text, table);
    QCOMPARE(SynthWaveform::metHarmToStr(table), expected);
}

void TestSynthWaveform::readerKeepsEarlierEntriesWhenMalformed()
{
    const struct { const char* text; int position; } cases[] = {
        {"[[2,5,0],[3,5]]", 1}, {"[[2,5,0],[3,\"5\",1]]", 1}, {"[[2,5,0],[3,5,1,1]]", 1}, {"[[2,5,0],7]", 1}};
    for (const auto& c : cases) {
        MetHarmonics table;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Harm\\[ %1 \\] malformed!$").arg(c.position)));
        SynthWaveform::setStrToMetHarm(QString::fromLatin1(c.text), table);
        QCOMPARE(SynthWaveform::metHarmToStr(table), QStringLiteral("[[2,5,0]]"));
    }
}

void TestSynthWaveform::readerLeavesTableOnParseError()
{
    MetHarmonics table;
    table[4] = Complex(9, 9);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to parse Str to MetHarmonics: \\S"));
    SynthWaveform::setStrToMetHarm(QStringLiteral("[[1,100,0]"), table);
    QCOMPARE(SynthWaveform::metHarmToStr(table), QStringLiteral("[[4,9,9]]"));
}

void TestSynthWaveform::readingByType()
{
    // Sinusoidal: a default record, base fields included.
    const QJsonObject sine{{"recordKey", "5"}, {"waveformName", "x"}, {"waveformDataType", "Sinusoidal"}};
    QVERIFY(SynthWaveform(sine) == SynthWaveform());
    QVERIFY(SynthWaveform(KeyValues{{"recordKey", "5"}, {"waveformName", "x"}, {"waveformDataType", "Sinusoidal"}})
            == SynthWaveform());

    // Ansi: the table of the built-in, whatever the data says.
    const SynthWaveform quad(QJsonObject{{"waveformName", "Quad_V.ansi"},
                                         {"waveformDataType", "Ansi"},
                                         {"waveformData", "[[2,50,0]]"}});
    QCOMPARE(quad.waveformHarmonics[1], Complex(100, 0));
    QCOMPARE(quad.waveformHarmonics[3], Complex(3.8, 180));
    QCOMPARE(quad.waveformHarmonics[2], Complex());
    const SynthWaveform unknownAnsi(KeyValues{{"waveformName", "Nope.ansi"}, {"waveformDataType", "Ansi"}});
    QCOMPARE(SynthWaveform::metHarmToStr(unknownAnsi.waveformHarmonics), QStringLiteral("[]"));
    QCOMPARE(unknownAnsi.validate(false).errorString,
             QStringLiteral("Invalid SynthWaveform entry - waveformName is not a valid ANSI waveform"));

    // Wave: samples from an array (JSON) or its compact text (row).
    const SynthWaveform wave(QJsonObject{{"waveformDataType", "Wave"}, {"waveformData", QJsonArray{1, 2.5, "x"}}});
    QCOMPARE(wave.waveformData, (QVector<double>{1, 2.5, 0}));
    const SynthWaveform waveRow(KeyValues{{"waveformDataType", "Wave"}, {"waveformData", "[1,2.5]"}});
    QCOMPARE(waveRow.waveformData, (QVector<double>{1, 2.5}));

    // An unknown type reads its data as harmonic text and validates as unsupported.
    const SynthWaveform square(KeyValues{{"recordKey", "3"},
                                         {"waveformName", "sq"},
                                         {"waveformDataType", "Square"},
                                         {"waveformData", "[[1,100,0]]"}});
    QCOMPARE(int(square.waveformDataType), -1);
    QCOMPARE(square.waveformHarmonics[1], Complex(100, 0));
    QCOMPARE(square.validate(true).errorString,
             QStringLiteral("Invalid SynthWaveform entry - Unsupported waveformDataType: "));
    QCOMPARE(square.toKeyValue().value("waveformDataType"), QString());
    QCOMPARE(square.toJson().value("waveformDataType"), QJsonValue(""));

    // A Harmonic object whose data is not a string: warning, zero table.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to parse Str to MetHarmonics"));
    const SynthWaveform bad(QJsonObject{{"waveformDataType", "Harmonic"}, {"waveformData", QJsonArray{}}});
    QCOMPARE(SynthWaveform::metHarmToStr(bad.waveformHarmonics), QStringLiteral("[]"));

    // Type names of the wrong JSON type keep the defaults.
    const SynthWaveform numbers(QJsonObject{{"waveformName", 7}, {"waveformDataType", 1}, {"waveformChannelType", 2}});
    QVERIFY(numbers == SynthWaveform());
}

void TestSynthWaveform::jsonForms()
{
    const SynthWaveform h = harmonicWaveform();
    const QJsonObject expected{{"recordKey", "1234567890123"},
                               {"insertedBy", "tech's"},
                               {"insertedDateTime", "2024-06-01 12:30:00.005"},
                               {"dirty", false},
                               {"waveformName", "My 'odd' wave"},
                               {"waveformDataType", "Harmonic"},
                               {"waveformChannelType", "Current"},
                               {"waveformData", "[[1,100,0],[3,18,200]]"}};
    QCOMPARE(h.toJson(), expected);
    QVERIFY(SynthWaveform(QJsonValue(expected)) == h);

    SynthWaveform w;
    w.waveformName = QStringLiteral("w");
    w.waveformDataType = SynthWaveform::Wave;
    w.waveformData = {0.5, -1, 3};
    QCOMPARE(w.toJson().value("waveformData"), QJsonValue(QJsonArray{0.5, -1, 3}));
    QCOMPARE(w.toKeyValue().value("waveformData"), QStringLiteral("[0.5,-1,3]"));

    SynthWaveform target = h;
    readSynthWaveformJson(QJsonValue(QJsonArray{}), target);
    QVERIFY(target == h);
    readSynthWaveformJson(w.toJson(), target);
    QVERIFY(target == w);
}

void TestSynthWaveform::rowForms()
{
    const SynthWaveform h = harmonicWaveform();
    const KeyValues row = h.toKeyValue();
    QCOMPARE(row.value("waveformName"), QStringLiteral("My 'odd' wave"));
    QCOMPARE(row.value("waveformData"), QStringLiteral("[[1,100,0],[3,18,200]]"));
    QCOMPARE(row.value("waveformDataType"), QStringLiteral("Harmonic"));
    QCOMPARE(row.value("waveformChannelType"), QStringLiteral("Current"));
    QVERIFY(SynthWaveform(storedRow(h)) == h);

    SynthWaveform w;
    w.recordKey = 8;
    w.waveformName = QStringLiteral("samples");
    w.waveformDataType = SynthWaveform::Wave;
    w.waveformChannelType = SynthWaveform::Voltage;
    w.waveformData = samples(1024);
    QVERIFY(SynthWaveform(storedRow(w)) == w);
}

void TestSynthWaveform::builtIn()
{
    const SynthWaveform v(getStdWaveform(QStringLiteral("MZCC_I.ansi")));
    QCOMPARE(v.waveformName, QStringLiteral("MZCC_I.ansi"));
    QCOMPARE(v.waveformDataType, SynthWaveform::Ansi);
    QCOMPARE(v.waveformChannelType, SynthWaveform::Current);
    QCOMPARE(v.waveformHarmonics[3], Complex(18, 200));
    QCOMPARE(v.recordKey, qint64(0));
    QCOMPARE(v.validate(true), ErrorCodeString());
    // Its JSON carries the table as harmonic text; reading takes the built-in's.
    QCOMPARE(v.toJson().value("waveformData").toString(),
             QStringLiteral("[[1,100,0],[2,5,90],[3,18,200],[4,10,110],[5,66,130],[7,50,50]]"));
    QVERIFY(SynthWaveform(v.toJson()) == v);
    QCOMPARE(SynthWaveform(getStdWaveform(QStringLiteral("Quad_V.ansi"))).waveformChannelType,
             SynthWaveform::Voltage);
}

void TestSynthWaveform::validation_data()
{
    QTest::addColumn<SynthWaveform>("waveform");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("reason"); // empty: valid

    SynthWaveform w;
    w.waveformName = QStringLiteral("x");
    QTest::newRow("sine with a name") << w << false << "waveformName should be empty for Sinusoidal type";
    w = SynthWaveform();
    w.waveformHarmonics[0] = Complex(0, 1);
    QTest::newRow("sine with a table entry") << w << false << "wave and harm buffer should be empty for Sinusoidal type";
    w = SynthWaveform();
    w.waveformData = {1};
    QTest::newRow("sine with a sample") << w << false << "wave and harm buffer should be empty for Sinusoidal type";

    SynthWaveform ansi(getStdWaveform(QStringLiteral("MZCC_V.ansi")));
    QTest::newRow("ansi voltage") << ansi << true << "";
    ansi.waveformChannelType = SynthWaveform::Current;
    QTest::newRow("ansi voltage as current") << ansi << true
        << "waveformChannelType is Current but waveformName is not for ANSI current waveform";
    ansi.waveformChannelType = SynthWaveform::ChannelTypeUnknown;
    QTest::newRow("ansi unknown channel") << ansi << false << "";
    ansi = SynthWaveform(getStdWaveform(QStringLiteral("Quad_I.ansi")));
    ansi.waveformChannelType = SynthWaveform::Voltage;
    QTest::newRow("ansi current as voltage") << ansi << false
        << "waveformChannelType is Voltage but waveformName is not for ANSI voltage waveform";
    ansi = SynthWaveform(getStdWaveform(QStringLiteral("Quad_I.ansi")));
    ansi.waveformData = {1};
    QTest::newRow("ansi with samples") << ansi << false << "wave should be empty for Ansi type";
    ansi.waveformData.clear();
    ansi.waveformName.clear();
    QTest::newRow("ansi without name") << ansi << false << "waveformName should not be empty";

    SynthWaveform h;
    h.waveformDataType = SynthWaveform::Harmonic;
    h.waveformName = QStringLiteral("h");
    QTest::newRow("harmonic, key checked first") << h << true << "RecordKey should not be empty!";
    QTest::newRow("harmonic, zero table") << h << false << "";
    h.waveformName.clear();
    QTest::newRow("harmonic without name") << h << false << "waveformName should not be empty";
    h.waveformName = QStringLiteral("f");
    h.waveformDataType = SynthWaveform::Fourier;
    h.waveformData = {1};
    QTest::newRow("fourier with samples") << h << false << "wave should be empty for Fourier type";

    SynthWaveform wave;
    wave.recordKey = 4;
    wave.waveformName = QStringLiteral("w");
    wave.waveformDataType = SynthWaveform::Wave;
    QTest::newRow("wave without samples") << wave << true << "wave should not be empty for Wave type";
    wave.waveformData = samples(1000);
    QTest::newRow("wave of 1000") << wave << true << "Number of wave points should be a multiple of 512";
    wave.waveformData = samples(1024);
    QTest::newRow("wave of 1024") << wave << true << "";
    wave.waveformData = samples(512);
    wave.waveformHarmonics[3] = Complex(1, 0);
    QTest::newRow("wave with harmonics") << wave << true << "harm should be empty for Wave type";

    SynthWaveform other;
    other.waveformName = QStringLiteral("o");
    other.waveformDataType = static_cast<SynthWaveform::WaveformType>(7);
    QTest::newRow("out of range type") << other << false << "Unsupported waveformDataType: ";
}

void TestSynthWaveform::validation()
{
    QFETCH(SynthWaveform, waveform);
    QFETCH(bool, checkKey);
    QFETCH(QString, reason);
    const ErrorCodeString e = waveform.validate(checkKey);
    if (reason.isEmpty())
        QCOMPARE(e, ErrorCodeString());
    else
        QCOMPARE(e, ErrorCodeString(4, "Invalid SynthWaveform entry - " + reason));
}

void TestSynthWaveform::equality()
{
    const SynthWaveform h = harmonicWaveform();
    SynthWaveform o = h;
    QVERIFY(o == h);
    o.waveformHarmonics[3].imag = 201;
    QVERIFY(o != h);
    o = h;
    o.insertedBy = QStringLiteral("someone");
    QVERIFY(o != h);

    SynthWaveform w;
    w.waveformDataType = SynthWaveform::Wave;
    w.waveformData = {1, 2, 3};
    SynthWaveform v = w;
    v.waveformData[1] = 2.5;
    QVERIFY(v != w);
    w.waveformData[2] = qQNaN();
    const SynthWaveform copy = w; // shares the samples
    QVERIFY(!(copy == w));
    QVERIFY(!(w == w));
}

KELM_TEST_GUILESS_MAIN(TestSynthWaveform)
#include "tst_synthwaveform.moc"
