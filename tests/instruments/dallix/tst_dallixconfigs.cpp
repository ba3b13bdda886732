/*
 * Checks how the Dallix settings types are read from JSON, written back, compared and validated.
 * For the larger types a golden file must survive the round trip unchanged; further tests then
 * cover missing keys, keys of the wrong type and values at the edge of their range. Reading does
 * not fail: a bad key falls back to a default or blank value, and refusing bad settings is left to
 * validate(). Each test builds its own objects, so the tests share no state and may run in any
 * order.
 */
#include "instruments/dallix/DallixCableRecord.h"
#include "instruments/dallix/DallixConfig.h"
#include "instruments/dallix/DallixFixedConfig.h"
#include "instruments/dallix/DallixPreferences.h"
#include "instruments/dallix/Zq7kTempCalData.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <limits>

// The bodies follow the class in the same order. preferencesValidation_data() supplies the rows
// for preferencesValidation().
class TestDallixConfigs : public QObject
{
    Q_OBJECT

private slots:
    void configGolden();
    void configDefaults();
    void configLenientKeys();
    void configChargerTypes();
    void fixedConfigGolden();
    void fixedConfigDefaults();
    void fixedConfigLenientKeys();
    void fixedConfigModules();
    void cableRecordTexts();
    void calDataDefaults();
    void calDataKeys();
    void preferencesGolden();
    void preferencesDefaults();
    void preferencesLenientKeys();
    void preferencesValidation_data();
    void preferencesValidation();
};

// Reading and writing must be exact inverses for the golden object. A key that is read but not
// written, or written in another form, breaks the comparison of the two JSON objects.
void TestDallixConfigs::configGolden()
{
    const QJsonObject golden = GOLDEN_JSON("config.json");
    const DallixConfig config(golden);
    QCOMPARE(config.rev, Version(1, 0, 0, 'r'));
    QCOMPARE(config.mainBoardSN.toString(), QStringLiteral("30011-02-0456"));
    // A blank board serial is a valid state: the golden file holds one and still passes
    // validate().
    QVERIFY(config.pbBoardSN.isBlank());
    QCOMPARE(config.gpsBoardPN.toString(), QStringLiteral("410-2002-0100-GPS1"));
    QCOMPARE(config.gfciMicroSwRev, Version(2, 3, 1, 'b'));
    // Order and duplicates are kept; CCS1 AC stands both first and last.
    QCOMPARE(config.availableChargerTypes,
             (QVector<EvsePortType>{EvsePortCcs1Ac, EvsePortCcs1Dc, EvsePortTeslaAc, EvsePortTeslaDc,
                                    EvsePortChademo, EvsePortCcs1Ac}));
    QCOMPARE(config.toJson(), golden);
    QCOMPARE(config.validate(), ErrorCodeString());
    QCOMPARE(DallixConfig(config.toJsonValue()), config);
}

// An empty object, an array and a plain text must all give the same result as the default
// constructor.
void TestDallixConfigs::configDefaults()
{
    for (const QJsonValue& value : {QJsonValue(QJsonObject()), QJsonValue(QJsonArray()), QJsonValue("x")}) {
        const DallixConfig config(value);
        QCOMPARE(config.rev, Version(1, 0, 0, 'r'));
        QVERIFY(config.availableChargerTypes.isEmpty());
        QCOMPARE(config, DallixConfig());
        const QJsonObject json = config.toJson();
        // All 16 keys are written even when nothing is set. Unset part numbers and dates become
        // empty texts, and the list becomes an empty array.
        QCOMPARE(json.size(), 16);
        QCOMPARE(json.value("gfciMicroSwRev"), QJsonValue("0.0.0A"));
        QCOMPARE(json.value("mainBoardPN"), QJsonValue(""));
        QCOMPARE(json.value("availableChargerTypes"), QJsonValue(QJsonArray()));
        QCOMPARE(json.value("insertedDateTime"), QJsonValue(""));
    }
}

