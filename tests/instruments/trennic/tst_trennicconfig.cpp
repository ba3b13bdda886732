/*
 * Checks how two configuration types read JSON, write it back, validate themselves and compare for
 * equality. Golden files give complete documents whose values are checked one by one and then as a
 * whole round trip, while small inline objects cover missing keys, wrong types and unparseable
 * text. TrennicConfig's equality leaves out two members, so some tests compare the written JSON as
 * well as the objects. The tests share no state: each builds its own objects, and the _data slots
 * supply rows to the tests they are named after.
 */
#include "instruments/trennic/TrennicConfig_2_0_0.h"
#include "instruments/trennic/TrennicFixedConfig.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Returns an empty object when the file can't be opened, doesn't parse or has no object at its
// root, so callers check isEmpty() first and a missing file shows up as that rather than as a
// wrong field.
QJsonObject golden(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(QLatin1String(name))));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QDateTime utcTime(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data is not a test itself; it runs before its namesake and fills the table.
class TestTrennicConfig : public QObject
{
    Q_OBJECT

private slots:
    void configGolden();
    void configDefaults();
    void configNotAnObject_data();
    void configNotAnObject();
    void configLenientReading();
    void configValidate_data();
    void configValidate();
    void configEquality();
    void fixedConfigGolden();
    void fixedConfigDefaultsAndEquality();
};

void TestTrennicConfig::configGolden()
{
    const QJsonObject object = golden("configuration.json");
    QVERIFY(!object.isEmpty());
    const TrennicConfig config(object);
    QCOMPARE(config.rev, Version(2, 0, 0, 'r'));
    // QCOMPARE on doubles is a fuzzy comparison, so a value such as 0.02 needn't match to the last
    // bit.
    QCOMPARE(config.maxSynCurrent, 7.5);
    QCOMPARE(config.minSynCurrent, 0.02);
    QCOMPARE(config.maxSynFrequency, 66.0);
    QCOMPARE(config.minSynFrequency, 44.5);
    QCOMPARE(config.defaultFrequency, 50.0);
    QCOMPARE(config.feedbackAmplitudeCorrection, 0.125);
    QCOMPARE(config.feedbackPhaseCorrection, 0.0625);
    QCOMPARE(config.mainBoardSN.toString(), QStringLiteral("10001-01-0001"));
    QCOMPARE(config.i2cBoardSN.toString(), QStringLiteral("10005-05-0005"));
    QCOMPARE(config.ctBoardPN.toString(), QStringLiteral("101-2001-3001-B002"));
    QCOMPARE(config.i2cBoardPN.toString(), QStringLiteral("104-2004-3004-E005"));
    QCOMPARE(config.hwRev, QStringLiteral("C"));
    QCOMPARE(config.SOM, QStringLiteral("imx8-som"));
    QCOMPARE(config.insertedBy, QStringLiteral("factory"));
    // QDateTime equality compares instants, whatever the time spec, so this passes although the
    // member holds local time. The next line pins the spec separately.
    QCOMPARE(config.insertedDateTime, utcTime(2023, 4, 5, 6, 7, 8, 9));
    QCOMPARE(config.insertedDateTime.timeSpec(), Qt::LocalTime);
    QVERIFY(config.validate().isOk());

    // Comparing whole objects also covers the keys not picked out above, and fails if a key is
    // lost or added on the way through.
    QCOMPARE(config.toJson(), object);
    QCOMPARE(TrennicConfig(config.toJsonValue()), config);
}

void TestTrennicConfig::configDefaults()
{
    const TrennicConfig config;
    // The full set of 22 keys: a renamed, dropped or extra key fails here just as a changed
    // default does.
    const QJsonObject expected{
        {"rev", "2.0.0r"},
        {"maxSynCurrent", 5.0},
        {"minSynCurrent", 0.01},
        {"maxSynFrequency", 65.0},
        {"minSynFrequency", 45.0},
        {"defaultFrequency", 60.0},
        {"feedbackAmplitudeCorrection", 0.1},
        {"feedbackPhaseCorrection", 0.05},
        {"mainBoardSN", ""}, {"ctBoardSN", ""}, {"gpsBoardSN", ""}, {"pbBoardSN", ""}, {"i2cBoardSN", ""},
        {"mainBoardPN", ""}, {"ctBoardPN", ""}, {"gpsBoardPN", ""}, {"pbBoardPN", ""}, {"i2cBoardPN", ""},
        {"hwRev", ""},
        {"SOM", ""},
        {"insertedBy", ""},
        {"insertedDateTime", ""},
    };
    QCOMPARE(config.toJson(), expected);
    QVERIFY(config.validate().isOk());
    // Keys absent from the input leave their members at the defaults.
    QCOMPARE(TrennicConfig(QJsonObject()), config);
}

void TestTrennicConfig::configNotAnObject_data()
{
    QTest::addColumn<QJsonValue>("value");
    // Each row is wrapped in QJsonValue because the streamed type must match the column's type
    // exactly.
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2});
    QTest::newRow("string") << QJsonValue(QStringLiteral("configuration"));
    QTest::newRow("null") << QJsonValue();
}

