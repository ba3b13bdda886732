/*
 * Feeds JSON documents and direct field changes to KelmPreferences and compares the outcome with
 * literal expected values. Documents come from the golden fixtures, pass through the constructor
 * that picks the reading by revision, and are checked field by field or sent back through
 * toJson(). The table-driven tests carry a function as row data, which is applied to a default
 * object before validate() or the equality operators are asked. The file tests work in temporary
 * directories through KelmPreferencesFile. The slots share no members, but the last one changes
 * process-wide limits and has to put them back.
 */
#include "app/KelmPreferencesFile.h"
#include "app/KelmPreferences_1_0_0.h"
#include "app/KelmPreferences_1_0_3.h"
#include "app/PreferenceTables.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using Change = std::function<void(KelmPreferences&)>;
// Qt Test keeps row data in QVariant, so the function type must be known to the meta-type system
// before addColumn<Change>() and QFETCH(Change, ...) compile.
Q_DECLARE_METATYPE(Change)

namespace {

// Parses a golden file into an object. A fixture that can't be opened aborts the whole run through
// qFatal, but one that isn't valid JSON yields an empty object, which the constructor then reads
// as first-revision defaults. Failing field checks right after a fixture edit can therefore mean a
// syntax error in the fixture.
QJsonObject fixture(const QString& name)
{
    const QString path = QFINDTESTDATA(QStringLiteral("golden/") + name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Reads the text as local time, since it carries no zone, and converts the result to UTC. Callers
// compare it with insertedDateTime.toUTC(), so the expected text is local wall-clock time and the
// checks hold in whatever time zone the test runs.
QDateTime utc(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUTC();
}

} // namespace

// The application preferences: every revision, migration, validation,
// equality and the userPrefs.json file.
class TestKelmPreferences : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndEmptyDocument();
    void firstRevisionIsTakenOver();
    void firstRevisionWithInvalidNameIsDropped();
    void revision101WithOlderForms();
    void revision103();
    void writtenDocumentReadsBackEqual();
    // Qt Test calls the function with the _data suffix first and then runs the test of the same
    // name once for each row it added.
    void validation_data();
    void validation();
    void equality_data();
    void equality();
    void deviceSupportAndSavedUnits();
    void effectiveSearchBasis_data();
    void effectiveSearchBasis();
    void fileReadAndWrite();
    void failedWriteKeepsOldFile();
};

void TestKelmPreferences::defaultsAndEmptyDocument()
{
    const KelmPreferences p;
    // Two revisions are held: rev is the one inherited from the document, ownRev the one this
    // class writes. A default object reports 1.0.1r as inherited although its own is 1.0.3r, and
    // that difference counts in equality.
    QCOMPARE(p.rev.toString(), QStringLiteral("1.0.1r"));
    QCOMPARE(p.ownRev.toString(), QStringLiteral("1.0.3r"));
    // The order is part of the value: the list is compared element by element, here and in
    // operator==. Together with the unsupported list it covers families 0 to 5 once each.
    QCOMPARE(p.supportedDevices, QVector<int>({2, 3, 0, 4, 5}));
    QCOMPARE(p.unsupportedDevices, QVector<int>({1}));
    QCOMPARE(p.userName, QStringLiteral("ORVANE"));
    QCOMPARE(p.maxNumOfRecordsPerPage, 20);
    QCOMPARE(QVector<int>({p.phaseAColor, p.phaseBColor, p.phaseCColor}), QVector<int>({0, 6, 1}));
    QVERIFY(p.useFahrenheit && p.useRegistration && !p.hlnCodeUse);
    QCOMPARE(p.meterWidgetsOrder, QStringList({"Meter SN", "Comm Serial", "Utility Serial"}));
    QCOMPARE(p.nomLocCode, QStringLiteral("Loc. Code"));
    QCOMPARE(p.exportPath,
             QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("KELM-Reports")
                 + "/");
    QCOMPARE(p.logoTransparency, 1.0);
    QVERIFY(p.validate().isOk());

    // An empty object has no "rev": the first revision's defaults are taken
    // over unchanged. A value that is no object gives the defaults.
    QCOMPARE(KelmPreferences(QJsonObject()), p);
    QCOMPARE(KelmPreferences(QJsonValue(5)), p);
    QCOMPARE(KelmPreferences(QJsonObject()).userName, QStringLiteral("ORVANE"));

    KelmPreferences::registerMetaType();
    const QVariant v = QVariant::fromValue(p);
    // Looking the type up by its name and through the template must lead to the same id.
    QCOMPARE(QMetaType::type("KelmPreferences"), qMetaTypeId<KelmPreferences>());
    QCOMPARE(v.value<KelmPreferences>(), p);
}

void TestKelmPreferences::firstRevisionIsTakenOver()
{
    const QJsonObject doc = fixture("userPrefs_1_0_0.json");
    const KelmPreferences_1_0_0 old(doc);
    QCOMPARE(old.supportedDevices, 7u);
    QCOMPARE(old.savedUnitIps, QStringList({"10.19.0.9"}));
    QCOMPARE(old.dbPath, QStringLiteral("/old/kelm.db"));
    // A document without "rev" is read as the first revision, so the old class must not write that
    // key.
    QVERIFY(!old.toJson().contains("rev"));

    const KelmPreferences p(doc);
    QCOMPARE(p.rev.toString(), QStringLiteral("1.0.1r"));
    // Only valid addresses, each once.
    QCOMPARE(p.scanIpList, QStringList({"10.19.0.5", "10.19.0.6"}));
    QCOMPARE(p.scanSubnetList, QStringList({"10.19.1"}));
    QCOMPARE(p.networkSharedDbPath, QStringLiteral("/srv/share"));
    QCOMPARE(p.userName, QStringLiteral("Jane Doe"));
    QCOMPARE(p.insertedBy, QStringLiteral("Jane Doe"));
    QCOMPARE(p.insertedDateTime.toUTC(), utc("2020-01-02 03:04:05.006"));
    // Not taken over: saved units, database paths, the set of bits.
    QVERIFY(p.savedUnits.isEmpty());
    // The old value 7 has bits 0, 1 and 2 set, but family 1 stays out of this list because the
    // default list is used instead of the bits.
    QCOMPARE(p.supportedDevices, QVector<int>({2, 3, 0, 4, 5}));
}

// One invalid name discards the first-revision document as a whole, not just the name: the address
// list and the shared path stay at their defaults too, and the result equals a default object.
void TestKelmPreferences::firstRevisionWithInvalidNameIsDropped()
{
    const KelmPreferences p(fixture("userPrefs_1_0_0_shortName.json"));
    QCOMPARE(p.userName, QStringLiteral("ORVANE"));
    QVERIFY(p.scanIpList.isEmpty());
    QVERIFY(p.networkSharedDbPath.isEmpty());
    QCOMPARE(p, KelmPreferences());
}

void TestKelmPreferences::revision101WithOlderForms()
{
    const KelmPreferences p(fixture("userPrefs_1_0_1.json"));
    QCOMPARE(p.rev.toString(), QStringLiteral("1.0.1r"));
    QCOMPARE(p.ownRev.toString(), QStringLiteral("1.0.3r"));
    // "10.19.0.007" repeats "10.19.0.7"; "::1", 10.19.0.256 and a number are dropped.
    QCOMPARE(p.scanIpList, QStringList({"10.19.0.7", "10.19.0.8"}));
    QCOMPARE(p.scanSubnetList, QStringList({"10.19.2"}));
    QCOMPARE(p.savedUnitIps(), QStringList({"10.19.0.7", "10.19.0.8"}));
    QCOMPARE(p.savedUnits.first().deviceSerial, QStringLiteral("A1"));
    // The older Trennic name; Fennick stays in the default unsupported list.
    QCOMPARE(p.supportedDevices, QVector<int>({0, 2, 3}));
    // Vorel, CAT7281 and Dallix are 0, 2 and 3. Families 4 and 5 end up in neither list here, so
    // the two lists need not cover all six families after reading.
    QCOMPARE(p.unsupportedDevices, QVector<int>({1}));
    QCOMPARE(p.maxNumOfRecordsPerPage, 35);
    // 8 stands for a colour name that was not recognised. Reading this revision does not reject
    // what validate() would: phases A and C both hold 8 here, which the "unknown colours" row
    // reports as a clash.
    QCOMPARE(p.phaseAColor, 8);
    QCOMPARE(p.phaseBColor, 5);
    QCOMPARE(p.phaseCColor, 8);
    QVERIFY(!p.useFahrenheit);
    QCOMPARE(p.logoOptions, 0u);
    QCOMPARE(p.logoTransparency, 0.5);
    QCOMPARE(p.meterWidgetsOrder, QStringList({"Meter SN", "Comm Serial", "Utility Serial"}));
    // The older nomenclature object wins over the new key; a later member of
    // a pair wins, a non-text member is an empty text.
    QCOMPARE(p.nomSite, QStringLiteral("Yard"));
    QCOMPARE(p.nomMeterSN, QString());
    QCOMPARE(p.nomLocID, QStringLiteral("Spot"));
    QCOMPARE(p.nomUtilitySerial, QStringLiteral("Utility Serial"));
    QCOMPARE(p.vrMtrViewType, int(KelmPreferences::completeView));
    QCOMPARE(p.mtrSearchBasis, int(KelmPreferences::searchViaMeterSN));
    QCOMPARE(p.customQueries.value("all"), QStringLiteral("SELECT * FROM meters"));
    // contains() is asked first because value() also returns an empty text for a key that isn't
    // there. The entry itself has to survive reading.
    QVERIFY(p.customQueries.contains("odd") && p.customQueries.value("odd").isEmpty());
    QCOMPARE(p.insertedDateTime.toUTC(), utc("2024-05-06 07:08:09.010"));

    // The lower-case colour is written back as an empty name and drawn black.
    QCOMPARE(p.toJson().value("phaseAColor").toString(), QString());
    QCOMPARE(colorFromName(p.phaseAColor), QColor(0, 0, 0));
}

void TestKelmPreferences::revision103()
{
    const KelmPreferences p(fixture("userPrefs_1_0_3.json"));
    QCOMPARE(p.rev.toString(), QStringLiteral("1.0.3r"));
    QCOMPARE(p.supportedDevices, QVector<int>({0, 5}));
    QCOMPARE(p.unsupportedDevices, QVector<int>({1, 2, 3}));
    QCOMPARE(p.logoOptions, 3u);
    QCOMPARE(p.vrMtrViewType, 0); // a number leaves the default
    QCOMPARE(p.mtrSearchBasis, int(KelmPreferences::searchViaTopSN));
    // The stored basis says "whatever serial is shown on top", and the effective one resolves it
    // through the first entry of the widget order. The stored value is left as it was read.
    QCOMPARE(p.effectiveMeterSearchBasis(), int(KelmPreferences::searchViaUtilSN));
    QCOMPARE(p.customExports.size(), 1);
    QCOMPARE(p.customExports[0].name, QStringLiteral("Meters"));
    QCOMPARE(p.customExports[0].query, QStringLiteral("SELECT * FROM meters"));
    QCOMPARE(p.customExports[0].fileExt, QStringLiteral("csv"));

    // No supported family left fails validation.
    QJsonObject doc = fixture("userPrefs_1_0_3.json");
    // An empty array is taken as it stands and not replaced by the default list. Reading succeeds,
    // and the rule is enforced only when validate() is called.
    doc.insert("supportedDevices", QJsonArray());
    doc.insert("unsupportedDevices", QJsonArray({"Vorel", "Fennick", "CAT7281", "Dallix"}));
    const KelmPreferences none(doc);
    QVERIFY(none.supportedDevices.isEmpty());
    QCOMPARE(none.validate(), ErrorCodeString(10004, "There should be at least 1 supported device"));
}

void TestKelmPreferences::writtenDocumentReadsBackEqual()
{
    KelmPreferences p(fixture("userPrefs_1_0_1.json"));
    // The fixture leaves 8 here, which has no name and would be written as an empty text. 7 gives
    // the document a real colour name to check.
    p.phaseAColor = 7;
    p.logoOptions = 4;
    CustomExport e;
    e.name = "Ex";
    e.target = CustomExport::TargetMeter;
    e.query = "SELECT 1";
    p.customExports.append(e);
    // A basis outside the named ones is written as an empty text, and that text reads back as 0,
    // so this value does not survive the round trip.
    p.mtrSearchBasis = 9; // no name

    const QJsonObject doc = p.toJson();
    QCOMPARE(doc.value("rev").toString(), QStringLiteral("1.0.3r"));
    QCOMPARE(doc.value("logoOptions").toString(), QStringLiteral("4"));
    QCOMPARE(doc.value("phaseAColor").toString(), QStringLiteral("Purple"));
    QCOMPARE(doc.value("supportedDevices").toArray(), QJsonArray({"Vorel", "CAT7281", "Dallix"}));
    QCOMPARE(doc.value("vrMtrViewType").toString(), QStringLiteral("completeView"));
    QCOMPARE(doc.value("mtrSearchBasis").toString(), QString());
    QCOMPARE(doc.value("customExports").toObject().value("Ex").toObject().value("query").toString(),
             QStringLiteral("SELECT 1"));
    QCOMPARE(doc.value("savedUnits").toArray().size(), 2);
    QCOMPARE(doc.value("insertedDateTime").toString(), QStringLiteral("2024-05-06 07:08:09.010"));
    // The older keys must be gone from the output. The older nomenclature object wins over the new
    // key when read, so writing it as well would hide later changes to the labels.
    for (const char* old : {"userNomenclature", "ipList", "subnetList", "dbPath", "savedUnitIps"})
        QVERIFY2(!doc.contains(old), old);

    // The result is not compared with p as a whole: p still has the inherited revision 1.0.1r and
    // the basis 9, while the document says 1.0.3r and has no name for the basis. Equality would
    // fail on both.
    const KelmPreferences back(doc);
    QCOMPARE(back.rev.toString(), QStringLiteral("1.0.3r"));
    QCOMPARE(back.customExports, p.customExports);
    QCOMPARE(back.mtrSearchBasis, 0);
    // From the second pass on nothing may change any more, neither the object nor the document it
    // writes.
    QCOMPARE(KelmPreferences(back.toJson()), back);
    QCOMPARE(back.toJson(), KelmPreferences(back.toJson()).toJson());
}

// Each row starts from the defaults, which pass, so a single change reaches a single rule. An
// empty message stands for a valid set, and validation() derives the expected error code from it.
void TestKelmPreferences::validation_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");