// A key of the wrong type or form must not stop the rest from being read. The value it leaves need
// not be the default for a missing key.
void TestDallixConfigs::configLenientKeys()
{
    QJsonObject object = GOLDEN_JSON("config.json");
    // The key is present but is not a text, so rev becomes a blank Version(). The default 1.0.0r
    // applies only when the key is missing.
    object["rev"] = 100;
    object["model"] = 5;
    // The first group has four digits, where the golden serial has five. The text is dropped as a
    // whole, and a blank serial is written back.
    object["mainBoardSN"] = "3001-02-0456";
    object["insertedDateTime"] = "2023-07-04T12:30:00";
    // A single text is not taken as a list with one element; the list stays empty.
    object["availableChargerTypes"] = "CCS1_AC";
    DallixConfig config(object);
    QCOMPARE(config.rev, Version());
    QCOMPARE(config.model, QString());
    QVERIFY(config.mainBoardSN.isBlank());
    QCOMPARE(config.toJson().value("mainBoardSN"), QJsonValue(""));
    QVERIFY(!config.insertedDateTime.isValid());
    QCOMPARE(config.toJson().value("insertedDateTime"), QJsonValue(""));
    QVERIFY(config.availableChargerTypes.isEmpty());

    // Without the letter at the end, as in "1.0.0r", the text is no version.
    object["rev"] = "1.0.0";
    QCOMPARE(DallixConfig(object).rev, Version());

    const DallixConfig golden(GOLDEN_JSON("config.json"));
    DallixConfig other = golden;
    // Who inserted the record and when are not part of equality, so two configs with the same
    // settings are equal whoever saved them.
    other.insertedBy = QStringLiteral("someone");
    other.insertedDateTime = QDateTime();
    QVERIFY(other == golden);
    other.availableChargerTypes.removeLast();
    QVERIFY(other != golden);
}

void TestDallixConfigs::configChargerTypes()
{
    // An unknown name keeps its place in the list as EvsePortTypeNone and is not dropped, so
    // validate() can still see it. Its text is lost, however: "Type2" is written back as
    // "Unknown".
    const DallixConfig config(QJsonObject{{"availableChargerTypes", QJsonArray{"CCS1_AC", "Type2"}}});
    QCOMPARE(config.availableChargerTypes, (QVector<EvsePortType>{EvsePortCcs1Ac, EvsePortTypeNone}));
    QCOMPARE(config.toJson().value("availableChargerTypes"), QJsonValue(QJsonArray{"CCS1_AC", "Unknown"}));
    const ErrorCodeString invalid(
        3, QStringLiteral("An invalid charger type is included in availableChargerTypes config param"));
    QCOMPARE(config.validate(), invalid);

    // An element that is not a text is no known type either.
    const DallixConfig numbers(QJsonObject{{"availableChargerTypes", QJsonArray{4, "Tesla_DC"}}});
    QCOMPARE(numbers.toJson().value("availableChargerTypes"), QJsonValue(QJsonArray{"Unknown", "Tesla_DC"}));
    QCOMPARE(numbers.validate(), invalid);

    DallixConfig gap;
    // The cast puts in a number that stands for no charger type. validate() must refuse it too, so
    // checking for EvsePortTypeNone alone would not be enough.
    gap.availableChargerTypes = {static_cast<EvsePortType>(2)};
    QCOMPARE(gap.validate(), invalid);
}

void TestDallixConfigs::fixedConfigGolden()
{
    const QJsonObject golden = GOLDEN_JSON("fixedConfig.json");
    const DallixFixedConfig fixed(golden);
    QCOMPARE(fixed.softwareRev, Version(1, 3, 0, 'A'));
    QCOMPARE(fixed.fpgaRev, Version(1, 0, 7, 'r'));
    QCOMPARE(fixed.gfciDevInfo.addr, quint8(16));
    // 240.5 has an exact float value, so it passes through the double of a JSON number without
    // rounding.
    QCOMPARE(fixed.zq7kCalData.calVoltage, 240.5f);
    QCOMPARE(fixed.zq7kCalData.calDate, qint64(1688473800250LL));
    QCOMPARE(fixed.zq7kCalData.dpt1, quint8(200));
    // The buffer holds encoded bytes, in which ü takes more than one. textOf() must decode them
    // and not widen each byte to a character.
    QCOMPARE(DallixCableRecord::textOf(fixed.mitmProductInfo.cableManufacturer),
             QStringLiteral("Kabelwerk Süd"));
    QCOMPARE(fixed.thermalRestore, 75.5);
    // The build date is kept as plain text, with both blanks before the day, and is not parsed as
    // a date.
    QCOMPARE(fixed.buildDate, QStringLiteral("Jul  3 2023"));
    QCOMPARE(fixed.deviceCalDate, QDateTime(QDate(2023, 6, 30), QTime(16, 45, 12), Qt::UTC));
    QCOMPARE(fixed.toJson(), golden);
    QCOMPARE(DallixFixedConfig(fixed.toJsonValue()), fixed);
}