void TestTrennicConfig::configNotAnObject()
{
    QFETCH(QJsonValue, value);
    QCOMPARE(TrennicConfig(value), TrennicConfig());
    // The JSON is compared too, since operator== ignores insertedBy and insertedDateTime.
    QCOMPARE(TrennicConfig(value).toJson(), TrennicConfig().toJson());
    QCOMPARE(TrennicFixedConfig(value), TrennicFixedConfig());
}

void TestTrennicConfig::configLenientReading()
{
    // Numeric text is not converted: "7" is the wrong type, so the default 5.0 stays.
    QCOMPARE(TrennicConfig(QJsonObject{{"maxSynCurrent", "7"}}).maxSynCurrent, 5.0);

    const TrennicConfig seven(QJsonObject{{"maxSynCurrent", 7}});
    TrennicConfig expected;
    expected.maxSynCurrent = 7.0;
    QCOMPARE(seven, expected);
    QCOMPARE(seven.rev, Version(2, 0, 0, 'r'));

    // A rev of the wrong type does not fall back to 2.0.0r as a missing one does; it becomes a
    // default Version, written as 0.0.0A.
    const TrennicConfig numericRev(QJsonObject{{"rev", 2}});
    QCOMPARE(numericRev.rev, Version());
    QCOMPARE(numericRev.toJson().value("rev").toString(), QStringLiteral("0.0.0A"));
    // A readable older rev is kept and written back unchanged, not raised to 2.0.0r.
    const TrennicConfig olderRev(QJsonObject{{"rev", "1.0.0r"}});
    QCOMPARE(olderRev.toJson().value("rev").toString(), QStringLiteral("1.0.0r"));

    // Three ways to end up blank: a first group of four digits where the accepted 10001-01-0001
    // has five, a number in place of text, and a lower-case letter in the part number.
    const TrennicConfig badSerial(QJsonObject{{"mainBoardSN", "1234-56-7890"}, {"ctBoardSN", 12345},
                                              {"mainBoardPN", "100-2000-3000-a001"}});
    QVERIFY(badSerial.mainBoardSN.isBlank());
    QVERIFY(badSerial.ctBoardSN.isBlank());
    QVERIFY(badSerial.mainBoardPN.isBlank());
    QCOMPARE(badSerial.toJson().value("mainBoardSN").toString(), QString());

    const TrennicConfig badDate(QJsonObject{{"insertedDateTime", "yesterday"}, {"hwRev", 3}});
    QVERIFY(badDate.insertedDateTime.isNull());
    QCOMPARE(badDate.hwRev, QString());
}

// Each row lists only the keys that differ from the defaults. An empty message means the
// configuration must be accepted.
void TestTrennicConfig::configValidate_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("message");

    QTest::newRow("defaults") << QJsonObject() << QString();
    // The default maximum is also 5.0, so this pins that equal limits are allowed.
    QTest::newRow("equal currents") << QJsonObject{{"minSynCurrent", 5.0}} << QString();
    QTest::newRow("equal frequencies")
        << QJsonObject{{"minSynFrequency", 50}, {"defaultFrequency", 50}, {"maxSynFrequency", 50}}
        << QString();
    // Here -1.0 is also greater than -2.0, so the row fixes the order of checks: the sign is
    // reported before the minimum and maximum are compared.
    QTest::newRow("both currents negative")
        << QJsonObject{{"minSynCurrent", -1.0}, {"maxSynCurrent", -2.0}}
        << "Syn currents cannot be negative!";
    QTest::newRow("max current negative")
        << QJsonObject{{"maxSynCurrent", -0.5}} << "Syn currents cannot be negative!";
    QTest::newRow("current order") << QJsonObject{{"minSynCurrent", 6.0}}
                                   << "Minimum syn current cannot be greater than maximum syn current!";
    // The minimum is lowered too, so that -70 <= -60 <= 65 holds and only the sign check can
    // reject the row.
    QTest::newRow("negative default frequency")
        << QJsonObject{{"defaultFrequency", -60.0}, {"minSynFrequency", -70.0}}
        << "Syn frequencies cannot be negative!";
    // With the maximum at 65, the default of 71 is out of range as well; the minimum against
    // maximum check must report first.
    QTest::newRow("frequency order")
        << QJsonObject{{"minSynFrequency", 70.0}, {"defaultFrequency", 71.0}}
        << "Minimum syn frequency cannot be greater than maximum syn frequency!";
    QTest::newRow("default below minimum")
        << QJsonObject{{"defaultFrequency", 44.0}}
        << "Default syn frequency cannot be lesser than minimum syn frequency!";
    QTest::newRow("default above maximum")
        << QJsonObject{{"defaultFrequency", 70.0}}
        << "Default syn frequency cannot be greater than maximum syn frequency!";
    QTest::newRow("negative feedback")
        << QJsonObject{{"feedbackPhaseCorrection", -0.01}}
        << "Feedback correction factors cannot be negative!";
}

