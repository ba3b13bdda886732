/*
 * Tests the configuration, fixed configuration and preferences documents through their JSON
 * constructors, toJson(), equality operators and, for two of them, validate(). For each document,
 * one test pins the defaults, one reads a golden file and compares what is written back, and one
 * feeds in damaged or partial JSON to pin the fallback values. Validation is table driven: a data
 * slot supplies rows, and its partner builds an object from each row and compares the returned
 * code and message. The tests share no mutable state, so they can run alone or in another order.
 */
#include "instruments/vorel/VorelConfig.h"
#include "instruments/vorel/VorelFixedConfig.h"
#include "instruments/vorel/VorelPreferences.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"

#include <QJsonArray>

#include <cmath>

// The configuration, fixed configuration and preferences documents.
class TestVorelConfig : public QObject
{
    Q_OBJECT

private slots:
    void configDefaults();
    void configGolden();
    void configReading();
    // Qt Test finds the rows for a test by its name plus "_data", so the two slots must be renamed
    // together. Otherwise the test body runs without its columns.
    void configValidation_data();
    void configValidation();
    void configEquality();

    void fixedConfigDefaults();
    void fixedConfigGolden();
    void fixedConfigReading();

    void preferencesDefaults();
    void preferencesGolden();
    void preferencesValidation_data();
    void preferencesValidation();
    void preferencesReading();

private:
    // The path is looked up at run time relative to the test's own data. The golden tests check
    // isObject() on the result before using it, so a document of another shape stops them there
    // instead of causing a run of unrelated mismatches.
    static QJsonValue golden(const char* name)
    {
        return readJsonFile(QFINDTESTDATA(QStringLiteral("golden/") + QLatin1String(name)));
    }
};

void TestVorelConfig::configDefaults()
{
    const VorelConfig config;
    const QJsonObject json = config.toJson();
    // Counts the top-level keys, so a field added to toJson() has to be added here, and to the
    // golden file as well because that is compared as a whole.
    QCOMPARE(json.size(), 38);
    QCOMPARE(json.value(QStringLiteral("rev")), QJsonValue(QStringLiteral("1.0.0r")));
    QCOMPARE(json.value(QStringLiteral("synthType")), QJsonValue(QStringLiteral("NoSynthesizer")));
    // Blank numbers are written as empty strings and not left out. The array has to keep six
    // entries, because reading discards the whole set when the length differs, as configReading()
    // shows.
    const QJsonArray sixEmpty{QString(), QString(), QString(), QString(), QString(), QString()};
    QCOMPARE(json.value(QStringLiteral("frontEndSNs")).toArray(), sixEmpty);
    QCOMPARE(json.value(QStringLiteral("frontEndPNs")).toArray(), sixEmpty);
    for (const char* key : {"mainBoardSN", "mainBoardPN", "k8800BoardSN", "k8800BoardPN", "iiBoardSN",
                            "iiBoardPN", "insertedDateTime"})
        QCOMPARE(json.value(QLatin1String(key)), QJsonValue(QString()));
    QCOMPARE(json.value(QStringLiteral("nSampleLimitMultiplier")).toDouble(), 1.0 / 3.0);
    QCOMPARE(json.value(QStringLiteral("minSynCurrent")).toDouble(), 0.01);
    QCOMPARE(json.value(QStringLiteral("socketSerials")).toArray(), QJsonArray());
    QCOMPARE(config.validate(), ErrorCodeString());
    // A value that is not an object, here an array, gives the defaults.
    QCOMPARE(VorelConfig(QJsonValue(QJsonArray{1})), config);
}

void TestVorelConfig::configGolden()
{
    const QJsonValue json = golden("vorelConfig.json");
    QVERIFY(json.isObject());
    const VorelConfig config(json);
    QCOMPARE(config.synthType, ThreePhaseUnit);
    QCOMPARE(config.mainBoardPN.toString(), QStringLiteral("604-5127-0001-A1B2"));
    QCOMPARE(config.frontEndSNs[1].toString(), QStringLiteral("11111-01-0002"));
    QVERIFY(config.frontEndSNs[2].isBlank());
    QCOMPARE(config.socketSerials, (QStringList{"S1", "S2", "S3"}));
    QCOMPARE(config.masterSocketIndex, 1);
    QCOMPARE(config.insertedBy, QStringLiteral("tech7"));
    QCOMPARE(config.insertedDateTime.timeSpec(), Qt::LocalTime);
    // The time is held as local time, so it is compared in UTC. The expected 18:30:05.250 then
    // holds in whatever time zone the test machine uses.
    QCOMPARE(config.insertedDateTime.toUTC(),
             QDateTime(QDate(2023, 11, 4), QTime(18, 30, 5, 250), Qt::UTC));
    QCOMPARE(config.validate(), ErrorCodeString());
    KELM_COMPARE_JSON(config.toJson(), json);

    const VorelConfig back(config.toJson());
    QCOMPARE(back, config);
    // Needs its own check, since operator== ignores this field and the comparison above would pass
    // with a lost timestamp.
    QCOMPARE(back.insertedDateTime, config.insertedDateTime);
}