void TestDallixConfigs::fixedConfigDefaults()
{
    const DallixFixedConfig defaults;
    const QJsonObject json = defaults.toJson();
    // All 17 keys are written for an object in which nothing was set, including the nested
    // objects.
    QCOMPARE(json.size(), 17);
    QCOMPARE(json.value("softwareRev"), QJsonValue("0.0.0A"));
    QCOMPARE(json.value("fpgaRev"), QJsonValue("0.0.0A"));
    QCOMPARE(json.value("dbSchemaRev"), QJsonValue("0.0.0A"));
    QCOMPARE(json.value("linuxRev"), QJsonValue(""));
    QCOMPARE(json.value("deviceCalDate"), QJsonValue(""));
    // The two thermal limits are the exception among these defaults: they start at 100 and 80 and
    // not at zero or blank.
    QCOMPARE(json.value("thermalCutoff"), QJsonValue(100));
    QCOMPARE(json.value("thermalRestore"), QJsonValue(80));
    const QJsonObject cable = json.value("mitmProductInfo").toObject();
    // A fresh cable record starts at rev 1.0.0r with empty texts. A record read from an empty
    // object has a blank rev instead.
    QCOMPARE(cable, (QJsonObject{{"rev", "1.0.0r"},
                                 {"orvanePartNum", ""},
                                 {"orvaneSerialNum", ""},
                                 {"cableManufacturer", ""},
                                 {"cableMfgPartNum", ""}}));
    QCOMPARE(json.value("zq7kCalData").toObject().value("rev"), QJsonValue("1.0.0r"));
    QCOMPARE(DallixFixedConfig(QJsonValue(QJsonObject())), defaults);
    // A value that is not an object leaves all defaults in place, those of the nested records
    // included.
    QCOMPARE(DallixFixedConfig(QJsonValue(3.5)), defaults);
}

void TestDallixConfigs::fixedConfigLenientKeys()
{
    QJsonObject object = GOLDEN_JSON("fixedConfig.json");
    object.remove("thermalCutoff");
    // A number given as text is not converted, so the limit stays at its default of 80 and does
    // not become 70.
    object["thermalRestore"] = "70";
    object["fpgaRev"] = "1.0.7";
    object["softwareRev"] = 1;
    object["gfciDevInfo"] = "board";
    // An empty object is still present, so the cable record is read from it and its rev becomes
    // blank.
    object["mitmProductInfo"] = QJsonObject();
    DallixFixedConfig fixed(object);
    QCOMPARE(fixed.thermalCutoff, 100.0);
    QCOMPARE(fixed.thermalRestore, 80.0);
    QCOMPARE(fixed.fpgaRev, Version());
    QCOMPARE(fixed.softwareRev, Version());
    QCOMPARE(fixed.gfciDevInfo, SerialMcDeviceInfo());
    QCOMPARE(fixed.mitmProductInfo.rev, Version());
    QCOMPARE(DallixCableRecord::textOf(fixed.mitmProductInfo.orvanePartNum), QString());

    // With the key gone, the nested record is not read at all and keeps its default rev 1.0.0r.
    // Compare this with the empty object above.
    object.remove("mitmProductInfo");
    QCOMPARE(DallixFixedConfig(object).mitmProductInfo.rev, Version(1, 0, 0, 'r'));
}

// A module counts as present when its device info holds a version. The golden file has three of
// the four modules.
void TestDallixConfigs::fixedConfigModules()
{
    const DallixFixedConfig golden(GOLDEN_JSON("fixedConfig.json"));
    QVERIFY(golden.hasGfciModule());
    QVERIFY(!golden.hasZq7kModule());
    QVERIFY(golden.hasZq7260Module());
    QVERIFY(golden.hasMitmModule());

    DallixFixedConfig fixed;
    QVERIFY(!fixed.hasGfciModule());
    // A main application version alone is enough here, and a boot loader version alone is enough
    // for the next module, so neither has to wait for the other.
    fixed.zq7kDevInfo.mainAppVersion = Version(0, 0, 1, 'A');
    QVERIFY(fixed.hasZq7kModule());
    fixed.mitmDevInfo.bootLoaderVersion = Version(1, 0, 0, 'r');
    QVERIFY(fixed.hasMitmModule());
}

