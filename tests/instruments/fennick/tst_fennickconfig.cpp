/*
 * Checks how the two configuration records read, convert, write and compare their JSON. For the
 * first, the presence of the key "rev" picks the path: with it the current keys are read as they
 * stand, without it the older keys are read, some numbers are converted and the model is worked
 * out from serial texts. Either way the record writes the current form, so an older input is
 * upgraded by reading and writing it once. Reading does not reject a wrong revision; that is left
 * to validate(). The second record has one form, in which the comparator's fields lie at the top
 * level beside its own.
 */
#include "instruments/fennick/FennickConfig.h"
#include "instruments/fennick/FennickFixedConfig.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// The configuration and the fixed configuration of a comparator.
class TestFennickConfig : public QObject
{
    Q_OBJECT

private slots:
    void configGolden();
    void configDefaults();
    void emptyObjectIsOlderForm();
    void currentFormRevision();
    void frontEndArrays_data();
    void frontEndArrays();
    void olderFormNumbers();
    void olderSerialConversion_data();
    void olderSerialConversion();
    void olderPartConversion_data();
    void olderPartConversion();
    void olderFormModel_data();
    void olderFormModel();
    void configEquality();

    void fixedGolden();
    void fixedDefaults();
    void fixedFieldTypes();
    void fixedModelAtTopLevelOnly();
    void fixedEquality();
};

namespace {

// One serial and one part number are empty on purpose: blanks within the arrays are legal, must
// keep their position and still pass validate().
const QByteArray kConfigGolden = R"({
    "rev": "2.0.0r",
    "mainBoardSN": "10001-22-0003",
    "relayBoardSN": "10002-22-0004",
    "frontEndSN": ["20001-21-0001", "20001-21-0002", "", "20001-21-0004", "20001-21-0005", "20001-21-0006"],
    "mainBoardPN": "100-2000-3000-A1B2",
    "relayBoardPN": "100-2000-3001-0000",
    "frontEndPN": ["300-1000-2000-0001", "300-1000-2000-0002", "300-1000-2000-0003",
                   "300-1000-2000-0004", "300-1000-2000-0005", ""],
    "isB01Fixed": true,
    "hwRev": "C",
    "SOM": "imx8-som-2",
    "oldDeviceModel": "",
    "insertedBy": "factory",
    "insertedDateTime": "2022-11-30 23:59:58.500"
})";

// Each entry exercises one rule of the older form: three-digit serials to pad, a serial given as a
// number, one with two digits, a missing index 3, and part numbers with letters or an underscore.
// The main board numbers already have the current shape, while those of the relay board do not.
const QByteArray kOlderGolden = R"({
    "mainBoardSerialNum": "10001-22-0003",
    "mainBoardPartNum": "100-2000-3000-A1B2",
    "relayBoardSerialNum": "10002-22-004",
    "relayBoardPartNum": "100-20X0-3001-0000",
    "frontEndSerialNum0": "20001-21-001",
    "frontEndSerialNum1": "20001-21-0002",
    "frontEndSerialNum2": 2000121002,
    "frontEndSerialNum4": "20001-21-00",
    "frontEndSerialNum5": "20001-21-006",
    "frontEndBoardPartNum0": "300-1A2B-3C45-6789",
    "frontEndBoardPartNum1": "300-1000-2000-0002",
    "frontEndBoardPartNum2": "300-1_B1-9999-4567",
    "frontEndBoardPartNum3": "300-1000-2000-ABCD",
    "moduleSerialNum": "OMBREL-C2X-00042",
    "systemSerialNum": "SYS-7",
    "isB01Fixed": true,
    "hwRev": "B"
})";

QStringList blankList()
{
    return QStringList{"", "", "", "", "", ""};
}

// Turns the six serials into text so that a failed comparison shows the content. A blank serial
// becomes an empty string, which is why blankList() can stand for six blanks.
QStringList serials(const FennickConfig& c)
{
    QStringList out;
    for (const SerialNumber& s : c.frontEndSN)
        out << s.toString();
    return out;
}