    const QString ok;
    QTest::newRow("defaults") << Change([](KelmPreferences&) {}) << ok;
    QTest::newRow("name with dash") << Change([](KelmPreferences& p) { p.userName = "ab-c"; })
                                    << "Username can only contain letters and numbers";
    // The character rule runs before the length rule, so an empty name is reported as wrong
    // characters and not as too short.
    QTest::newRow("empty name") << Change([](KelmPreferences& p) { p.userName.clear(); })
                                << "Username can only contain letters and numbers";
    // A regular expression that ends in a plain $ also matches before a final line break and would
    // let this name through. The whole text has to match.
    QTest::newRow("name with line break") << Change([](KelmPreferences& p) { p.userName = "abc\n"; })
                                          << "Username can only contain letters and numbers";
    QTest::newRow("two letters") << Change([](KelmPreferences& p) { p.userName = "ab"; })
                                 << "Username should be at least 3 chars";
    // Blanks are permitted characters and count towards the length, so three of them meet the
    // minimum of 3.
    QTest::newRow("three blanks") << Change([](KelmPreferences& p) { p.userName = "   "; }) << ok;
    QTest::newRow("no family") << Change([](KelmPreferences& p) { p.supportedDevices.clear(); })
                               << "There should be at least 1 supported device";
    QTest::newRow("zero rows") << Change([](KelmPreferences& p) { p.maxNumOfRecordsPerPage = 0; })
                               << "Max # of records per page should not be less than 1";
    QTest::newRow("same colours") << Change([](KelmPreferences& p) { p.phaseCColor = p.phaseAColor; })
                                  << "Colors should be unique across phases";
    // Unrecognised colours get no exemption: 8 and 8 clash like two equal known colours.
    QTest::newRow("unknown colours") << Change([](KelmPreferences& p) { p.phaseAColor = p.phaseBColor = 8; })
                                     << "Colors should be unique across phases";
    QTest::newRow("empty label") << Change([](KelmPreferences& p) { p.nomLocCode.clear(); })
                                 << "Nomenclature values can not be Empty";
    QTest::newRow("same labels") << Change([](KelmPreferences& p) { p.nomSite = p.nomLocID; })
                                 << "Nomenclature values are not unique";
    // Labels are compared case-sensitively, so "loc. id" does not collide with the default label
    // for the location id.
    QTest::newRow("labels differ in case") << Change([](KelmPreferences& p) { p.nomSite = "loc. id"; }) << ok;
    QTest::newRow("widget order repeats")
        << Change([](KelmPreferences& p) { p.meterWidgetsOrder[2] = p.meterWidgetsOrder[0]; })
        << "Meter Widgets Order values are not unique";
    QTest::newRow("good query") << Change([](KelmPreferences& p) { p.customQueries["q"] = "SELECT * FROM meters"; })
                                << ok;
    QTest::newRow("restricted query")
        << Change([](KelmPreferences& p) { p.customQueries["b"] = "DELETE FROM meters"; })
        << "Custom Query [b] is invalid: Contains one or more restricted keywords!";
    // Queries are checked in key order, not in the order they were added: "z" goes in first, but
    // "a" is the one reported.
    QTest::newRow("multi query") << Change([](KelmPreferences& p) {
        p.customQueries["z"] = "DELETE FROM meters";
        p.customQueries["a"] = "SELECT 1; SELECT 2";
    }) << "Custom Query [a] is invalid: Multi-query not allowed";
    QTest::newRow("bad parameter")
        << Change([](KelmPreferences& p) { p.customQueries["p"] = "SELECT * FROM meters WHERE a = ${bad-name}"; })
        << "Custom Query [p] is invalid: One or more query parameters is invalid!";
    // A default export has no name, hence the empty brackets. The 4 is the export's own error code
    // embedded in the text, while the code of the result stays 10004.
    QTest::newRow("bad export") << Change([](KelmPreferences& p) { p.customExports.append(CustomExport()); })
                                << "Custom Export [] has error: 4: Name should not be empty!";
    // The lower bound belongs to the range: 0.05 passes and 0.049 fails. The upper bound 1.0 is
    // the default and is covered by the "defaults" row.
    QTest::newRow("transparency 0.05") << Change([](KelmPreferences& p) { p.logoTransparency = 0.05; }) << ok;
    QTest::newRow("transparency 0.049")
        << Change([](KelmPreferences& p) { p.logoTransparency = 0.049; })
        << "Ensure logo transparency is within the range of 0.05 to 1.0";
    QTest::newRow("transparency 1.01")
        << Change([](KelmPreferences& p) { p.logoTransparency = 1.01; })
        << "Ensure logo transparency is within the range of 0.05 to 1.0";
    // Three rules are broken at once. Validation stops at the first one in its own order, and the
    // name comes before the row count and the transparency.
    QTest::newRow("first failing rule") << Change([](KelmPreferences& p) {
        p.logoTransparency = 5;
        p.maxNumOfRecordsPerPage = 0;
        p.userName = "ab";
    }) << "Username should be at least 3 chars";
}