void TestDallixConfigs::cableRecordTexts()
{
    DallixCableRecord record;
    // 70 characters are cut to 63, which leaves index 63 for the closing NUL.
    record.setCableManufacturer(QString(70, QLatin1Char('m')));
    QCOMPARE(DallixCableRecord::textOf(record.cableManufacturer), QString(63, QLatin1Char('m')));
    QCOMPARE(record.cableManufacturer[63], '\0');
    QCOMPARE(record.toJson().value("cableManufacturer"), QJsonValue(QString(63, QLatin1Char('m'))));

    // A two-byte character straddling byte 63 is left out whole.
    record.setOrvanePartNum(QString(62, QLatin1Char('p')) + QStringLiteral("é"));
    QCOMPARE(DallixCableRecord::textOf(record.orvanePartNum), QString(62, QLatin1Char('p')));
    // 61 + 2 = 63 bytes fit exactly, so the é is kept.
    record.setOrvanePartNum(QString(61, QLatin1Char('p')) + QStringLiteral("é"));
    QCOMPARE(DallixCableRecord::textOf(record.orvanePartNum), QString(61, QLatin1Char('p')) + QStringLiteral("é"));

    // Text after a NUL is not stored, and every byte after the text is zero.
    record.setCableMfgPartNum(QStringLiteral("AB") + QChar(0) + QStringLiteral("CD"));
    QCOMPARE(DallixCableRecord::textOf(record.cableMfgPartNum), QStringLiteral("AB"));
    for (int i = 2; i < DallixCableRecord::bufferSize; ++i)
        QCOMPARE(record.cableMfgPartNum[i], '\0');

    DallixCableRecord a;
    DallixCableRecord b;
    // The second, shorter text must leave nothing of the first behind; otherwise two records that
    // both read "S1" could compare as different.
    a.setOrvaneSerialNum(QStringLiteral("long serial text"));
    a.setOrvaneSerialNum(QStringLiteral("S1"));
    b.setOrvaneSerialNum(QStringLiteral("S1"));
    QVERIFY(a == b);
    b.rev = Version(1, 0, 1, 'r');
    QVERIFY(a != b);

    // A number in place of a text gives an empty text, and the valid rev next to it is still read.
    const DallixCableRecord read(QJsonObject{{"rev", "2.0.0r"}, {"orvanePartNum", 12}});
    QCOMPARE(read.rev, Version(2, 0, 0, 'r'));
    QCOMPARE(DallixCableRecord::textOf(read.orvanePartNum), QString());
    // Unlike DallixConfig, a cable record read from something other than an object gets a blank
    // rev, not 1.0.0r.
    QCOMPARE(DallixCableRecord(QJsonValue(1)).rev, Version());
}

void TestDallixConfigs::calDataDefaults()
{
    const Zq7kTempCalData defaults;
    const QJsonObject json = defaults.toJson();
    QCOMPARE(json.size(), 16);
    QCOMPARE(json.value("rev"), QJsonValue("1.0.0r"));
    QCOMPARE(json.value("calVoltage"), QJsonValue(0));
    // calDate is written as text. A JSON number is read as a double, which cannot hold every
    // 64-bit integer exactly.
    QCOMPARE(json.value("calDate"), QJsonValue("0"));
    QCOMPARE(json.value("dpt1"), QJsonValue(0));
    // An unset bank value is infinity, not 0, so a measured 0 can be told apart from no value.
    QVERIFY(std::isinf(json.value("B4R1").toDouble()));
    // B4R2 is not among the keys, so the bank values do not form a complete grid.
    QVERIFY(!json.contains("B4R2"));

    // As JSON text the unset bank values are null, and null reads back as unset.
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    // JSON has no way to write infinity, so Qt turns it into null. The trip goes through real JSON
    // text here because the QJsonObject in memory still holds the infinity.
    QVERIFY(text.contains("\"B1R1\":null"));
    const Zq7kTempCalData back(QJsonDocument::fromJson(text).object());
    QVERIFY(std::isinf(back.B1R1) && back.B1R1 > 0);
    QCOMPARE(back, defaults);

    QCOMPARE(Zq7kTempCalData(QJsonValue(QJsonObject())).rev, Version());
    QCOMPARE(Zq7kTempCalData(QJsonValue("data")).rev, Version());
    // The braces matter: with round brackets this line would declare a function and not a
    // variable. Once rev is set to the default, nothing else may differ, so a missing key and an
    // unset value are the same for all other fields.
    Zq7kTempCalData fromEmpty{QJsonValue(QJsonObject())};
    fromEmpty.rev = defaults.rev;
    QCOMPARE(fromEmpty, defaults);
}

