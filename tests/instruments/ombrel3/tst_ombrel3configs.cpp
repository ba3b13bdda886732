/*
 * Checks how Ombrel3Config, Ombrel3FixedConfig and Ombrel3Preferences are read from JSON, written
 * back and, for the first and last, validated. The golden tests read a stored document, spot-check
 * typed fields and require toJson() to give the same object back. The other tests feed missing,
 * mistyped or unknown entries and pin the value each one falls back to. Reading does not reject
 * such input; validate() reports a problem afterwards, and an empty ErrorCodeString means there is
 * none. Each test builds its own objects, so no state passes from one to the next.
 */
#include "instruments/ombrel3/Ombrel3Config_1_0_0.h"
#include "instruments/ombrel3/Ombrel3FixedConfig.h"
#include "instruments/ombrel3/Ombrel3Preferences_1_0_0.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

// QtTest calls the private slots by itself, and a slot ending in _data supplies the rows for the
// slot of the same name without the suffix. A new test only has to be declared here and defined.
// Because the Q_OBJECT class lives in a .cpp file, the .moc include at the end is required.
class TestOmbrel3Configs : public QObject
{
    Q_OBJECT

private slots:
    void configGolden();
    void configDefaults_data();
    void configDefaults();
    void configLenientKeys();
    void configEqualityIgnoresInsertion();
    void fixedConfigGolden();
    void fixedConfigLenientKeys();
    void preferencesGolden();
    void preferencesDefaults();
    void preferencesEnumerations_data();
    void preferencesEnumerations();
    void preferencesValidation_data();
    void preferencesValidation();
    void preferencesOutOfRangeEnums();
};

void TestOmbrel3Configs::configGolden()
{
    const QJsonObject golden = GOLDEN_JSON("config.json");
    const Ombrel3Config config(golden);
    QCOMPARE(config.rev, Version(1, 0, 0, 'r'));
    QCOMPARE(config.mainBoardPN.toString(), QStringLiteral("300-1200-0042-A7B3"));
    QCOMPARE(config.mainBoardSN.toString(), QStringLiteral("10234-05-0117"));
    QCOMPARE(config.refXfrmSerial, QStringLiteral("RX 5 / 99"));
    QCOMPARE(config.maxRefRms, 24.5);
    QCOMPARE(config.rcfMinimumThreshold, 0.8);
    // QDateTime equality compares instants, so it holds whatever zone the field is in. That the
    // reader hands out local time therefore needs its own check.
    QCOMPARE(config.insertedDateTime,
             QDateTime(QDate(2023, 3, 14), QTime(15, 9, 26, 535), Qt::UTC));
    QCOMPARE(config.insertedDateTime.timeSpec(), Qt::LocalTime);
    // Comparing whole objects catches a key that is dropped, added or written as another type,
    // which the field checks above cannot.
    QCOMPARE(config.toJson(), golden);
    QCOMPARE(config.validate(), ErrorCodeString());
}

void TestOmbrel3Configs::configDefaults_data()
{
    QTest::addColumn<QJsonValue>("value");
    // None of these rows carries a readable key, so all four values must give the same default
    // configuration.
    QTest::newRow("empty object") << QJsonValue(QJsonObject());
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2});
    QTest::newRow("text") << QJsonValue(QStringLiteral("configuration"));
    QTest::newRow("null") << QJsonValue();
}

void TestOmbrel3Configs::configDefaults()
{
    QFETCH(QJsonValue, value);
    const Ombrel3Config config(value);
    // An absent rev becomes 1.0.0r, which validate() accepts, so a configuration built from
    // nothing is valid. A rev that is present but unreadable gives Version() instead, as
    // configLenientKeys shows.
    const QJsonObject expected{{"rev", "1.0.0r"},
                               {"mainBoardPN", ""},
                               {"mainBoardSN", ""},
                               {"systemModel", ""},
                               {"systemSerial", ""},
                               {"refXfrmModel", ""},
                               {"refXfrmSerial", ""},
                               {"hwRev", ""},
                               {"SOM", ""},
                               {"maxRefRms", 23.0},
                               {"maxErrRms", 0.75},
                               {"hamMinRef", 0.04},
                               {"zeroPointRms", 0.001},
                               {"fullScaleRms", 5.0},
                               {"rcfSaturationThreshold", 1.05},
                               {"rcfMinimumThreshold", 0.85},
                               {"insertedBy", ""},
                               {"insertedDateTime", ""}};
    QCOMPARE(config.toJson(), expected);
    QCOMPARE(config.validate(), ErrorCodeString());
}

