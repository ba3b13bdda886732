/*
 * Checks how Q9Config and Q9FixedConfig read JSON, write it back, compare and validate. The golden
 * documents are parsed, checked field by field and compared with what toJson() writes, so reading
 * and writing are tested against the same source. The other tests start from a golden or default
 * document, change a few keys through with(), and look at what the reader makes of missing,
 * mistyped or malformed values. No slot keeps state for another, so each can run alone.
 */
#include "instruments/quibex/Q9Config_1_0_0.h"
#include "instruments/quibex/Q9FixedConfig.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Gives an empty object both when the file cannot be opened and when its text is not a JSON
// object. An empty object reads as a valid document full of defaults, so the golden tests check
// isEmpty() before they trust the result.
QJsonObject golden(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(QLatin1String(name))));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Works on its own copy of the object, so the caller's document is unchanged. A key that exists is
// replaced whole: nested objects are not merged, and keys that are new are added.
QJsonObject with(QJsonObject object, const QJsonObject& changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot whose name ends in _data fills
// the table for the slot of the same name without the ending, which then runs once per row, so the
// two names must change together.
class TestQ9Config : public QObject
{
    Q_OBJECT

private slots:
    void configGolden();
    void configDefaults();
    void notAnObject_data();
    void notAnObject();
    void configLenientReading();
    void boardArrays_data();
    void boardArrays();
    void validate_data();
    void validate();
    void equality();
    void fixedConfigGolden();
    void fixedConfigLenient();
};

void TestQ9Config::configGolden()
{
    const QJsonObject object = golden("configuration.json");
    // Without this check a file that was not found would show up as a wrong maxSynCurrent (the
    // default 50 instead of 40), because rev has the same value in the defaults and would pass.
    QVERIFY(!object.isEmpty());
    const Q9Config config(object);
    QCOMPARE(config.rev, Version(1, 0, 0, 'r'));
    QCOMPARE(config.maxSynCurrent, 40.0);
    QCOMPARE(config.minSynCurrent, 0.05);
    QCOMPARE(config.defaultFrequency, 50.0);
    QCOMPARE(config.feedbackPhaseCorrection, 0.01);
    QCOMPARE(config.jawBoardSN.toString(), QStringLiteral("20001-10-0001"));
    // The last group of each serial and part number follows its array position, so index 2 must
    // give 0003 and index 0 must give 0001. A reader that mixed up the order would fail here.
    QCOMPARE(config.iMetBoardSN[2].toString(), QStringLiteral("20002-11-0003"));
    QCOMPARE(config.vMetBoardSN[0].toString(), QStringLiteral("20003-12-0001"));
    QCOMPARE(config.powerSupplyBoardSN.toString(), QStringLiteral("20008-17-0001"));
    QCOMPARE(config.iMetBoardPN[1].toString(), QStringLiteral("200-1001-0002-IM02"));
    QCOMPARE(config.vMetBoardPN[2].toString(), QStringLiteral("200-1002-0003-VM03"));
    QCOMPARE(config.digitalBoardPN.toString(), QStringLiteral("200-1006-0001-DG00"));
    QCOMPARE(config.hardwareRev, QStringLiteral("B2"));
    QCOMPARE(config.mecDrawingRev, QStringLiteral("D"));
    QCOMPARE(config.SOM, QStringLiteral("am62-som"));
    QCOMPARE(config.insertedDateTime, QDateTime(QDate(2023, 11, 5), QTime(6, 30, 0, 500), Qt::UTC));
    // Compares whole objects, so a key that toJson() drops, adds or formats differently fails even
    // if no line above looks at it.
    QCOMPARE(config.toJson(), object);
    // Equality leaves out insertedBy and insertedDateTime, so this line says nothing about them;
    // the object comparison before it does.
    QCOMPARE(Q9Config(config.toJsonValue()), config);
}

void TestQ9Config::configDefaults()
{
    // The braces matter: with parentheses this line would declare a function instead of building a
    // config.
    const Q9Config config{QJsonValue(QJsonObject())};
    QCOMPARE(config, Q9Config());
    const QJsonObject json = config.toJson();
    // The key count catches a field that is added to or lost from toJson(). Change it together
    // with the set of written keys.
    QCOMPARE(json.size(), 29);
    QCOMPARE(json.value("rev").toString(), QStringLiteral("1.0.0r"));
    QCOMPARE(json.value("maxSynCurrent").toDouble(), 50.0);
    // Blank board numbers are written as empty strings, not left out, so the array keeps its three
    // positions.
    QCOMPARE(json.value("iMetBoardSN").toArray(), (QJsonArray{"", "", ""}));
    QCOMPARE(json.value("vMetBoardPN").toArray(), (QJsonArray{"", "", ""}));
    QCOMPARE(json.value("insertedDateTime").toString(), QString());
    QVERIFY(config.validate().isOk());

    const Q9FixedConfig fixed{QJsonValue(QJsonObject())};
    QCOMPARE(fixed, Q9FixedConfig());
    // These revisions start as a default Version, which prints as 0.0.0A, while the rev of
    // Q9Config starts at 1.0.0r.
    QCOMPARE(fixed.toJson().value("softwareRev").toString(), QStringLiteral("0.0.0A"));
    QCOMPARE(fixed.toJson().value("dbSchemaRev").toString(), QStringLiteral("0.0.0A"));
    QCOMPARE(fixed.toJson().size(), 16);
}

void TestQ9Config::notAnObject_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("array") << QJsonValue(QJsonArray{"1.0.0r"});
    QTest::newRow("string") << QJsonValue(QStringLiteral("x"));
    QTest::newRow("number") << QJsonValue(3);
}