void TestDallixConfigs::calDataKeys()
{
    // B4R2 is ignored on reading and does not come back on writing.
    const Zq7kTempCalData text(QJsonObject{{"calDate", "1688473800250"}, {"B4R2", 9.0}});
    QCOMPARE(text.calDate, qint64(1688473800250LL));
    QCOMPARE(text.toJson().value("calDate"), QJsonValue("1688473800250"));
    QVERIFY(!text.toJson().contains("B4R2"));
    // Only text is accepted for calDate; the same value given as a number is read as 0.
    QCOMPARE(Zq7kTempCalData(QJsonObject{{"calDate", 1688473800250.0}}).calDate, qint64(0));
    // Twenty digits are more than a qint64 can hold, whose largest value has 19. The result is 0,
    // not the largest value.
    QCOMPARE(Zq7kTempCalData(QJsonObject{{"calDate", "99999999999999999999"}}).calDate, qint64(0));
    QCOMPARE(Zq7kTempCalData(QJsonObject{{"calDate", "soon"}}).calDate, qint64(0));

    Zq7kTempCalData a;
    Zq7kTempCalData b;
    b.dpt1 = 1;
    QVERIFY(a != b);
    // NaN is not equal to itself, so an object that holds one is not even equal to itself.
    // Infinity does equal infinity, which is why two default objects compare equal.
    a.B2R2 = std::numeric_limits<float>::quiet_NaN();
    QVERIFY(!(a == a));
}

void TestDallixConfigs::preferencesGolden()
{
    const QJsonObject golden = GOLDEN_JSON("preferences.json");
    const DallixPreferences prefs(golden);
    QCOMPARE(prefs.brightnessLevel, 75.5);
    QCOMPARE(prefs.digitsForKWh, 5);
    QCOMPARE(prefs.zq7260HeaterBoardToUse, quint8(2));
    // A negative DC tolerance is valid, and the golden preferences must pass validate() with it.
    QCOMPARE(prefs.dcTolType, -0.5);
    QCOMPARE(prefs.includeIso15118_20, true);
    QCOMPARE(prefs.toJson(), golden);
    QCOMPARE(prefs.validate(), ErrorCodeString());

    DallixPreferences other(golden);
    // As with DallixConfig, the insert fields do not count in the comparison, while a setting such
    // as the ramp rate does.
    other.insertedBy.clear();
    other.insertedDateTime = QDateTime();
    QVERIFY(other == prefs);
    other.rampRateValue = 1.25;
    QVERIFY(other != prefs);
}

void TestDallixConfigs::preferencesDefaults()
{
    // The default settings must pass validate() as they stand, because they are what a missing or
    // wrong JSON value leads to.
    for (const QJsonValue& value : {QJsonValue(QJsonObject()), QJsonValue(QJsonArray()), QJsonValue(true)}) {
        const DallixPreferences prefs(value);
        QCOMPARE(prefs, DallixPreferences());
        QCOMPARE(prefs.rev, Version(1, 0, 0, 'r'));
        QCOMPARE(prefs.validate(), ErrorCodeString());
    }
    const QJsonObject json = DallixPreferences().toJson();
    QCOMPARE(json.size(), 27);
    // The complete object is compared, so a new key or a changed default fails here until this
    // list is updated.
    const QJsonObject expected{{"rev", "1.0.0r"},
                               {"beeperSound", true},
                               {"useFahrenheit", true},
                               {"brightnessAutoAdjust", false},
                               {"brightnessLevel", 60.0},
                               {"userName", "ORVANE"},
                               {"sysName", "W7180"},
                               {"calDueNotifyDays", -1},
                               {"digitsForKWh", 4},
                               {"use50HzFreq", false},
                               {"defaultCountry", "United States"},
                               {"defaultState", "AL"},
                               {"rampRateValue", 0.5},
                               {"rampRatePeriod", 1},
                               {"includeDin70121", true},
                               {"includeIso15118_2", true},
                               {"includeIso15118_20", false},
                               {"pwrDelToB2Interval", 200},
                               {"showInstValues", false},
                               {"skipLoadboxSelfTest", false},
                               {"zq7260HeaterBoardToUse", 0},
                               {"allow800VTest", false},
                               {"enableHttpServer", false},
                               {"acTolType", 0.1},
                               {"dcTolType", 0.1},
                               {"insertedBy", ""},
                               {"insertedDateTime", ""}};
    QCOMPARE(json, expected);
}