void TestVorelConfig::configReading()
{
    QJsonObject json = golden("vorelConfig.json").toObject();

    // Five serial numbers: all six blank. Six with one invalid: that one blank.
    json.insert(QStringLiteral("frontEndSNs"),
                QJsonArray{"11111-01-0001", "11111-01-0002", "11111-01-0003", "11111-01-0004", "11111-01-0005"});
    // The length is right here, so entries are judged one by one. Index 1 is malformed text and
    // index 3 is a number; the checks on 0 and 5 show that good neighbours keep their positions.
    json.insert(QStringLiteral("frontEndPNs"),
                QJsonArray{"604-5000-0001-0000", "bad", "604-5000-0001-0002", 7, "", "604-5000-0001-0005"});
    json.insert(QStringLiteral("mainBoardSN"), 12345);
    // A key that is present with the wrong type resets the version to Version(), while a missing
    // key keeps the default 1.0.0r, checked further down. Numbers differ: the text "500" for
    // maxSynVoltage leaves the default 350.
    json.insert(QStringLiteral("rev"), 1);
    // Fractions are cut off, not rounded: 2.9 becomes 2.
    json.insert(QStringLiteral("masterSocketIndex"), 2.9);
    json.insert(QStringLiteral("synthType"), QStringLiteral("FourPhaseUnit"));
    // An entry that is not text becomes an empty string instead of being dropped, so "C" stays at
    // index 2.
    json.insert(QStringLiteral("socketSerials"), QJsonArray{"A", 5, "C"});
    json.insert(QStringLiteral("maxSynVoltage"), QStringLiteral("500"));
    VorelConfig config(json);
    for (const SerialNumber& sn : config.frontEndSNs)
        QVERIFY(sn.isBlank());
    QCOMPARE(config.frontEndPNs[0].toString(), QStringLiteral("604-5000-0001-0000"));
    QVERIFY(config.frontEndPNs[1].isBlank());
    QVERIFY(config.frontEndPNs[3].isBlank());
    QCOMPARE(config.frontEndPNs[5].toString(), QStringLiteral("604-5000-0001-0005"));
    QVERIFY(config.mainBoardSN.isBlank());
    QCOMPARE(config.rev, Version());
    QCOMPARE(config.masterSocketIndex, 2);
    QCOMPARE(config.synthType, NoSynthesizer);
    QCOMPARE(config.socketSerials, (QStringList{"A", "", "C"}));
    QCOMPARE(config.maxSynVoltage, 350.0);

    // The synth type is read by name only, so the number 2 falls back to NoSynthesizer. In the
    // same way the text "1" is not converted to an index and leaves 0.
    json = QJsonObject{{QStringLiteral("synthType"), 2}, {QStringLiteral("masterSocketIndex"), "1"}};
    config = VorelConfig(json);
    QCOMPARE(config.synthType, NoSynthesizer);
    QCOMPARE(config.masterSocketIndex, 0);
    QCOMPARE(config.rev, Version(1, 0, 0, 'r'));

    // A value outside the enumeration is written as an empty string, so no number leaks into the
    // document.
    config.synthType = static_cast<VR_SYNTH_TYPE>(9);
    QCOMPARE(config.toJson().value(QStringLiteral("synthType")), QJsonValue(QString()));
}