// A value that is not an object is treated like a document with no keys: construction succeeds and
// leaves the defaults.
void TestQ9Config::notAnObject()
{
    QFETCH(QJsonValue, value);
    QCOMPARE(Q9Config(value), Q9Config());
    QCOMPARE(Q9FixedConfig(value), Q9FixedConfig());
}

void TestQ9Config::configLenientReading()
{
    const Q9Config noLetter(QJsonObject{{"rev", "1.0.0"}});
    // A rev that is present but lacks its letter becomes Version(), not the 1.0.0r that an absent
    // key would leave. The bad text is not kept either: it is written back as 0.0.0A.
    QCOMPARE(noLetter.rev, Version());
    QCOMPARE(noLetter.toJson().value("rev").toString(), QStringLiteral("0.0.0A"));
    // Numbers held in strings are not converted, so "60" leaves the default of 50.
    QCOMPARE(Q9Config(QJsonObject{{"maxSynCurrent", "60"}}).maxSynCurrent, 50.0);
    // One serial has the wrong type and the other has four digits in its first group instead of
    // five. Both end up blank rather than partly filled.
    const Q9Config serials(QJsonObject{{"jawBoardSN", 20001}, {"metBoardSN", "2000-10-0001"}});
    QVERIFY(serials.jawBoardSN.isBlank());
    QVERIFY(serials.metBoardSN.isBlank());
    QCOMPARE(serials.toJson().value("jawBoardSN").toString(), QString());
    QCOMPARE(Q9Config(QJsonObject{{"SOM", 5}}).SOM, QString());
}

void TestQ9Config::boardArrays_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("expected");
    const QString a = QStringLiteral("11111-22-3333");
    const QString b = QStringLiteral("44444-55-6666");
    const QString c = QStringLiteral("77777-88-9999");
    QTest::newRow("three") << QJsonValue(QJsonArray{a, b, c}) << QStringList{a, b, c};
    // Too few or too many entries blank all three positions, even though each entry is well
    // formed. With the right length, as in the "one bad" row, only the faulty entry is blanked and
    // its neighbours stay in place.
    QTest::newRow("two") << QJsonValue(QJsonArray{a, b}) << QStringList{"", "", ""};
    QTest::newRow("four") << QJsonValue(QJsonArray{a, b, c, a}) << QStringList{"", "", ""};
    QTest::newRow("text") << QJsonValue(a) << QStringList{"", "", ""};
    QTest::newRow("one bad") << QJsonValue(QJsonArray{a, 5, c}) << QStringList{a, "", c};
}

void TestQ9Config::boardArrays()
{
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, expected);
    // A document with numbers already set: a bad array replaces them all.
    const QJsonObject object = with(golden("configuration.json"), {{"iMetBoardSN", value}});
    const Q9Config config(object);
    QStringList got;
    for (const SerialNumber& serial : config.iMetBoardSN)
        got << serial.toString();
    QCOMPARE(got, expected);
}

void TestQ9Config::validate_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("message");
    QTest::newRow("defaults") << QJsonObject() << QString();
    // Here -1 is also greater than -2, so the order rule is broken too. The expected message fixes
    // that the sign check is reported first.
    QTest::newRow("both negative") << QJsonObject{{"minSynCurrent", -1}, {"maxSynCurrent", -2}}
                                   << "Syn currents cannot be negative!";
    QTest::newRow("current order") << QJsonObject{{"minSynCurrent", 51}}
                                   << "Minimum syn current cannot be greater than maximum syn current!";
    QTest::newRow("negative max frequency") << QJsonObject{{"maxSynFrequency", -1}}
                                            << "Syn frequencies cannot be negative!";
    // The default is raised to 66 along with the minimum, so it is not below it. It does exceed
    // the maximum, and the row shows that the minimum and maximum are compared before that is
    // reported.
    QTest::newRow("frequency order") << QJsonObject{{"minSynFrequency", 66}, {"defaultFrequency", 66}}
                                     << "Minimum syn frequency cannot be greater than maximum syn frequency!";
    // All limits are inclusive: minimum, default and maximum may be the same value.
    QTest::newRow("all 50") << QJsonObject{{"minSynFrequency", 50}, {"defaultFrequency", 50}, {"maxSynFrequency", 50}}
                            << QString();
    QTest::newRow("default 44") << QJsonObject{{"defaultFrequency", 44}}
                                << "Default syn frequency cannot be lesser than minimum syn frequency!";
    QTest::newRow("default 66") << QJsonObject{{"defaultFrequency", 66}}
                                << "Default syn frequency cannot be greater than maximum syn frequency!";
    QTest::newRow("amplitude feedback") << QJsonObject{{"feedbackAmplitudeCorrection", -0.1}}
                                        << "Feedback correction factors cannot be negative!";
    QTest::newRow("revision is not checked") << QJsonObject{{"rev", "7.0.0r"}} << QString();
}