QStringList parts(const FennickConfig& c)
{
    QStringList out;
    for (const PartNumber& p : c.frontEndPN)
        out << p.toString();
    return out;
}

// The keys from model to hasRatioMismatchRelay belong to the embedded comparator record but are
// written flat, without an object of their own. The two board records are nested, so their keys
// cannot collide with the outer ones.
const QByteArray kFixedGolden = R"({
    "softwareRev": "2.3.1r",
    "linuxRev": "5.10.72-fnk",
    "mbFpgaRev": "1.0.4b",
    "deviceModel": "OMBREL-C2X",
    "deviceSerial": "FNK-00042",
    "deviceCalDate": "2024-01-15 12:00:00.000",
    "activeCompDevInfo": {"addr": 2, "bootLoaderVersion": "1.0.0r", "bootLoaderSwName": "cmp boot",
                          "mainAppVersion": "1.2.0r", "mainAppSwName": "cmp app",
                          "partNumber": "400-1000-2000-0001", "serialNumber": "30001-23-0042",
                          "runningAppVersion": "1.2.0r", "runningAppSwName": "cmp app"},
    "activeBurdenDevInfo": {"addr": 3, "bootLoaderVersion": "1.0.0r", "bootLoaderSwName": "brd boot",
                            "mainAppVersion": "1.1.0r", "mainAppSwName": "brd app",
                            "partNumber": "400-1000-2001-0001", "serialNumber": "30002-23-0042",
                            "runningAppVersion": "1.1.0r", "runningAppSwName": "brd app"},
    "model": "OMBREL-C2X",
    "ombrelType": "CurrentComparator",
    "refIndex": 3, "errIndex": 4, "tutIndex": 5,
    "maxRefRms": 21.0, "maxErrRms": 0.25, "hamMinRef": 0.025, "zeroPointRms": 0.0005,
    "fullScaleRms": 5.0,
    "hasAutoRundown": true, "hasErrorSignal": true, "has5A1Arelay": false,
    "hasRatioMismatchRelay": false,
    "buildDate": "Jan 10 2024",
    "buildTime": "08:15:00"
})";

} // namespace

void TestFennickConfig::configGolden()
{
    const QJsonObject object = QJsonDocument::fromJson(kConfigGolden).object();
    const FennickConfig c(object);
    QCOMPARE(c.rev, Version(2, 0, 0, 'r'));
    QCOMPARE(c.mainBoardSN.toString(), QStringLiteral("10001-22-0003"));
    QCOMPARE(c.relayBoardPN.toString(), QStringLiteral("100-2000-3001-0000"));
    QVERIFY(c.frontEndSN[2].isBlank());
    QCOMPARE(c.frontEndSN[5].toString(), QStringLiteral("20001-21-0006"));
    QVERIFY(c.frontEndPN[5].isBlank());
    QVERIFY(c.isB01Fixed);
    QCOMPARE(c.SOM, QStringLiteral("imx8-som-2"));
    // The stored text names no time zone. Comparing in UTC makes sure that it was read as UTC; if
    // it were taken as local time, the result would depend on the machine that runs the test.
    QCOMPARE(c.insertedDateTime.toUTC(), QDateTime(QDate(2022, 11, 30), QTime(23, 59, 58, 500), Qt::UTC));
    QCOMPARE(c.toJson(), object);
    // A default ErrorCodeString stands for no error.
    QCOMPARE(c.validate(), ErrorCodeString());
    QCOMPARE(FennickConfig(c.toJsonValue()), c);
}