void TestTrennicConfig::configValidate()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QString, message);
    QJsonObject object = TrennicConfig().toJson();
    // insert() replaces the value of an existing key, so "current order" turns 0.01 into 6.0 and
    // leaves the rest valid.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        object.insert(it.key(), it.value());
    const ErrorCodeString result = TrennicConfig(object).validate();
    // Every rejection carries code 4, and only the message tells them apart.
    QCOMPARE(result, message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));

    // NaN fails no comparison.
    TrennicConfig withNaN(object);
    withNaN.minSynCurrent = std::nan("");
    withNaN.defaultFrequency = std::nan("");
    // Rejected rows are skipped because NaN can wipe out their cause: in "current order" it
    // overwrites the 6.0.
    if (message.isEmpty())
        QVERIFY(withNaN.validate().isOk());
}

void TestTrennicConfig::configEquality()
{
    TrennicConfig a;
    TrennicConfig b;
    b.insertedBy = QStringLiteral("someone");
    b.insertedDateTime = utcTime(2020, 1, 1, 0, 0, 0, 0);
    // Who inserted a configuration and when are not part of its equality.
    QVERIFY(a == b);

    b.SOM = QStringLiteral("x");
    QVERIFY(a != b);
    // Resetting b before each change leaves one difference at a time, so each inequality is due to
    // that member alone.
    b = a;
    b.gpsBoardPN = PartNumber::fromString(QStringLiteral("102-2002-3002-C003"));
    QVERIFY(a != b);
    b = a;
    b.rev = Version(2, 0, 0, 's');
    QVERIFY(a != b);
    b = a;
    // NaN is unequal to itself, so two configurations holding it in the same member differ.
    a.feedbackAmplitudeCorrection = std::nan("");
    b.feedbackAmplitudeCorrection = std::nan("");
    QVERIFY(a != b);
}

void TestTrennicConfig::fixedConfigGolden()
{
    const QJsonObject object = golden("fixedConfig.json");
    QVERIFY(!object.isEmpty());
    const TrennicFixedConfig fixed(object);
    QCOMPARE(fixed.softwareRev, Version(1, 4, 10, 'r'));
    QCOMPARE(fixed.linuxRev, QStringLiteral("5.10.72-trn"));
    QCOMPARE(fixed.mbFpgaRev, Version(2, 1, 0, 'r'));
    QCOMPARE(fixed.ctFpgaRev, Version(1, 3, 2, 'r'));
    QCOMPARE(fixed.dbSchemaRev, Version(3, 0, 1, 'r'));
    QCOMPARE(fixed.deviceModel, QStringLiteral("CAT7281"));
    QCOMPARE(fixed.deviceSerial, QStringLiteral("72810-22-0042"));
    // The 250 milliseconds must survive parsing, as the instants are compared in full.
    QCOMPARE(fixed.deviceCalDate, utcTime(2024, 1, 15, 17, 30, 0, 250));
    QCOMPARE(fixed.technician, QStringLiteral("J. Marsh"));
    QCOMPARE(fixed.thermalCutoff, 95.5);
    QCOMPARE(fixed.thermalRestore, 75.0);
    QCOMPARE(fixed.toJson(), object);
    QCOMPARE(TrennicFixedConfig(fixed.toJsonValue()), fixed);
}

void TestTrennicConfig::fixedConfigDefaultsAndEquality()
{
    const TrennicFixedConfig fixed(QJsonObject{{"softwareRev", 1}, {"deviceModel", "X"}});
    QCOMPARE(fixed.softwareRev, Version());
    QCOMPARE(fixed.thermalCutoff, 100.0);
    QCOMPARE(fixed.thermalRestore, 80.0);
    QCOMPARE(fixed.toJson().value("deviceCalDate").toString(), QString());
    // All eleven keys are written although only two were supplied.
    QCOMPARE(fixed.toJson().size(), 11);

    TrennicFixedConfig a;
    TrennicFixedConfig b;
    QVERIFY(a == b);
    // Unlike in TrennicConfig, the date and the person recorded do count towards equality here.
    b.deviceCalDate = utcTime(2024, 1, 1, 0, 0, 0, 0);
    QVERIFY(a != b);
    b = a;
    b.technician = QStringLiteral("t");
    QVERIFY(a != b);
}

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
KELM_TEST_GUILESS_MAIN(TestTrennicConfig)
#include "tst_trennicconfig.moc"