void TestQ9Config::validate()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QString, message);
    // Starts from the written defaults, so a row needs to name only the keys that break a rule,
    // and the changes pass through the JSON reader before validation.
    const Q9Config config(with(Q9Config().toJson(), changes));
    // An empty message in a row stands for success; a failure must carry code 4 as well as the
    // exact text.
    QCOMPARE(config.validate(), message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

void TestQ9Config::equality()
{
    const Q9Config a(golden("configuration.json"));
    Q9Config b = a;
    b.insertedDateTime = QDateTime();
    b.insertedBy.clear();
    // Who inserted the record and when are not part of its identity, so two configs that differ
    // only there are equal.
    QVERIFY(a == b);
    b.vMetBoardSN[1] = SerialNumber();
    QVERIFY(a != b);
    // Restoring b before each change makes the next inequality depend on one field alone.
    b = a;
    b.mecDrawingRev = QStringLiteral("E");
    QVERIFY(a != b);
    b = a;
    // NaN is unequal to itself, so a config that holds one differs even from its own copy.
    // Equality must not be used to detect that such a config is unchanged.
    b.maxSynCurrent = std::nan("");
    Q9Config c = b;
    QVERIFY(b != c);

    const Q9FixedConfig f(golden("fixedConfig.json"));
    Q9FixedConfig g = f;
    QVERIFY(f == g);
    g.buildTime = QStringLiteral("14:02:12");
    QVERIFY(f != g);
    g = f;
    g.handheld.addr = 13;
    QVERIFY(f != g);
    g = f;
    g.isWfgCalibrated = true;
    QVERIFY(f != g);
}

void TestQ9Config::fixedConfigGolden()
{
    const QJsonObject object = golden("fixedConfig.json");
    QVERIFY(!object.isEmpty());
    const Q9FixedConfig fixed(object);
    QCOMPARE(fixed.softwareRev, Version(1, 0, 7, 'r'));
    QCOMPARE(fixed.metFpgaRev, Version(1, 2, 0, 'r'));
    QCOMPARE(fixed.wfgFpgaRev, Version(1, 1, 3, 'r'));
    QCOMPARE(fixed.dbSchemaRev, Version(3, 0, 1, 'r'));
    QCOMPARE(fixed.deviceModel, QStringLiteral("Q9"));
    QCOMPARE(fixed.deviceSerial, QStringLiteral("90001-23-0077"));
    QCOMPARE(fixed.deviceCalDate, QDateTime(QDate(2024, 3, 10), QTime(7, 15, 30), Qt::UTC));
    QCOMPARE(fixed.technician, QStringLiteral("R. Okafor"));
    QCOMPARE(fixed.handheld.addr, quint8(12));
    QCOMPARE(fixed.handheld.mainAppVersion, Version(2, 3, 0, 'r'));
    QCOMPARE(fixed.handheld.partNumber.toString(), QStringLiteral("300-4000-5000-HH01"));
    QCOMPARE(fixed.isMetCalibrated, true);
    QCOMPARE(fixed.isWfgCalibrated, false);
    QCOMPARE(fixed.thermalCutoff, 90.0);
    QCOMPARE(fixed.thermalRestore, 70.5);
    // The build date stays plain text, including the extra space that __DATE__ puts before a
    // one-digit day.
    QCOMPARE(fixed.buildDate, QStringLiteral("Mar  1 2024"));
    QCOMPARE(fixed.buildTime, QStringLiteral("14:02:11"));
    QCOMPARE(fixed.toJson(), object);
}

void TestQ9Config::fixedConfigLenient()
{
    const Q9FixedConfig fixed(with(golden("fixedConfig.json"),
                                   {{"handheld", "board"}, {"isWfgCalibrated", 1}, {"thermalCutoff", "95"},
                                    {"softwareRev", "1.0.7"}}));
    QCOMPARE(fixed.handheld, SerialMcDeviceInfo());
    QCOMPARE(fixed.isWfgCalibrated, false);
    // The value falls back to the default 100, neither the 95 in the string nor the 90 of the
    // golden document. The untouched thermalRestore shows that a bad field does not disturb the
    // others.
    QCOMPARE(fixed.thermalCutoff, 100.0);
    QCOMPARE(fixed.thermalRestore, 70.5);
    QCOMPARE(fixed.softwareRev, Version());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it; otherwise the meta-object code would be missing when linking.
KELM_TEST_GUILESS_MAIN(TestQ9Config)
#include "tst_q9config.moc"