void TestFennickConfig::configDefaults()
{
    const FennickConfig c;
    const QJsonArray blanks{"", "", "", "", "", ""};
    // A default record already carries the current revision, so it writes a form that will be read
    // along the current path. An unset date is written as an empty text.
    QCOMPARE(c.toJson(), (QJsonObject{{"rev", "2.0.0r"},
                                      {"mainBoardSN", ""},
                                      {"relayBoardSN", ""},
                                      {"frontEndSN", blanks},
                                      {"mainBoardPN", ""},
                                      {"relayBoardPN", ""},
                                      {"frontEndPN", blanks},
                                      {"isB01Fixed", false},
                                      {"hwRev", ""},
                                      {"SOM", ""},
                                      {"oldDeviceModel", ""},
                                      {"insertedBy", ""},
                                      {"insertedDateTime", ""}}));
    QCOMPARE(FennickConfig(QJsonValue("rev")), c);
    // Input that is not an object does not enter the older path, so no model is filled in. An
    // empty object does enter it, as the next test shows.
    QCOMPARE(FennickConfig(QJsonValue("rev")).oldDeviceModel, QString());
}

void TestFennickConfig::emptyObjectIsOlderForm()
{
    // Without "rev" the object counts as the older form. The record then gets the current revision
    // and the fallback model, so it is not equal to a default one.
    const FennickConfig c{QJsonValue(QJsonObject())};
    QCOMPARE(c.rev, Version(2, 0, 0, 'r'));
    QCOMPARE(c.oldDeviceModel, QStringLiteral("OMBREL-C2"));
    QVERIFY(c.mainBoardSN.isBlank());
    QCOMPARE(serials(c), blankList());
    QCOMPARE(c.validate(), ErrorCodeString());
}

void TestFennickConfig::currentFormRevision()
{
    // The key only has to be present to select the current form; its type does not matter. The
    // unreadable 7 gives Version() and not the default 2.0.0r, and validate() answers with code 4.
    const FennickConfig numeric(QJsonObject{{"rev", 7}});
    QCOMPARE(numeric.rev, Version());
    QCOMPARE(numeric.validate(), ErrorCodeString(4, "Rev is invalid"));
    QCOMPARE(numeric.oldDeviceModel, QString());

    // An unexpected revision does not stop the reading, as hwRev shows. Callers that care about
    // the revision have to call validate() themselves.
    const FennickConfig other(QJsonObject{{"rev", "1.2.3r"}, {"hwRev", "D"}});
    QCOMPARE(other.rev, Version(1, 2, 3, 'r'));
    QCOMPARE(other.hwRev, QStringLiteral("D"));
    QCOMPARE(other.validate(), ErrorCodeString(4, "Rev is invalid"));
    // Just the letter differs from the accepted 2.0.0r, and that is enough to fail.
    QCOMPARE(FennickConfig(QJsonObject{{"rev", "2.0.0A"}}).validate().errorCode, 4);

    // Current form: older keys are not read, wrong types are skipped.
    const FennickConfig mixed(QJsonObject{{"rev", "2.0.0r"},
                                          {"mainBoardSerialNum", "10001-22-0003"},
                                          {"mainBoardSN", 1000122},
                                          {"isB01Fixed", "true"},
                                          {"hwRev", 3}});
    QVERIFY(mixed.mainBoardSN.isBlank());
    QVERIFY(!mixed.isB01Fixed);
    QVERIFY(mixed.hwRev.isEmpty());
}

void TestFennickConfig::frontEndArrays_data()
{
    QTest::addColumn<QJsonValue>("array");
    QTest::addColumn<QStringList>("expected");
    const QString a = "20001-21-0001";
    // The array must hold exactly six elements. With five or seven the whole list is blank, even
    // though each element is valid, so no serial can end up at the wrong position.
    QTest::newRow("five") << QJsonValue(QJsonArray{a, a, a, a, a}) << blankList();
    QTest::newRow("seven") << QJsonValue(QJsonArray{a, a, a, a, a, a, a}) << blankList();
    QTest::newRow("not an array") << QJsonValue(a) << blankList();
    // A three-digit last group is padded in the older form but not here; in the current form it
    // makes that one entry blank and leaves the other five.
    QTest::newRow("one outside the pattern")
        << QJsonValue(QJsonArray{a, a, "20001-21-001", a, a, a})
        << QStringList{a, a, QString(), a, a, a};
}

void TestFennickConfig::frontEndArrays()
{
    QFETCH(QJsonValue, array);
    QFETCH(QStringList, expected);
    const FennickConfig c(QJsonObject{{"rev", "2.0.0r"}, {"frontEndSN", array}});
    QCOMPARE(serials(c), expected);
}