void TestVorelConfig::configValidation_data()
{
    QTest::addColumn<int>("sockets");
    QTest::addColumn<int>("socketless");
    QTest::addColumn<int>("master");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("mainPN");
    QTest::addColumn<QString>("k8800PN");
    QTest::addColumn<double>("nSample");
    QTest::addColumn<double>("stdDev");
    QTest::addColumn<int>("synth");
    QTest::addColumn<QString>("message");

    // One empty string serves three purposes in the rows: no product, a blank part number, and no
    // expected message.
    const QString ok;
    const double nan = std::nan("");
    QTest::newRow("defaults") << 0 << 0 << 0 << ok << ok << ok << 0.3 << 1.1 << 0 << ok;
    // This row breaks several rules at once: 9 VRMs, an nSample of 0 and synth type 7. The
    // expected message therefore also pins that the index is checked first.
    QTest::newRow("negative index without sockets")
        << 0 << 9 << -1 << ok << ok << ok << 0.0 << 1.1 << 7 << "masterSocketIndex cannot be negative";
    // Four sockets are already too many, but index 5 is reported instead, so the bounds check has
    // to stay ahead of the socket count. With no sockets at all, index 0 is accepted, as the
    // defaults row shows.
    QTest::newRow("index out of bounds")
        << 4 << 0 << 5 << ok << ok << ok << 0.3 << 1.1 << 0 << "masterSocketIndex out of bounds";
    // Four sockets and no socketless VRMs make a total of 4, which is within the VRM limit, so
    // only the socket limit can fail here.
    QTest::newRow("four sockets") << 4 << 0 << 0 << ok << ok << ok << 0.3 << 1.1 << 0
                                  << "Cannot have more than 3 sockets";
    // The VRM limit applies to the sum: 3 + 2 = 5 exceeds 4 although three sockets alone are
    // allowed.
    QTest::newRow("3 + 2 VRMs") << 3 << 2 << 0 << ok << ok << ok << 0.3 << 1.1 << 0
                                << "Cannnot have more than 4 VRMs";
    QTest::newRow("0 + 5 VRMs") << 0 << 5 << 0 << ok << ok << ok << 0.3 << 1.1 << 0
                                << "Cannnot have more than 4 VRMs";
    QTest::newRow("synth type") << 1 << 0 << 0 << ok << ok << ok << 0.3 << 1.1 << 4 << "Invalid synth type";
    QTest::newRow("blank main PN, other product")
        << 1 << 0 << 0 << "RMP-6531" << ok << ok << 0.3 << 1.1 << 0 << ok;
    // The main board number is only enforced for products whose text contains RXL-4410. The next
    // rows show that surrounding text still matches and that lower case does not.
    QTest::newRow("blank main PN, RXL-4410")
        << 1 << 0 << 0 << "RXL-4410" << ok << ok << 0.3 << 1.1 << 0 << "Invalid main board PN";
    QTest::newRow("main PN 604-5646") << 1 << 0 << 0 << "x RXL-4410 y" << "604-5646-0001-0000" << ok << 0.3
                                      << 1.1 << 0 << ok;
    QTest::newRow("main PN case") << 1 << 0 << 0 << "rxl-4410" << ok << ok << 0.3 << 1.1 << 0 << ok;
    // The main board number is one that passes for this product, so the check reaches the K8800
    // board. The same 604-5119 number is accepted for another product in the next row, so the
    // allowed set depends on the product.
    QTest::newRow("K8800 RXL wrong") << 1 << 0 << 0 << "RXL-4410" << "604-5113-0001-0000"
                                     << "604-5119-0001-0000" << 0.3 << 1.1 << 0 << "Invalid K8800 board PN";
    QTest::newRow("K8800 other right") << 1 << 0 << 0 << "RMP" << ok << "604-5119-0001-0000" << 0.3 << 1.1
                                       << 0 << ok;
    QTest::newRow("K8800 other wrong") << 1 << 0 << 0 << "RMP" << ok << "604-5647-0001-0000" << 0.3 << 1.1
                                       << 0 << "Invalid K8800 board PN";
    QTest::newRow("nSample 0") << 1 << 0 << 0 << ok << ok << ok << 0.0 << 1.1 << 0
                               << "nSampleLimitMultiplier should be greater than zero.";
    QTest::newRow("stdDev negative") << 1 << 0 << 0 << ok << ok << ok << 0.3 << -0.1 << 0
                                     << "stdDevLimit should be greater than or equal to zero.";
    // Comparisons with NaN are false, so neither limit rejects it. Rewriting a check in negated
    // form, such as !(x > 0), would change the result and fail this row.
    QTest::newRow("NaN limits pass") << 1 << 0 << 0 << ok << ok << ok << nan << nan << 0 << ok;
}