void TestKelmPreferences::validation()
{
    QFETCH(Change, change);
    QFETCH(QString, message);
    KelmPreferences p;
    change(p);
    const ErrorCodeString result = p.validate();
    QCOMPARE(result.errorString, message);
    // The rules share one error code, so only the message tells them apart.
    QCOMPARE(result.errorCode, message.isEmpty() ? 0 : 10004);
}

// Each row changes one field of a default object. Rows marked true name the fields operator==
// leaves out, which writeIfChanged() consequently does not treat as a change either.
void TestKelmPreferences::equality_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("equal");

    QTest::newRow("insertedBy") << Change([](KelmPreferences& p) { p.insertedBy = "x"; }) << true;
    QTest::newRow("insertedDateTime")
        << Change([](KelmPreferences& p) { p.insertedDateTime = QDateTime::currentDateTime(); }) << true;
    QTest::newRow("unsupportedDevices") << Change([](KelmPreferences& p) { p.unsupportedDevices = {1, 5}; })
                                        << true;
    QTest::newRow("own rev") << Change([](KelmPreferences& p) { p.ownRev = Version(9, 0, 0, 'r'); }) << true;
    // The inherited revision counts, so a default object at 1.0.1r differs from one with the same
    // settings read from a 1.0.3 document.
    QTest::newRow("inherited rev") << Change([](KelmPreferences& p) { p.rev = KelmPreferences::currentRev(); })
                                   << false;
    // The same five families as the default {2, 3, 0, 4, 5}, only sorted. The order alone makes
    // the sets unequal.
    QTest::newRow("supported order") << Change([](KelmPreferences& p) { p.supportedDevices = {0, 2, 3, 4, 5}; })
                                     << false;
    QTest::newRow("saved unit") << Change([](KelmPreferences& p) {
        p.savedUnits.append(DeviceId(OrvaneDevice::VOREL, "m", "s", "10.19.0.1"));
    }) << false;
    QTest::newRow("colour") << Change([](KelmPreferences& p) { p.phaseBColor = 2; }) << false;
    QTest::newRow("query") << Change([](KelmPreferences& p) { p.customQueries["a"] = "SELECT 1"; }) << false;
    QTest::newRow("export") << Change([](KelmPreferences& p) { p.customExports.append(CustomExport()); }) << false;
    QTest::newRow("view type") << Change([](KelmPreferences& p) { p.vrMtrViewType = 1; }) << false;
    QTest::newRow("search basis") << Change([](KelmPreferences& p) { p.mtrSearchBasis = 2; }) << false;
    QTest::newRow("language") << Change([](KelmPreferences& p) { p.currentLanguage = "Deutsch"; }) << false;
    QTest::newRow("zedra") << Change([](KelmPreferences& p) { p.useZEDRAReport = true; }) << false;
}