void TestFennickConfig::olderFormNumbers()
{
    const FennickConfig c(QJsonDocument::fromJson(kOlderGolden).object());
    QCOMPARE(c.rev, Version(2, 0, 0, 'r'));
    QCOMPARE(c.mainBoardSN.toString(), QStringLiteral("10001-22-0003"));
    QCOMPARE(c.mainBoardPN.toString(), QStringLiteral("100-2000-3000-A1B2"));
    // Main and relay board numbers are not converted.
    QVERIFY(c.relayBoardSN.isBlank());
    QVERIFY(c.relayBoardPN.isBlank());
    // By position: 0 is padded from 001 to 0001, 1 is already current, 2 was a number and not
    // text, 3 is missing, 4 has two digits and matches neither shape, and 5 is padded to 0006.
    QCOMPARE(serials(c), (QStringList{"20001-21-0001", "20001-21-0002", "", "", "", "20001-21-0006"}));
    // In the middle groups letters and underscores become 0, so 1A2B turns into 1020 and 1_B1 into
    // 1001. ABCD survives because it is the last group, where letters are allowed.
    QCOMPARE(parts(c), (QStringList{"300-1020-3045-6789", "300-1000-2000-0002", "300-1001-9999-4567",
                                    "300-1000-2000-ABCD", "", ""}));
    // The model comes from moduleSerialNum; the system serial in this input holds no model text.
    QCOMPARE(c.oldDeviceModel, QStringLiteral("OMBREL-C2X"));
    // Nothing else of the older form is taken.
    QVERIFY(!c.isB01Fixed);
    QVERIFY(c.hwRev.isEmpty());
    // Written in the current form; read back equal.
    const QJsonObject written = c.toJson();
    QCOMPARE(written.value("rev"), QJsonValue("2.0.0r"));
    QVERIFY(!written.contains("mainBoardSerialNum"));
    // Reading the written form takes the current path and must not convert anything a second time.
    QCOMPARE(FennickConfig(written), c);
}

void TestFennickConfig::olderSerialConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");
    // The last group gains a leading zero, 890 to 0890. The other groups stay as they are.
    QTest::newRow("older") << "12345-67-890" << "12345-67-0890";
    QTest::newRow("current unchanged") << "12345-67-8901" << "12345-67-8901";
    QTest::newRow("letters unchanged") << "1234A-67-890" << "1234A-67-890";
    // The pattern has to match the whole text. One extra character means that the text comes back
    // unchanged, and it is then for the number type to refuse it.
    QTest::newRow("trailing text") << "12345-67-890x" << "12345-67-890x";
    QTest::newRow("empty") << "" << "";
}

void TestFennickConfig::olderSerialConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, converted);
    QCOMPARE(FennickConfig::convertOlderSerial(text), converted);
}

void TestFennickConfig::olderPartConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");
    QTest::newRow("letters") << "123-1A2B-3C45-6789" << "123-1020-3045-6789";
    QTest::newRow("underscore") << "123-1_B1-9999-4567" << "123-1001-9999-4567";
    QTest::newRow("digits only") << "123-1111-2222-3333" << "123-1111-2222-3333";
    QTest::newRow("letters in last group") << "123-1111-2222-ABCD" << "123-1111-2222-ABCD";
    // A full stop is not replaced, unlike a letter or an underscore, so the part number as a whole
    // is left unchanged.
    QTest::newRow("punctuation") << "123-1.11-2222-3333" << "123-1.11-2222-3333";
}

void TestFennickConfig::olderPartConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, converted);
    QCOMPARE(FennickConfig::convertOlderPart(text), converted);
}