void TestDallixConfigs::preferencesLenientKeys()
{
    // Each value has the wrong type or a fraction. A wrong type leaves the default: 0 is no
    // boolean, so beeperSound stays true, and "90" is no number, so the level stays 60. Only rev
    // goes blank.
    const DallixPreferences prefs(QJsonObject{{"rev", 1},
                                              {"beeperSound", 0},
                                              {"brightnessLevel", "90"},
                                              {"digitsForKWh", 4.9},
                                              {"calDueNotifyDays", -7.9},
                                              {"zq7260HeaterBoardToUse", 255},
                                              {"userName", QJsonArray()}});
    QCOMPARE(prefs.rev, Version());
    QCOMPARE(prefs.beeperSound, true);
    QCOMPARE(prefs.brightnessLevel, 60.0);
    // Fractions are cut off towards zero: 4.9 gives 4, and -7.9 gives -7, where rounding down
    // would give -8.
    QCOMPARE(prefs.digitsForKWh, 4);
    QCOMPARE(prefs.calDueNotifyDays, -7);
    QCOMPARE(prefs.zq7260HeaterBoardToUse, quint8(255));
    QCOMPARE(prefs.toJson().value("zq7260HeaterBoardToUse"), QJsonValue(255));
    QCOMPARE(prefs.userName, QStringLiteral("ORVANE"));
    QCOMPARE(DallixPreferences(QJsonObject{{"rev", "1.0.0"}}).rev, Version());
    // An 8-bit number keeps the low byte of the truncated number.
    const DallixPreferences wrapped(QJsonObject{{"zq7260HeaterBoardToUse", 300}});
    QCOMPARE(wrapped.zq7260HeaterBoardToUse, quint8(44));
    QCOMPARE(wrapped.toJson().value("zq7260HeaterBoardToUse"), QJsonValue(44));
    QCOMPARE(DallixPreferences(QJsonObject{{"zq7260HeaterBoardToUse", -1}}).zq7260HeaterBoardToUse, quint8(255));
}