void TestVorelConfig::configValidation()
{
    QFETCH(int, sockets);
    QFETCH(int, socketless);
    QFETCH(int, master);
    QFETCH(QString, product);
    QFETCH(QString, mainPN);
    QFETCH(QString, k8800PN);
    QFETCH(double, nSample);
    QFETCH(double, stdDev);
    QFETCH(int, synth);
    QFETCH(QString, message);

    VorelConfig config;
    for (int i = 0; i < sockets; ++i)
        config.socketSerials.append(QStringLiteral("S%1").arg(i));
    config.numSocketlessVRMs = socketless;
    config.masterSocketIndex = master;
    config.sysProduct = product;
    config.mainBoardPN = PartNumber::fromString(mainPN);
    config.k8800BoardPN = PartNumber::fromString(k8800PN);
    config.nSampleLimitMultiplier = nSample;
    config.stdDevLimit = stdDev;
    // The cast lets the rows supply numbers that name no enumerator, such as 4 and 7.
    config.synthType = static_cast<VR_SYNTH_TYPE>(synth);
    const VorelConfig before = config;
    const ErrorCodeString result = config.validate();
    // All failures of this document carry code 4 and differ only by message, which is compared
    // exactly. An empty message stands for the default, error-free result.
    QCOMPARE(result, message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
    QCOMPARE(config.insertedBy, before.insertedBy);
}

void TestVorelConfig::configEquality()
{
    const VorelConfig base(golden("vorelConfig.json"));
    VorelConfig other = base;
    // Who inserted the record and when do not count towards equality, so two configurations with
    // the same settings compare equal.
    other.insertedBy = QStringLiteral("someone else");
    other.insertedDateTime = QDateTime::currentDateTime();
    QCOMPARE(other, base);
    other.socketSerials.append(QStringLiteral("S4"));
    QVERIFY(other != base);
    other = base;
    other.frontEndPNs[3] = PartNumber();
    QVERIFY(other != base);
    other = base;
    other.stdDevLimit = std::nan("");
    // NaN is unequal to itself, so a configuration holding one does not even equal itself. The
    // test negates == instead of using != so that operator== itself is exercised.
    QVERIFY(!(other == other));
}

void TestVorelConfig::fixedConfigDefaults()
{
    const QJsonObject json = VorelFixedConfig().toJson();
    QCOMPARE(json.size(), 31);
    QCOMPARE(json.value(QStringLiteral("thermalCutoff")), QJsonValue(70));
    QCOMPARE(json.value(QStringLiteral("thermalRestore")), QJsonValue(50));
    // Unset versions are written as 0.0.0A, the text of Version(), unlike the 1.0.0r default of
    // rev in the other two documents.
    for (const char* key : {"mainBoardSoftwareRev", "mainBoardFpgaRev", "k8800BoardSoftwareRev",
                            "k8800BoardFpgaRev", "dbSchemaRev"})
        QCOMPARE(json.value(QLatin1String(key)), QJsonValue(QStringLiteral("0.0.0A")));
    for (const char* key : {"vrmMcDeviceInfos", "applicableMeterForms", "applicableDisconnectForms",
                            "applicablePlcForms"})
        QCOMPARE(json.value(QLatin1String(key)), QJsonValue(QJsonArray()));
    // A default device is written out as a full object, not as null or a missing key.
    KELM_COMPARE_JSON(json.value(QStringLiteral("xfrmMcDeviceInfo")), SerialMcDeviceInfo().toJson());
    QCOMPARE(json.value(QStringLiteral("deviceCalDate")), QJsonValue(QString()));
    QVERIFY(!json.contains(QStringLiteral("rev")));
}

void TestVorelConfig::fixedConfigGolden()
{
    const QJsonValue json = golden("vorelFixedConfig.json");
    QVERIFY(json.isObject());
    const VorelFixedConfig fixed(json);
    QCOMPARE(fixed.mainBoardSoftwareRev, Version(3, 2, 1, 'r'));
    QCOMPARE(fixed.k8800BoardSoftwareRev, Version(3, 2, 0, 'b'));
    QCOMPARE(fixed.vrmMcDeviceInfos.size(), 2);
    QCOMPARE(fixed.vrmMcDeviceInfos[1].serialNumber.toString(), QStringLiteral("22222-03-0002"));
    QCOMPARE(int(fixed.xfrmMcDeviceInfo.addr), 9);
    QCOMPARE(fixed.applicableMeterForms, (QVector<quint8>{1, 2, 9, 12, 45}));
    QCOMPARE(int(fixed.auxSource), 2);
    QCOMPARE(fixed.deviceCalDate.toUTC(), QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC));
    QCOMPARE(fixed.dbSchemaRev, Version(2, 1, 0, 'r'));
    KELM_COMPARE_JSON(fixed.toJson(), json);
    QCOMPARE(VorelFixedConfig(fixed.toJson()), fixed);

    VorelFixedConfig other = fixed;
    other.buildTime = QStringLiteral("07:08:10");
    QVERIFY(other != fixed);
    other = fixed;
    // A single millisecond is enough to differ: the calibration date takes part in equality,
    // unlike the insertion time of the other documents.
    other.deviceCalDate = other.deviceCalDate.addMSecs(1);
    QVERIFY(other != fixed);
}