// The rows fix the search order: V2, then C2-1, then C2X, and plain C2 when none of these is
// found. Both the module and the system serial are searched.
void TestFennickConfig::olderFormModel_data()
{
    QTest::addColumn<QJsonValue>("module");
    QTest::addColumn<QJsonValue>("system");
    QTest::addColumn<QString>("model");
    QTest::newRow("V2 first") << QJsonValue("OMBREL-V2-1") << QJsonValue("OMBREL-C2X-5") << "OMBREL-V2";
    QTest::newRow("C2X-9") << QJsonValue("OMBREL-C2X-9") << QJsonValue() << "OMBREL-C2X";
    QTest::newRow("C2-1 in the system serial") << QJsonValue("") << QJsonValue("OMBREL-C2-1-77") << "OMBREL-C2-1";
    // The order of the search decides, not the position in the text: C2X stands first in this
    // string but C2-1 wins.
    QTest::newRow("C2-1 before C2X") << QJsonValue("OMBREL-C2X OMBREL-C2-1") << QJsonValue() << "OMBREL-C2-1";
    QTest::newRow("plain C2") << QJsonValue("OMBREL-C2-00") << QJsonValue() << "OMBREL-C2";
    // The search is case-sensitive, so this falls through to plain C2 just as an empty input does.
    QTest::newRow("lower case") << QJsonValue("ombrel-v2") << QJsonValue() << "OMBREL-C2";
    QTest::newRow("none") << QJsonValue() << QJsonValue() << "OMBREL-C2";
    QTest::newRow("number") << QJsonValue(2) << QJsonValue() << "OMBREL-C2";
}

void TestFennickConfig::olderFormModel()
{
    QFETCH(QJsonValue, module);
    QFETCH(QJsonValue, system);
    QFETCH(QString, model);
    QJsonObject object;
    // A null column means that the key is left out altogether. This keeps a missing key apart from
    // one with a wrong type, such as the number 2 in the last row.
    if (!module.isNull())
        object.insert("moduleSerialNum", module);
    if (!system.isNull())
        object.insert("systemSerialNum", system);
    QCOMPARE(FennickConfig(object).oldDeviceModel, model);
}

void TestFennickConfig::configEquality()
{
    const FennickConfig a(QJsonDocument::fromJson(kConfigGolden).object());
    FennickConfig b = a;
    // Who inserted the record and when does not take part in equality, so == cannot be used to
    // notice a change in these two fields.
    b.insertedBy = "someone else";
    b.insertedDateTime = QDateTime();
    QCOMPARE(b, a);
    // Position 4 held a valid part number; blanking one array element is enough to make the
    // records differ.
    b.frontEndPN[4] = PartNumber();
    QVERIFY(b != a);
    FennickConfig c = a;
    c.oldDeviceModel = "OMBREL-V2";
    QVERIFY(c != a);
}

void TestFennickConfig::fixedGolden()
{
    const QJsonObject object = QJsonDocument::fromJson(kFixedGolden).object();
    const FennickFixedConfig f(object);
    QCOMPARE(f.softwareRev, Version(2, 3, 1, 'r'));
    QCOMPARE(f.mbFpgaRev, Version(1, 0, 4, 'b'));
    QCOMPARE(f.deviceSerial, QStringLiteral("FNK-00042"));
    QCOMPARE(f.deviceCalDate.toUTC(), QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC));
    QCOMPARE(f.activeBurdenDevInfo.addr, quint8(3));
    QCOMPARE(f.activeCompDevInfo.serialNumber.toString(), QStringLiteral("30001-23-0042"));
    // The literal repeats the values of this preset, so changing a number in the preset also means
    // changing kFixedGolden.
    QCOMPARE(f.comparatorDevInfo, ComparatorDevInfo::OMBREL_C2X());
    QCOMPARE(f.buildTime, QStringLiteral("08:15:00"));
    QCOMPARE(f.toJson(), object);
    QCOMPARE(FennickFixedConfig(f.toJsonValue()), f);
}