void TestOmbrel3Configs::configLenientKeys()
{
    QJsonObject object = GOLDEN_JSON("config.json");
    // The entries are wrong in different ways: numbers where text belongs, text where a number
    // belongs, and a serial that does not parse. Only maxErrRms is a proper change, and the whole
    // number 30 must arrive as 30.0.
    object["rev"] = 100;
    object["mainBoardSN"] = "1234";
    object["maxRefRms"] = "23";
    object["systemModel"] = 5;
    object["maxErrRms"] = 30;
    const Ombrel3Config config(object);
    QCOMPARE(config.rev, Version());
    QCOMPARE(config.validate(), ErrorCodeString(4, QStringLiteral("Rev is invalid")));
    // A serial that does not parse is dropped, not kept as text: the field is blank and is written
    // as an empty string, so "1234" does not survive a round trip.
    QVERIFY(config.mainBoardSN.isBlank());
    QCOMPARE(config.toJson().value("mainBoardSN"), QJsonValue(""));
    QCOMPARE(config.maxRefRms, 23.0);
    QCOMPARE(config.maxErrRms, 30.0);
    QCOMPARE(config.systemModel, QString());

    // A well-formed revision is kept and written even when it is not accepted. The stored value
    // differs from the unreadable case, yet validate() gives the same error for both.
    object["rev"] = "2.0.0r";
    const Ombrel3Config later(object);
    QCOMPARE(later.rev, Version(2, 0, 0, 'r'));
    QCOMPARE(later.toJson().value("rev"), QJsonValue("2.0.0r"));
    QCOMPARE(later.validate(), ErrorCodeString(4, QStringLiteral("Rev is invalid")));
}

void TestOmbrel3Configs::configEqualityIgnoresInsertion()
{
    const QJsonObject golden = GOLDEN_JSON("config.json");
    Ombrel3Config a(golden);
    Ombrel3Config b(golden);
    // insertedBy and insertedDateTime stay out of operator==, so two configurations that differ
    // only there count as equal.
    b.insertedBy = QStringLiteral("someone else");
    b.insertedDateTime = QDateTime();
    QVERIFY(a == b);
    b.rcfMinimumThreshold = 0.81;
    QVERIFY(a != b);
    // The copy undoes the threshold change, which leaves the rev suffix, r against s, as the only
    // difference.
    b = a;
    b.rev = Version(1, 0, 0, 's');
    QVERIFY(a != b);
}

void TestOmbrel3Configs::fixedConfigGolden()
{
    const QJsonObject golden = GOLDEN_JSON("fixedConfig.json");
    const Ombrel3FixedConfig fixed(golden);
    QCOMPARE(fixed.softwareRev, Version(1, 4, 2, 'r'));
    QCOMPARE(fixed.dbSchemaRev, Version(1, 0, 3, 'r'));
    QCOMPARE(fixed.technician, QStringLiteral("J. Arden"));
    QCOMPARE(fixed.loadCtrlDevInfo.addr, quint8(24));
    QCOMPARE(fixed.tvb47DevInfo.bootLoaderVersion, Version(0, 9, 0, 'b'));
    QCOMPARE(fixed.thermalCutoff, 72.5);
    QCOMPARE(fixed.deviceCalDate, QDateTime(QDate(2022, 11, 30), QTime(8, 0), Qt::UTC));
    QCOMPARE(fixed.toJson(), golden);
    QCOMPARE(Ombrel3FixedConfig(fixed.toJsonValue()), fixed);
}

void TestOmbrel3Configs::fixedConfigLenientKeys()
{
    // The braces matter: with parentheses the line would be parsed as the declaration of a
    // function named defaults.
    const Ombrel3FixedConfig defaults{QJsonValue(QJsonObject())};
    QCOMPARE(defaults, Ombrel3FixedConfig());
    QCOMPARE(defaults.thermalCutoff, 70.0);
    QCOMPARE(defaults.thermalRestore, 50.0);
    QCOMPARE(defaults.toJson().value("deviceCalDate"), QJsonValue(""));
    QCOMPARE(defaults.toJson().value("softwareRev"), QJsonValue("0.0.0A"));
    QCOMPARE(Ombrel3FixedConfig(QJsonValue(7)), Ombrel3FixedConfig());

    QJsonObject object = GOLDEN_JSON("fixedConfig.json");
    // A two-part revision is unreadable and gives Version(). Text in a numeric field is not
    // converted: thermalCutoff gets its default of 70.0, neither the 90 in the text nor the golden
    // 72.5.
    object["softwareRev"] = "1.4";
    object["thermalCutoff"] = "90";
    // A device entry of the wrong type and a removed one must end up the same, as a default
    // SerialMcDeviceInfo. The check of activeBurdenDevInfo shows that a neighbouring entry is
    // still read.
    object["loadCtrlDevInfo"] = 3;
    object.remove("activeCompDevInfo");
    const Ombrel3FixedConfig fixed(object);
    QCOMPARE(fixed.softwareRev, Version());
    QCOMPARE(fixed.thermalCutoff, 70.0);
    QCOMPARE(fixed.loadCtrlDevInfo, SerialMcDeviceInfo());
    QCOMPARE(fixed.activeCompDevInfo, SerialMcDeviceInfo());
    QCOMPARE(fixed.activeBurdenDevInfo.addr, quint8(22));
}