void TestVorelConfig::fixedConfigReading()
{
    // Each key holds a value of the wrong type, form or range, apart from mainBoardFpgaRev. That
    // one differs from mainBoardSoftwareRev only by its trailing letter, without which the text is
    // not read as a version.
    const VorelFixedConfig fixed(QJsonObject{
        {QStringLiteral("thermalCutoff"), QStringLiteral("80")},
        {QStringLiteral("mainBoardSoftwareRev"), QStringLiteral("2.1.3")},
        {QStringLiteral("mainBoardFpgaRev"), QStringLiteral("2.1.3r")},
        {QStringLiteral("applicableMeterForms"), QJsonArray{5, 300}},
        {QStringLiteral("auxSource"), 2.7},
        {QStringLiteral("xfrmMcDeviceInfo"), 4},
        {QStringLiteral("vrmMcDeviceInfos"), QJsonObject()}});
    QCOMPARE(fixed.thermalCutoff, 70.0);
    QCOMPARE(fixed.mainBoardSoftwareRev, Version());
    QCOMPARE(fixed.mainBoardFpgaRev, Version(2, 1, 3, 'r'));
    // Entries are narrowed to eight bits, so 300 wraps to 300 - 256 = 44 instead of being dropped.
    QCOMPARE(fixed.applicableMeterForms, (QVector<quint8>{5, 44}));
    // A fraction is refused here and gives 0, whereas masterSocketIndex truncates. The whole
    // number 2 below is accepted, which shows that the 0 comes from the fraction.
    QCOMPARE(int(fixed.auxSource), 0);
    QCOMPARE(fixed.xfrmMcDeviceInfo, SerialMcDeviceInfo());
    QVERIFY(fixed.vrmMcDeviceInfos.isEmpty());

    QCOMPARE(int(VorelFixedConfig(QJsonObject{{QStringLiteral("auxSource"), 2}}).auxSource), 2);
    QCOMPARE(int(VorelFixedConfig(QJsonObject{{QStringLiteral("auxSource"), "2"}}).auxSource), 0);
    // A version of a present key with the wrong type resets to 0.0.0A.
    QCOMPARE(VorelFixedConfig(QJsonObject{{QStringLiteral("dbSchemaRev"), 2}}).dbSchemaRev, Version());
}

void TestVorelConfig::preferencesDefaults()
{
    const VorelPreferences prefs;
    const QJsonObject json = prefs.toJson();
    QCOMPARE(json.size(), 18);
    QCOMPARE(json.value(QStringLiteral("rev")), QJsonValue(QStringLiteral("1.0.0r")));
    QCOMPARE(json.value(QStringLiteral("userName")), QJsonValue(QStringLiteral("ORVANE")));
    QCOMPARE(json.value(QStringLiteral("sysName")), QJsonValue(QStringLiteral("Vorel")));
    QCOMPARE(json.value(QStringLiteral("calDueNotifyDays")), QJsonValue(30));
    QCOMPARE(json.value(QStringLiteral("language")), QJsonValue(QStringLiteral("English")));
    QCOMPARE(json.value(QStringLiteral("enableHttpServer")), QJsonValue(false));
    for (const char* key : {"beeperSound", "titleFlashing", "useFahrenheit", "useRegistration",
                            "captureTestNotes"})
        QCOMPARE(json.value(QLatin1String(key)), QJsonValue(true));
    // The four labels must differ from one another, or the defaults would fail their own
    // uniqueness check in validate().
    QCOMPARE(prefs.nomMeterSN, QStringLiteral("Meter SN"));
    QCOMPARE(prefs.nomUtilitySerial, QStringLiteral("Utility Serial"));
    QCOMPARE(prefs.nomCommSerial, QStringLiteral("Comm Serial"));
    QCOMPARE(prefs.nomLocCode, QStringLiteral("Loc. Code"));
    QCOMPARE(prefs.validate(), ErrorCodeString());
}