void TestKelmPreferences::equality()
{
    QFETCH(Change, change);
    QFETCH(bool, equal);
    const KelmPreferences a;
    KelmPreferences b;
    change(b);
    QCOMPARE(a == b, equal);
    QCOMPARE(a != b, !equal);
}

void TestKelmPreferences::deviceSupportAndSavedUnits()
{
    KelmPreferences p;
    // Switching a family on takes it out of the unsupported list and appends it to the end of the
    // supported one, so the order of the others is kept.
    p.setDeviceSupported(1, true);
    QCOMPARE(p.supportedDevices, QVector<int>({2, 3, 0, 4, 5, 1}));
    QVERIFY(p.unsupportedDevices.isEmpty());
    QVERIFY(p.isDeviceSupported(1));
    p.setDeviceSupported(3, false);
    // The repeated call must change nothing. In particular 3 may not appear twice in the
    // unsupported list.
    p.setDeviceSupported(3, false);
    QCOMPARE(p.supportedDevices, QVector<int>({2, 0, 4, 5, 1}));
    QCOMPARE(p.unsupportedDevices, QVector<int>({3}));
    QVERIFY(!p.isDeviceSupported(3));

    p.savedUnits = {DeviceId(OrvaneDevice::VOREL, "a", "1", "10.19.0.1"),
                    DeviceId(OrvaneDevice::DALLIX, "b", "2", "10.19.0.2"),
                    DeviceId(OrvaneDevice::QUIBEX, "c", "3", "10.19.0.1")};
    QVERIFY(p.hasSavedUnitIp("10.19.0.2"));
    QVERIFY(!p.hasSavedUnitIp("10.19.0.02"));
    // Two units hold this address and only the first of them is removed: the QUIBEX entry remains
    // behind the DALLIX one. Removing an address that no unit holds leaves the list alone.
    p.removeSavedUnit("10.19.0.1");
    QCOMPARE(p.savedUnitIps(), QStringList({"10.19.0.2", "10.19.0.1"}));
    p.removeSavedUnit("10.19.0.9");
    QCOMPARE(p.savedUnits.size(), 2);

    QCOMPARE(p.nomenclatureFor("Site"), p.nomSite);
    QCOMPARE(p.nomenclatureFor("Loc. Code"), p.nomLocCode);
    // The key is case-sensitive, and an unknown one gives an empty text.
    QCOMPARE(p.nomenclatureFor("site"), QString());
}