void TestOmbrel3Configs::preferencesGolden()
{
    const QJsonObject golden = GOLDEN_JSON("preferences.json");
    const Ombrel3Preferences prefs(golden);
    QCOMPARE(prefs.avrType, Ombrel3Preferences::percentRatio);
    QCOMPARE(prefs.rType, Ombrel3Preferences::percentError);
    QCOMPARE(prefs.mType, Ombrel3Preferences::minutes);
    QCOMPARE(int(prefs.mType), 2);
    QCOMPARE(prefs.beeperSound, false);
    QCOMPARE(prefs.calDueNotifyDays, 45);
    QCOMPARE(prefs.measureTime, 8);
    QCOMPARE(prefs.bypassCtCheck, true);
    QCOMPARE(prefs.toJson(), golden);
    QCOMPARE(prefs.validate(), ErrorCodeString());

    Ombrel3Preferences other(golden);
    other.insertedBy.clear();
    other.insertedDateTime = QDateTime::currentDateTime();
    QVERIFY(prefs == other);
    other.showTcf = !other.showTcf;
    QVERIFY(prefs != other);
}

void TestOmbrel3Configs::preferencesDefaults()
{
    // An array and a number are treated like an empty object. Comparing with a default-constructed
    // object is not enough, since both could change together; the written values below pin the
    // defaults themselves.
    for (const QJsonValue& value : {QJsonValue(QJsonObject()), QJsonValue(QJsonArray()), QJsonValue(1)}) {
        const Ombrel3Preferences prefs(value);
        QCOMPARE(prefs, Ombrel3Preferences());
        QCOMPARE(prefs.validate(), ErrorCodeString());
        const QJsonObject json = prefs.toJson();
        // The count also covers the keys that are not checked by name below, so adding a
        // preference means raising it.
        QCOMPARE(json.size(), 21);
        QCOMPARE(json.value("rev"), QJsonValue("1.0.0r"));
        QCOMPARE(json.value("avrType"), QJsonValue("absoluteValue"));
        QCOMPARE(json.value("rType"), QJsonValue("rcf"));
        QCOMPARE(json.value("mType"), QJsonValue("degrees"));
        QCOMPARE(json.value("userName"), QJsonValue("ORVANE"));
        QCOMPARE(json.value("sysName"), QJsonValue("OMBREL3"));
        QCOMPARE(json.value("calDueNotifyDays"), QJsonValue(30));
        QCOMPARE(json.value("measureTime"), QJsonValue(5));
        QCOMPARE(json.value("enableHttpServer"), QJsonValue(true));
        QCOMPARE(json.value("insertedDateTime"), QJsonValue(""));
    }
}

void TestOmbrel3Configs::preferencesEnumerations_data()
{
    QTest::addColumn<QJsonValue>("mType");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("written");
    QTest::newRow("minutes") << QJsonValue("minutes") << 2 << "minutes";
    QTest::newRow("milliRads") << QJsonValue("milliRads") << 1 << "milliRads";
    // Names must match in exact case. Text that is no known name resets the target to degrees (0),
    // while a value that is not text leaves the target as it was.
    QTest::newRow("case differs") << QJsonValue("Minutes") << 0 << "degrees";
    QTest::newRow("unknown name") << QJsonValue("gradians") << 0 << "degrees";
    QTest::newRow("number ignored") << QJsonValue(2) << 1 << "milliRads";
}