void TestVorelConfig::preferencesGolden()
{
    const QJsonValue json = golden("vorelPreferences.json");
    QVERIFY(json.isObject());
    const VorelPreferences prefs(json);
    QCOMPARE(prefs.userName, QStringLiteral("Shop 12"));
    QCOMPARE(prefs.calDueNotifyDays, 14);
    QCOMPARE(prefs.nomLocCode, QStringLiteral("Premise"));
    QVERIFY(prefs.enableHttpServer);
    QVERIFY(!prefs.beeperSound);
    QCOMPARE(prefs.validate(), ErrorCodeString());
    KELM_COMPARE_JSON(prefs.toJson(), json);
    QCOMPARE(VorelPreferences(prefs.toJson()), prefs);

    VorelPreferences other = prefs;
    // Clears the insertion fields to show that equality ignores them; the HTTP server flag below
    // does count.
    other.insertedDateTime = QDateTime();
    other.insertedBy.clear();
    QCOMPARE(other, prefs);
    other.enableHttpServer = false;
    QVERIFY(other != prefs);
}

void TestVorelConfig::preferencesValidation_data()
{
    QTest::addColumn<QString>("rev");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("nomLocCode");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // The space in "ab 1" is accepted, while the underscore further down is not.
    QTest::newRow("ok") << "1.0.0r" << "ab 1" << "Loc. Code" << 0 << "";
    QTest::newRow("rev 1.0.1r") << "1.0.1r" << "ab 1" << "Loc. Code" << 4 << "Rev is invalid";
    // An empty name breaks the length rule too, but the character message is expected, so that
    // check has to run first. The name "a" passes it and then fails on length.
    QTest::newRow("empty name") << "1.0.0r" << "" << "Loc. Code" << 4
                                << "Username can only contain letters and numbers";
    QTest::newRow("underscore") << "1.0.0r" << "ab_1" << "Loc. Code" << 4
                                << "Username can only contain letters and numbers";
    QTest::newRow("one letter") << "1.0.0r" << "a" << "Loc. Code" << 4 << "Username should be at least 2 chars";
    QTest::newRow("case differs") << "1.0.0r" << "ab" << "meter sn" << 0 << "";
    // The location label repeats the default of nomMeterSN. The comparison is case sensitive, so
    // "meter sn" in the row above is still unique. This failure has its own code, 10004, where the
    // others use 4.
    QTest::newRow("same text") << "1.0.0r" << "ab" << "Meter SN" << 10004 << "Nomenclature values are not unique";
}

void TestVorelConfig::preferencesValidation()
{
    QFETCH(QString, rev);
    QFETCH(QString, userName);
    QFETCH(QString, nomLocCode);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Only three keys are given and the rest take their defaults, which is what the duplicate
    // label row relies on.
    const VorelPreferences prefs(QJsonObject{{QStringLiteral("rev"), rev},
                                             {QStringLiteral("userName"), userName},
                                             {QStringLiteral("nomLocCode"), nomLocCode}});
    QCOMPARE(prefs.validate(), ErrorCodeString(code, message));
}

void TestVorelConfig::preferencesReading()
{
    // Truncates 7.9 to 7, while text is not converted and leaves the default of 30.
    QCOMPARE(VorelPreferences(QJsonObject{{QStringLiteral("calDueNotifyDays"), 7.9}}).calDueNotifyDays, 7);
    QCOMPARE(VorelPreferences(QJsonObject{{QStringLiteral("calDueNotifyDays"), "7"}}).calDueNotifyDays, 30);
    QCOMPARE(VorelPreferences(QJsonObject()).rev, Version(1, 0, 0, 'r'));
    // As in the configuration, a present key of the wrong type gives Version(), not the 1.0.0r
    // used when the key is missing.
    QCOMPARE(VorelPreferences(QJsonObject{{QStringLiteral("rev"), true}}).rev, Version());
    QCOMPARE(VorelPreferences(QJsonObject{{QStringLiteral("userName"), 5}}).userName, QStringLiteral("ORVANE"));

    VorelPreferences::registerMetaType();
    // Looking the type up by name gives UnknownType until it has been registered, so the call
    // above has to come first.
    QVERIFY(QMetaType::type("VorelPreferences") != QMetaType::UnknownType);
}

// The Q_OBJECT class is defined in a .cpp file, so its generated meta-object code is included
// below, after the class definition it needs.
KELM_TEST_GUILESS_MAIN(TestVorelConfig)
#include "tst_vorelconfig.moc"