// Basis 3 follows the first widget: "Meter SN" gives 0, "Utility Serial" 1, "Comm Serial" 2, and
// an unknown label falls back to 0. Another basis is returned unchanged, as the "comm" row shows
// with 2 although "Meter SN" is on top.
void TestKelmPreferences::effectiveSearchBasis_data()
{
    QTest::addColumn<int>("basis");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("effective");
    QTest::newRow("comm") << 2 << "Meter SN" << 2;
    QTest::newRow("top meter") << 3 << "Meter SN" << 0;
    QTest::newRow("top utility") << 3 << "Utility Serial" << 1;
    QTest::newRow("top comm") << 3 << "Comm Serial" << 2;
    QTest::newRow("top other") << 3 << "Serial" << 0;
}

void TestKelmPreferences::effectiveSearchBasis()
{
    QFETCH(int, basis);
    QFETCH(QString, first);
    QFETCH(int, effective);
    KelmPreferences p;
    p.mtrSearchBasis = basis;
    p.meterWidgetsOrder[0] = first;
    QCOMPARE(p.effectiveMeterSearchBasis(), effective);
}

void TestKelmPreferences::fileReadAndWrite()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("userPrefs.json");
    // Only the path is compared. Reads and writes below use the temporary directory, so the user's
    // own preferences are not touched.
    QCOMPARE(KelmPreferencesFile::defaultPath(),
             QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("userPrefs.json"));

    // Missing or broken files give the defaults.
    QCOMPARE(KelmPreferencesFile::read(path), KelmPreferences());
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{\"userName\": ");
    broken.close();
    QCOMPARE(KelmPreferencesFile::read(path), KelmPreferences());
    // A repeated key, which Qt's parser reads with a leak, is not read either.
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{\"userName\": \"Tech One\", \"customExports\": [], \"customExports\": []}");
    broken.close();
    QCOMPARE(KelmPreferencesFile::read(path), KelmPreferences());

    KelmPreferences p(fixture("userPrefs_1_0_1.json"));
    bool written = false;
    // The file still holds the text with the repeated key, which reads as defaults. The fixture
    // differs from those, so a write has to happen.
    QVERIFY(KelmPreferencesFile::writeIfChanged(path, p, &written).isOk());
    QVERIFY(written);
    const KelmPreferences back = KelmPreferencesFile::read(path);
    // p was read as 1.0.1r, but the written document carries the class's own revision.
    QCOMPARE(back.rev.toString(), QStringLiteral("1.0.3r"));
    QCOMPARE(back.userName, QStringLiteral("Tech One"));
    QCOMPARE(KelmPreferencesFile::read(path), back);

    // A set differing only in what equality ignores is not written again.
    KelmPreferences stamped = back;
    // The copy is made from back and not from p, because p's inherited revision 1.0.1r would count
    // as a difference and cause a write.
    stamped.insertedBy = "Someone Else";
    QVERIFY(KelmPreferencesFile::writeIfChanged(path, stamped, &written).isOk());
    QVERIFY(!written);
    // The name on disk is the evidence that nothing was written, independent of the flag.
    QCOMPARE(KelmPreferencesFile::read(path).insertedBy, QStringLiteral("Tech One"));
}

void TestKelmPreferences::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("userPrefs.json");
    KelmPreferences old;
    old.userName = "Old User";
    QVERIFY(KelmPreferencesFile::write(path, old).isOk());
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray oldText = before.readAll();
    before.close();

    // A file-size limit makes every write beyond a few bytes fail, also for
    // a privileged user.
    KelmPreferences next;
    next.userName = "New User";
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write call
    // fails with an error that write() can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
    // limit again afterwards. 16 bytes is less than the preferences document needs.
    small.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ErrorCodeString result = KelmPreferencesFile::write(path, next);
    // Limit and handler are restored before the result is checked, because a failing check returns
    // from the function at once and would leave the rest of the process unable to write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!result.isOk());
    QCOMPARE(result.errorCode, 1);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so a partly overwritten file would be noticed even if it still
    // parsed.
    QCOMPARE(after.readAll(), oldText);
    QCOMPARE(KelmPreferencesFile::read(path).userName, QStringLiteral("Old User"));
    // The failed write may not leave a second file, such as an unfinished temporary one, beside
    // the old document.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"userPrefs.json"}));
}

KELM_TEST_GUILESS_MAIN(TestKelmPreferences)
#include "tst_kelmpreferences.moc"