// Each row names only the keys that differ from the defaults, together with the message expected
// from validate(). An empty message means the settings are valid.
void TestDallixConfigs::preferencesValidation_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("message");
    QTest::newRow("defaults") << QJsonObject() << QString();
    // Level 10 is below the limit of 40, but the level is not checked while the automatic
    // adjustment is on.
    QTest::newRow("auto brightness ignores level")
        << QJsonObject{{"brightnessAutoAdjust", true}, {"brightnessLevel", 10}} << QString();
    // Both ends of the range, 40 and 100, are allowed; the rows after these two step just outside
    // it.
    QTest::newRow("level 40") << QJsonObject{{"brightnessLevel", 40}} << QString();
    QTest::newRow("level 100") << QJsonObject{{"brightnessLevel", 100}} << QString();
    QTest::newRow("level 39.9") << QJsonObject{{"brightnessLevel", 39.9}}
                                << "BrightnessLevel cannot be less than 40";
    QTest::newRow("level 100.5") << QJsonObject{{"brightnessLevel", 100.5}}
                                 << "BrightnessLevel cannot be more than 100";
    // The empty name is also too short, but the message about its characters wins, so that check
    // comes before the one on length.
    QTest::newRow("empty user name") << QJsonObject{{"userName", ""}}
                                     << "Username can only contain letters and numbers";
    QTest::newRow("two letters") << QJsonObject{{"userName", "Al"}}
                                 << "Username should be at least 3 characters";
    QTest::newRow("underscore") << QJsonObject{{"userName", "crew_1"}}
                                << "Username can only contain letters and numbers";
    // A blank between words is accepted in a user name, while the underscore above is not.
    QTest::newRow("words") << QJsonObject{{"userName", "Crew One"}} << QString();
    QTest::newRow("short system name") << QJsonObject{{"sysName", "W7"}}
                                       << "System name should be at least 3 characters";
    // The system name is checked only for its length, so characters that a user name may not hold
    // pass here.
    QTest::newRow("system name pattern free") << QJsonObject{{"sysName", "W_7!"}} << QString();
    QTest::newRow("2 digits") << QJsonObject{{"digitsForKWh", 2}}
                              << "Number of digits for kWh should be at least 3";
    // Too many digits give the same message as too few. The default 4 and the golden file's 5 both
    // pass.
    QTest::newRow("6 digits") << QJsonObject{{"digitsForKWh", 6}}
                              << "Number of digits for kWh should be at least 3";
    // The state is checked against the country, which stays at the default United States because
    // the row does not change it.
    QTest::newRow("province in the US") << QJsonObject{{"defaultState", "ON"}}
                                        << "Country and|or state is not valid";
    QTest::newRow("AC tolerance -0.1") << QJsonObject{{"acTolType", -0.1}} << "Invalid AC tolerance";
    // The two tolerances follow opposite rules: zero is valid for AC and refused for DC, while a
    // negative value is refused for AC and valid for DC.
    QTest::newRow("AC tolerance 0") << QJsonObject{{"acTolType", 0}} << QString();
    QTest::newRow("DC tolerance 0") << QJsonObject{{"dcTolType", 0}} << "Invalid DC tolerance";
    QTest::newRow("DC tolerance -1") << QJsonObject{{"dcTolType", -1}} << QString();
    QTest::newRow("ramp period 0") << QJsonObject{{"rampRatePeriod", 0}}
                                   << "Ramp rate period should always be positive and never zero";
    // ISO 15118-20 alone does not count as a DC test protocol. The interval of 5 is out of range
    // as well, yet the message about the protocol is the one returned.
    QTest::newRow("only ISO 15118-20")
        << QJsonObject{{"includeDin70121", false}, {"includeIso15118_2", false},
                       {"includeIso15118_20", true}, {"pwrDelToB2Interval", 5}}
        << "No DC Test protocol selected";
    QTest::newRow("interval 99") << QJsonObject{{"pwrDelToB2Interval", 99}}
                                 << "Invalid Power delivery off to State B2 interval";
    QTest::newRow("interval 100000") << QJsonObject{{"pwrDelToB2Interval", 100000}}
                                     << "Invalid Power delivery off to State B2 interval";
    // The interval may run from 100 to 99999 with both ends included; 99 and 100000 are refused
    // above.
    QTest::newRow("interval 100") << QJsonObject{{"pwrDelToB2Interval", 100}} << QString();
    QTest::newRow("interval 99999") << QJsonObject{{"pwrDelToB2Interval", 99999}} << QString();
    // Two settings are wrong at once, but validate() returns one message, that of the first check
    // to fail. This row and the next fix that order: brightness before user name, and state before
    // tolerances.
    QTest::newRow("brightness before user name")
        << QJsonObject{{"brightnessLevel", 0}, {"userName", ""}} << "BrightnessLevel cannot be less than 40";
    QTest::newRow("state before tolerances")
        << QJsonObject{{"defaultState", "XX"}, {"dcTolType", 0}} << "Country and|or state is not valid";
}

void TestDallixConfigs::preferencesValidation()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QString, message);
    // Keys that are not in changes keep their defaults, which are valid, so any error comes from
    // the keys named in the row.
    const DallixPreferences prefs(changes);
    // Invalid preferences carry error code 4, while DallixConfig uses 3 for a bad charger type.
    // Both the code and the text are compared.
    QCOMPARE(prefs.validate(), message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

// The moc output included after this line is needed because the class with Q_OBJECT is defined in
// a .cpp file and not in a header.
KELM_TEST_GUILESS_MAIN(TestDallixConfigs)
#include "tst_dallixconfigs.moc"