void TestFennickConfig::fixedDefaults()
{
    const FennickFixedConfig f;
    // The expected object starts from the comparator's own keys and adds the others beside them,
    // which mirrors the flat layout. "model" and "deviceModel" are separate keys and both have to
    // be there.
    QJsonObject expected = ComparatorDevInfo().toJson();
    expected.insert("softwareRev", "0.0.0A");
    expected.insert("linuxRev", "");
    expected.insert("mbFpgaRev", "0.0.0A");
    expected.insert("deviceModel", "");
    expected.insert("deviceSerial", "");
    expected.insert("deviceCalDate", "");
    expected.insert("activeCompDevInfo", SerialMcDeviceInfo().toJson());
    expected.insert("activeBurdenDevInfo", SerialMcDeviceInfo().toJson());
    expected.insert("buildDate", "");
    expected.insert("buildTime", "");
    QCOMPARE(f.toJson(), expected);
    QCOMPARE(FennickFixedConfig(QJsonValue(QJsonArray())), f);
    // An empty object equals the default here, in contrast to FennickConfig, where it is taken as
    // the older form.
    QCOMPARE(FennickFixedConfig(QJsonValue(QJsonObject())), f);
}

// Mistyped fields do not disturb valid neighbours: mbFpgaRev is read although softwareRev before
// it is a number. The date is text but in another layout, so it ends up invalid.
void TestFennickConfig::fixedFieldTypes()
{
    FennickFixedConfig f(QJsonObject{{"softwareRev", 142},
                                     {"mbFpgaRev", "1.4.2r"},
                                     {"deviceCalDate", "15/01/2024"},
                                     {"deviceModel", 5},
                                     {"activeBurdenDevInfo", "board"}});
    QCOMPARE(f.softwareRev, Version());
    QCOMPARE(f.mbFpgaRev, Version(1, 4, 2, 'r'));
    QCOMPARE(f.toJson().value("mbFpgaRev"), QJsonValue("1.4.2r"));
    QVERIFY(!f.deviceCalDate.isValid());
    QVERIFY(f.deviceModel.isEmpty());
    // The value is handed to the board record's own constructor even when it is not an object. The
    // expected value is built the same way, so this line follows that constructor's rule and sets
    // none of its own.
    QCOMPARE(f.activeBurdenDevInfo, SerialMcDeviceInfo(QJsonValue("board")));

    // A calibration date given as a number leaves the field as it was.
    const FennickFixedConfig dated(QJsonObject{{"deviceCalDate", "2024-01-15 12:00:00.000"}});
    // Shows first that this layout is accepted, so the failure of the number on the next line is
    // due to its type.
    QVERIFY(dated.deviceCalDate.isValid());
    QVERIFY(!FennickFixedConfig(QJsonObject{{"deviceCalDate", 20240115}}).deviceCalDate.isValid());
}

// The comparator's keys are looked up at the top level and not inside the board objects. The
// nested model and type must not leak out, while maxErrRms beside them is taken. The type stays at
// its default, CurrentComparator.
void TestFennickConfig::fixedModelAtTopLevelOnly()
{
    const FennickFixedConfig f(QJsonObject{
        {"activeCompDevInfo", QJsonObject{{"model", "OMBREL-V2"}, {"ombrelType", "VoltageComparator"}}},
        {"maxErrRms", 0.25}});
    QVERIFY(f.comparatorDevInfo.m_model.isEmpty());
    QCOMPARE(f.comparatorDevInfo.m_ombrelType, ComparatorDevInfo::CurrentComparator);
    QCOMPARE(f.comparatorDevInfo.m_maxErrRms, 0.25);
}

void TestFennickConfig::fixedEquality()
{
    const FennickFixedConfig a(QJsonDocument::fromJson(kFixedGolden).object());
    FennickFixedConfig b = a;
    QCOMPARE(b, a);
    b.buildTime = "08:15:01";
    QVERIFY(b != a);
    FennickFixedConfig c = a;
    c.comparatorDevInfo = ComparatorDevInfo::OMBREL_C2();
    QVERIFY(c != a);
    FennickFixedConfig d = a;
    // The letter is part of a version's identity: 2.3.1r and 2.3.1A are different although their
    // numbers agree.
    d.softwareRev.letter = 'A';
    QVERIFY(d != a);
}

KELM_TEST_GUILESS_MAIN(TestFennickConfig)
#include "tst_fennickconfig.moc"