void TestOmbrel3Configs::preferencesEnumerations()
{
    QFETCH(QJsonValue, mType);
    QFETCH(int, read);
    QFETCH(QString, written);
    Ombrel3Preferences prefs;
    // Starting from milliRads (1) tells the two fallbacks apart: "gradians" turns 1 into 0, while
    // the number 2 leaves 1. Starting from degrees, both would read 0.
    prefs.mType = Ombrel3Preferences::milliRads;
    Ombrel3Preferences::mTypeFromJson(mType, prefs.mType);
    QCOMPARE(int(prefs.mType), read);
    QCOMPARE(prefs.toJson().value("mType"), QJsonValue(written));

    // Through the document: a number leaves the default.
    const Ombrel3Preferences fromDoc(QJsonObject{{"avrType", 1}, {"mType", mType}});
    QCOMPARE(fromDoc.avrType, Ombrel3Preferences::absoluteValue);
    // The untouched target is now the constructor's default, so the number 2 ends as degrees here
    // and not as milliRads.
    if (!mType.isString())
        QCOMPARE(fromDoc.mType, Ombrel3Preferences::degrees);
}

void TestOmbrel3Configs::preferencesValidation_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("message");
    QTest::newRow("defaults") << QJsonObject() << QString();
    QTest::newRow("rev 1.0.1r") << QJsonObject{{"rev", "1.0.1r"}} << "Rev is invalid";
    QTest::newRow("rev not a text") << QJsonObject{{"rev", true}} << "Rev is invalid";
    // An empty name fails the character check rather than the length check. The length message
    // needs a valid character, as in the row with the single letter A.
    QTest::newRow("empty user name") << QJsonObject{{"userName", ""}}
                                     << "Username can only contain letters and numbers";
    QTest::newRow("underscore") << QJsonObject{{"userName", "ab_c"}}
                                << "Username can only contain letters and numbers";
    QTest::newRow("one letter") << QJsonObject{{"userName", "A"}}
                                << "Username should be at least 2 chars";
    QTest::newRow("two letters") << QJsonObject{{"userName", "Al"}} << QString();
    // The state is judged together with the country: ON fails with the default country and passes
    // once defaultCountry is Canada.
    QTest::newRow("state of another country")
        << QJsonObject{{"defaultState", "ON"}} << "Country and|or state is not valid";
    QTest::newRow("province") << QJsonObject{{"defaultCountry", "Canada"}, {"defaultState", "ON"}}
                              << QString();
    // The limits are tested from both sides: 0 and 11 fail, 1 and 10 pass.
    QTest::newRow("measureTime 0") << QJsonObject{{"measureTime", 0}}
                                   << "measureTime should be between 1 and 10 (inclusive)";
    QTest::newRow("measureTime 11") << QJsonObject{{"measureTime", 11}}
                                    << "measureTime should be between 1 and 10 (inclusive)";
    QTest::newRow("measureTime 1") << QJsonObject{{"measureTime", 1}} << QString();
    QTest::newRow("measureTime 10") << QJsonObject{{"measureTime", 10}} << QString();
    // The last two rows each break two rules to pin the order of the checks: revision, then user
    // name, then state. validate() reports a single error, so moving a check changes which message
    // comes out.
    QTest::newRow("rev before user name")
        << QJsonObject{{"rev", "2.0.0r"}, {"userName", ""}} << "Rev is invalid";
    QTest::newRow("user name before state")
        << QJsonObject{{"userName", "A"}, {"defaultState", "XX"}}
        << "Username should be at least 2 chars";
}

void TestOmbrel3Configs::preferencesValidation()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QString, message);
    const Ombrel3Preferences prefs(changes);
    const ErrorCodeString expected = message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message);
    QCOMPARE(prefs.validate(), expected);
}

void TestOmbrel3Configs::preferencesOutOfRangeEnums()
{
    Ombrel3Preferences prefs;
    // The cast builds a value that reading cannot produce, because unknown names become degrees.
    // Writing it does not fail either but falls back to the name degrees.
    prefs.mType = static_cast<Ombrel3Preferences::MType>(3);
    QCOMPARE(prefs.validate(), ErrorCodeString(4, QStringLiteral("mType is invalid")));
    QCOMPARE(prefs.toJson().value("mType"), QJsonValue("degrees"));
    // The earlier bad values stay in place: mType is still 3 when rType is reported, and both are
    // still bad when avrType is. That fixes the order of the checks as avrType, rType, mType.
    prefs.rType = static_cast<Ombrel3Preferences::RType>(-1);
    QCOMPARE(prefs.validate(), ErrorCodeString(4, QStringLiteral("rType is invalid")));
    QCOMPARE(prefs.toJson().value("rType"), QJsonValue("rcf"));
    prefs.avrType = static_cast<Ombrel3Preferences::AvrType>(2);
    QCOMPARE(prefs.validate(), ErrorCodeString(4, QStringLiteral("avrType is invalid")));
}

KELM_TEST_GUILESS_MAIN(TestOmbrel3Configs)
#include "tst_ombrel3configs.moc"
