/*
 * Pins down how TrennicPreferences reads JSON, writes it back, validates itself and compares.
 * Preferences are built from a stored document or from a few keys, and the outcome is seen in the
 * members or in toJson(), so reader and writer are exercised together. Keys that a table row
 * leaves out keep their defaults, and the defaults pass validate(), so a row shows the effect of
 * just the keys it names. The tests share no state, so they can be run singly or in another order.
 */
#include "instruments/trennic/TrennicPreferences1_0_1.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Loads a stored document from the golden folder, which QFINDTESTDATA looks up. A file that cannot
// be opened gives an empty object and no failure at this point, so golden101() and olderDocument()
// check isEmpty() before they use the content.
QJsonObject golden(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(QLatin1String(name))));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    // Text that does not parse gives a null document, whose object() is empty, so bad JSON looks
    // the same to the caller as a file that will not open.
    return QJsonDocument::fromJson(file.readAll()).object();
}

using Filters = QVector<int>;

// Turns the three enum values into plain numbers, so that a row can list them and QCOMPARE can
// compare whole lists. In the tables below 0 is stationId, 1 is meterSerial, 2 is siteName and 3
// is a filter that is not set.
Filters filtersOf(const TrennicPreferences& p)
{
    return {int(p.stationFilters[0]), int(p.stationFilters[1]), int(p.stationFilters[2])};
}

// Casts without a range check, which lets stationFiltersWritten() store a number that has no
// filter name. The list needs at least three elements, since at() requires a valid index.
void setFilters(TrennicPreferences& p, const Filters& f)
{
    for (int i = 0; i < 3; ++i)
        p.stationFilters[i] = StationFilter(f.at(i));
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to fill the
// table for the slot named without that ending. A column added in _data also needs a value in
// every row and a QFETCH of exactly the same type.
class TestTrennicPreferences : public QObject
{
    Q_OBJECT

private slots:
    void golden101();
    void defaults();
    void notAnObject();
    void revisionIsNeverRead_data();
    void revisionIsNeverRead();
    void numbers_data();
    void numbers();
    void stationFiltersRead_data();
    void stationFiltersRead();
    void stationFiltersWritten();
    void nomenclatureMigration_data();
    void nomenclatureMigration();
    void olderDocument();
    void validate_data();
    void validate();
    void equality();
    void phaseColors();
};

void TestTrennicPreferences::golden101()
{
    const QJsonObject object = golden("userPreferences.json");
    QVERIFY(!object.isEmpty());
    const TrennicPreferences p(object);
    QCOMPARE(p.colorPHA, 2);
    QCOMPARE(p.colorPHB, 5);
    QCOMPARE(p.colorPHC, 7);
    QCOMPARE(p.beeperSound, false);
    QCOMPARE(p.brightnessAutoAdjust, true);
    QCOMPARE(p.delayBetweenTests, 15);
    QCOMPARE(p.defaultMultiplierLimit, 12.5);
    QCOMPARE(p.brightnessLevel, 85.0);
    QCOMPARE(p.userName, QStringLiteral("Field Crew 7"));
    QCOMPARE(p.sysName, QStringLiteral("CAT. 7281 North"));
    QCOMPARE(p.calDueNotifyDays, 45);
    QCOMPARE(p.stdPulseParams, StdPulseParams(0.5, 0, 1));
    QCOMPARE(p.defaultCtTestType, QStringLiteral("RATIO"));
    QCOMPARE(p.defaultCountry, QStringLiteral("Canada"));
    QCOMPARE(p.defaultState, QStringLiteral("ON"));
    QCOMPARE(p.enableHttpServer, true);
    QCOMPARE(p.nomMeterSN, QStringLiteral("Badge"));
    QCOMPARE(p.nomLocCode, QStringLiteral("Zone"));
    QCOMPARE(p.insertedBy, QStringLiteral("tech1"));
    // QDateTime equality compares points in time, so this holds whichever time zone the member is
    // kept in.
    QCOMPARE(p.insertedDateTime, QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC));
    QCOMPARE(filtersOf(p), (Filters{1, 2, 3}));
    QCOMPARE(p.captureTestNotes, true);
    QCOMPARE(p.probesAsCurrentChans, true);
    QCOMPARE(p.pauseBetweenCtPhases, true);
    QCOMPARE(p.set5sAnd45sPowerPairV2ToVb, true);
    QCOMPARE(p.warmUpBetweenTest, true);
    QCOMPARE(p.warmUpBetweenTestTime, 25);
    QCOMPARE(p.validate(), ErrorCodeString());

    // Comparing whole objects works in both directions: a key that is read but not written fails
    // here, and so does a key that toJson() adds to those in the document.
    QCOMPARE(p.toJson(), object);
    // Takes the QJsonValue constructor instead of the QJsonObject one. The comparison operator
    // leaves out insertedBy and insertedDateTime, as equality() shows, so for those two the JSON
    // comparison above is the one that counts.
    QCOMPARE(TrennicPreferences(p.toJsonValue()), p);
}

void TestTrennicPreferences::defaults()
{
    const TrennicPreferences p;
    const QJsonObject json = p.toJson();
    QCOMPARE(json.value("rev").toString(), QStringLiteral("1.0.1r"));
    // The filters 0, 3, 3 in their written form: an unset filter becomes an empty text, so the
    // array keeps its three elements.
    QCOMPARE(json.value("stationFilters").toArray(), (QJsonArray{"stationId", "", ""}));
    QCOMPARE(json.value("colorPHA").toInt(), 0);
    QCOMPARE(json.value("colorPHB").toInt(), 6);
    QCOMPARE(json.value("colorPHC").toInt(), 1);
    QCOMPARE(json.value("userName").toString(), QStringLiteral("ORVANE"));
    QCOMPARE(json.value("sysName").toString(), QStringLiteral("CAT. 7281"));
    QCOMPARE(json.value("defaultCtTestType").toString(), QStringLiteral("BURDEN + RATIO"));
    QCOMPARE(json.value("nomMeterSN").toString(), QStringLiteral("Meter SN"));
    QCOMPARE(json.value("nomUtilitySerial").toString(), QStringLiteral("Utility Serial"));
    QCOMPARE(json.value("nomCommSerial").toString(), QStringLiteral("Comm Serial"));
    QCOMPARE(json.value("nomSite").toString(), QStringLiteral("Site"));
    QCOMPARE(json.value("nomLocID").toString(), QStringLiteral("Loc. ID"));
    QCOMPARE(json.value("nomLocCode").toString(), QStringLiteral("Loc. Code"));
    QCOMPARE(json.value("insertedDateTime").toString(), QString());
    QCOMPARE(json.value("warmUpBetweenTestTime").toInt(), 10);
    // The base part writes 27 keys and the derived part adds 8, which makes 35. The key rev is
    // written by both but counted once, because the derived value replaces the base value under
    // the same key.
    QCOMPARE(json.size(), 27 + 8);
    QCOMPARE(p.validate(), ErrorCodeString());

    // The 1.0.0r part alone writes its own revision.
    const TrennicPreferences_1_0_0 base;
    QCOMPARE(base.toJson().value("rev").toString(), QStringLiteral("1.0.0r"));
    QCOMPARE(base.toJson().size(), 27);
}

void TestTrennicPreferences::notAnObject()
{
    QCOMPARE(TrennicPreferences(QJsonValue(QJsonArray{1})), TrennicPreferences());
    QCOMPARE(TrennicPreferences(QJsonValue(QStringLiteral("prefs"))), TrennicPreferences());
    // A null value leaves the default filters 0, 3, 3. This differs from an object whose
    // stationFilters has the wrong type, which gives 0, 0, 0 in stationFiltersRead().
    QCOMPARE(filtersOf(TrennicPreferences(QJsonValue())), (Filters{0, 3, 3}));
}

// The undefined value stands for a document without the key, since a table row needs a value in
// each column.
void TestTrennicPreferences::revisionIsNeverRead_data()
{
    QTest::addColumn<QJsonValue>("rev");
    QTest::newRow("1.0.0r") << QJsonValue("1.0.0r");
    QTest::newRow("9.9.9r") << QJsonValue("9.9.9r");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
}

void TestTrennicPreferences::revisionIsNeverRead()
{
    QFETCH(QJsonValue, rev);
    QJsonObject object = golden("userPreferences.json");
    object.remove("rev");
    if (!rev.isUndefined())
        object.insert("rev", rev);
    const TrennicPreferences p(object);
    // Whatever revision the document claims, the result equals the one read from the untouched
    // document.
    QCOMPARE(p, TrennicPreferences(golden("userPreferences.json")));
    QCOMPARE(p.rev, Version(1, 0, 1, 'r'));
    // The derived class declares its own rev, which hides the one in the base. Both exist in one
    // object with different values, so the base member can be reached only by its qualified name.
    QCOMPARE(p.TrennicPreferences_1_0_0::rev, Version(1, 0, 0, 'r'));
    QCOMPARE(p.validate(), ErrorCodeString());
    QCOMPARE(p.toJson().value("rev").toString(), QStringLiteral("1.0.1r"));
}

// Two reading rules meet here. Colours accept whole numbers in the int range and turn other
// numbers into 0, while the delay, the notify days and the warm-up time drop the fraction. A text
// is not converted to a number in either case.
void TestTrennicPreferences::numbers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("colour fraction") << "colorPHA" << QJsonValue(2.5) << 0;
    QTest::newRow("colour text") << "colorPHA" << QJsonValue("3") << 0;
    QTest::newRow("colour whole") << "colorPHB" << QJsonValue(3.0) << 3;
    // This value is 2 to the power of 32, too large for an int. The result is 0 although colorPHC
    // defaults to 1, so a number that does not fit replaces the default, while the text in the
    // next row leaves it at 1.
    QTest::newRow("colour out of range") << "colorPHC" << QJsonValue(4294967296.0) << 0;
    QTest::newRow("colour text keeps") << "colorPHC" << QJsonValue("7") << 1;
    QTest::newRow("delay truncated") << "delayBetweenTests" << QJsonValue(7.9) << 7;
    // Truncation goes towards zero: -2.5 becomes -2, where rounding down would give -3.
    QTest::newRow("delay negative") << "delayBetweenTests" << QJsonValue(-2.5) << -2;
    QTest::newRow("delay text") << "delayBetweenTests" << QJsonValue("5") << -1;
    QTest::newRow("notify days") << "calDueNotifyDays" << QJsonValue(14.99) << 14;
    QTest::newRow("warm-up") << "warmUpBetweenTestTime" << QJsonValue(3.7) << 3;
}

void TestTrennicPreferences::numbers()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    const TrennicPreferences p(QJsonObject{{key, value}});
    // Looking the value up in the written JSON by the same key lets one test body serve different
    // members without a switch over their names.
    QCOMPARE(p.toJson().value(key).toInt(), expected);
}

// Three outcomes have to be kept apart. Without the key the defaults 0, 3, 3 stay. An array of
// exactly three elements is read one element at a time. Another length or another type sets all
// three filters to 0.
void TestTrennicPreferences::stationFiltersRead_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<Filters>("expected");

    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << Filters{0, 3, 3};
    QTest::newRow("names") << QJsonValue(QJsonArray{"meterSerial", "siteName", ""}) << Filters{1, 2, 3};
    // An unknown text means not set, so "x" gives 3, but an element that is not a text gives 0,
    // the same number as stationId. Hence 3, 0, 0.
    QTest::newRow("unknown and number") << QJsonValue(QJsonArray{"x", "stationId", 5}) << Filters{3, 0, 0};
    QTest::newRow("other case") << QJsonValue(QJsonArray{"StationId", "", ""}) << Filters{3, 3, 3};
    QTest::newRow("empty array") << QJsonValue(QJsonArray{}) << Filters{0, 0, 0};
    QTest::newRow("four elements")
        << QJsonValue(QJsonArray{"meterSerial", "", "", ""}) << Filters{0, 0, 0};
    QTest::newRow("bare text") << QJsonValue("stationId") << Filters{0, 0, 0};
}

void TestTrennicPreferences::stationFiltersRead()
{
    QFETCH(QJsonValue, value);
    QFETCH(Filters, expected);
    QJsonObject object;
    if (!value.isUndefined())
        object.insert("stationFilters", value);
    QCOMPARE(filtersOf(TrennicPreferences(object)), expected);
}

void TestTrennicPreferences::stationFiltersWritten()
{
    TrennicPreferences p;
    // The 9 lies outside the named filters and is written as an empty text, just like the 3 after
    // it.
    setFilters(p, {1, 9, 3});
    QCOMPARE(p.toJson().value("stationFilters").toArray(), (QJsonArray{"meterSerial", "", ""}));
}

// Older documents keep the labels in a nested userNomenclature object under other names, and
// reading moves them to the nom keys. Two old names can lead to one new key, so the order in which
// the reader takes them decides the result.
void TestTrennicPreferences::nomenclatureMigration_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // QJsonObject sorts its keys, which puts "Meter SN" before "Meter Serial". A walk in key order
    // would therefore end with A; the expected B shows that the reader uses an order of its own.
    QTest::newRow("later pair wins")
        << QJsonObject{{"userNomenclature", QJsonObject{{"Meter Serial", "A"}, {"Meter SN", "B"}}}}
        << "nomMeterSN" << "B";
    QTest::newRow("site name to location id")
        << QJsonObject{{"userNomenclature", QJsonObject{{"Site Name", "X"}}}} << "nomLocID" << "X";
    // The old label wins even where the new key is present: T is replaced by S.
    QTest::newRow("overrides the new key")
        << QJsonObject{{"nomSite", "T"}, {"userNomenclature", QJsonObject{{"Station ID", "S"}}}}
        << "nomSite" << "S";
    // An old label that is not a text clears the member instead of leaving the default "Comm
    // Serial".
    QTest::newRow("not a text")
        << QJsonObject{{"userNomenclature", QJsonObject{{"Comm Serial", 5}}}} << "nomCommSerial" << "";
    QTest::newRow("not an object keeps")
        << QJsonObject{{"nomLocCode", "Z"}, {"userNomenclature", "Loc. Code"}} << "nomLocCode" << "Z";
    QTest::newRow("location code")
        << QJsonObject{{"userNomenclature", QJsonObject{{"Location Code", "L1"}, {"Loc. Code", "L2"}}}}
        << "nomLocCode" << "L2";
}

void TestTrennicPreferences::nomenclatureMigration()
{
    QFETCH(QJsonObject, object);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const TrennicPreferences p(object);
    QCOMPARE(p.toJson().value(key).toString(), expected);
    // The old object must not be written back. If it were, the next read would let its labels
    // override later changes to the nom keys.
    QVERIFY(!p.toJson().contains("userNomenclature"));
}

void TestTrennicPreferences::olderDocument()
{
    const QJsonObject object = golden("userPreferences_1_0_0.json");
    QVERIFY(!object.isEmpty());
    const TrennicPreferences p(object);
    QCOMPARE(p.nomMeterSN, QStringLiteral("Serial B"));
    QCOMPARE(p.nomUtilitySerial, QStringLiteral("Utility"));
    QCOMPARE(p.nomCommSerial, QString());
    QCOMPARE(p.nomSite, QStringLiteral("Station"));
    QCOMPARE(p.nomLocID, QStringLiteral("Site Name Label"));
    QCOMPARE(p.nomLocCode, QStringLiteral("Code"));
    QCOMPARE(p.defaultState, QStringLiteral("TX"));
    // The added members keep their defaults.
    QCOMPARE(filtersOf(p), (Filters{0, 3, 3}));
    QCOMPARE(p.warmUpBetweenTestTime, 10);
    QCOMPARE(p.toJson().value("rev").toString(), QStringLiteral("1.0.1r"));
    QCOMPARE(p.validate(), ErrorCodeString());

    // Reading the same object through the base class gives the same migrated label, so the
    // migration belongs to the base part and only the written revision differs.
    const TrennicPreferences_1_0_0 base(object);
    QCOMPARE(base.nomMeterSN, QStringLiteral("Serial B"));
    QCOMPARE(base.toJson().value("rev").toString(), QStringLiteral("1.0.0r"));
}

// validate() reports one problem at a time, so several rows break two rules at once to fix which
// check comes first. Code 0 with an empty message means valid, and repeated labels have the code
// 10004 where the other failures here have 4.
void TestTrennicPreferences::validate_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const QString letters = QStringLiteral("Username can only contain letters and numbers");
    QTest::newRow("defaults") << QJsonObject() << 0 << QString();
    // 8 is one past the last colour. Phases B and C also share colour 0, so the message shows that
    // the range is checked before uniqueness.
    QTest::newRow("colour A") << QJsonObject{{"colorPHA", 8}, {"colorPHB", 0}, {"colorPHC", 0}} << 4
                              << "Color for phase A is invalid";
    QTest::newRow("colour B") << QJsonObject{{"colorPHB", -1}} << 4 << "Color for phase B is invalid";
    QTest::newRow("colour C") << QJsonObject{{"colorPHC", 8}} << 4 << "Color for phase C is invalid";
    QTest::newRow("colours repeat") << QJsonObject{{"colorPHA", 0}, {"colorPHB", 6}, {"colorPHC", 6}} << 4
                                    << "Colors should be unique";
    QTest::newRow("dim") << QJsonObject{{"brightnessLevel", 39.9}} << 4
                         << "BrightnessLevel cannot be less than 40";
    // The lower limit is not applied while the brightness adjusts itself, so 39.9 passes here and
    // fails in the row above.
    QTest::newRow("dim but automatic")
        << QJsonObject{{"brightnessLevel", 39.9}, {"brightnessAutoAdjust", true}} << 0 << QString();
    QTest::newRow("bright") << QJsonObject{{"brightnessLevel", 100.5}} << 4
                            << "BrightnessLevel cannot be more than 100";
    QTest::newRow("limits pass 40") << QJsonObject{{"brightnessLevel", 40.0}} << 0 << QString();
    QTest::newRow("limits pass 100") << QJsonObject{{"brightnessLevel", 100.0}} << 0 << QString();
    // An empty name is also too short, yet the message is about characters, so that check runs
    // before the length check. The name "a" passes the first and fails the second.
    QTest::newRow("empty name") << QJsonObject{{"userName", ""}} << 4 << letters;
    QTest::newRow("short name") << QJsonObject{{"userName", "a"}} << 4
                                << "Username should be at least 2 chars";
    QTest::newRow("underscore") << QJsonObject{{"userName", "ab_c"}} << 4 << letters;
    // A blank between letters is accepted, although the message speaks of letters and numbers
    // only.
    QTest::newRow("blank inside") << QJsonObject{{"userName", "ab c"}} << 0 << QString();
    // The state has to belong to the chosen country: AL fails with Canada, while golden101()
    // passes with Canada and ON.
    QTest::newRow("state of another country")
        << QJsonObject{{"defaultCountry", "Canada"}, {"defaultState", "AL"}} << 4
        << "Country and|or state is not valid";
    QTest::newRow("unknown country") << QJsonObject{{"defaultCountry", "Atlantis"}} << 4
                                     << "Country and|or state is not valid";
    QTest::newRow("state case") << QJsonObject{{"defaultState", "al"}} << 4
                                << "Country and|or state is not valid";
    QTest::newRow("labels repeat") << QJsonObject{{"nomSite", "Site"}, {"nomLocID", "Site"}} << 10004
                                   << "Nomenclature values are not unique";
    QTest::newRow("labels differ in case")
        << QJsonObject{{"nomSite", "Site"}, {"nomLocID", "site"}} << 0 << QString();
    // Three unset filters would fail as well, so the colour message shows that colours are checked
    // first.
    QTest::newRow("colours before filters")
        << QJsonObject{{"colorPHA", 9}, {"stationFilters", QJsonArray{"", "", ""}}} << 4
        << "Color for phase A is invalid";
    QTest::newRow("filters 3 0 1") << QJsonObject{{"stationFilters", QJsonArray{"", "stationId", "meterSerial"}}}
                                   << 4 << "Primary Filter should be set";
    // Filters must be filled without a gap: the third is set here while the second is 3, not set.
    QTest::newRow("filters 0 3 1") << QJsonObject{{"stationFilters", QJsonArray{"stationId", "", "meterSerial"}}}
                                   << 4 << "Must set Secondary Filter";
    QTest::newRow("filters 1 1 3") << QJsonObject{{"stationFilters", QJsonArray{"meterSerial", "meterSerial", ""}}}
                                   << 4 << "Set Station Filters should be unique";
    // The repeat is between the first and the third filter, so comparing neighbours would not find
    // it. Unset filters do not count as repeats, which is why 0, 3, 3 passes below.
    QTest::newRow("filters 0 1 0") << QJsonObject{{"stationFilters", QJsonArray{"stationId", "meterSerial", "stationId"}}}
                                   << 4 << "Set Station Filters should be unique";
    // A site name needs a second filter beside it, whereas a station id may stand alone: 2, 3, 3
    // fails, but 0, 3, 3 and 2, 0, 3 pass.
    QTest::newRow("filters 2 3 3") << QJsonObject{{"stationFilters", QJsonArray{"siteName", "", ""}}} << 4
                                   << "'Site Name' Primary Station filter should have at least a Second filter";
    QTest::newRow("filters 0 3 3") << QJsonObject{{"stationFilters", QJsonArray{"stationId", "", ""}}} << 0
                                   << QString();
    QTest::newRow("filters 2 0 3") << QJsonObject{{"stationFilters", QJsonArray{"siteName", "stationId", ""}}}
                                   << 0 << QString();
}

void TestTrennicPreferences::validate()
{
    QFETCH(QJsonObject, changes);
    QFETCH(int, code);
    QFETCH(QString, message);
    const TrennicPreferences p(changes);
    QCOMPARE(p.validate(), ErrorCodeString(code, message));
}

void TestTrennicPreferences::equality()
{
    const TrennicPreferences a;
    TrennicPreferences b;
    b.insertedBy = QStringLiteral("x");
    b.insertedDateTime = QDateTime::currentDateTime();
    QVERIFY(a == b);

    // Copying a back before each change leaves one differing member at a time, so a failure points
    // at the member that the comparison misses.
    b = a;
    b.warmUpBetweenTestTime = 11;
    QVERIFY(a != b);
    b = a;
    b.stationFilters[2] = StationFilter::SiteName;
    QVERIFY(a != b);
    b = a;
    b.nomLocCode = QStringLiteral("Other");
    QVERIFY(a != b);
    b = a;
    b.stdPulseParams.phase = 1;
    QVERIFY(a != b);
    // Only the base's revision takes part.
    b = a;
    b.rev = Version(1, 0, 2, 'r');
    QVERIFY(a == b);
    // This is the revision that both the comparison and validate() look at; changing the derived
    // one above had no effect on equality.
    b.TrennicPreferences_1_0_0::rev = Version(1, 0, 2, 'r');
    QVERIFY(a != b);
    QCOMPARE(b.validate(), ErrorCodeString(4, QStringLiteral("Rev is invalid")));

    TrennicPreferences nanA;
    TrennicPreferences nanB;
    // NaN is unequal to itself, so two objects holding it differ even though the rest of their
    // members agree.
    nanA.brightnessLevel = nanB.brightnessLevel = std::nan("");
    QVERIFY(nanA != nanB);
}

void TestTrennicPreferences::phaseColors()
{
    QCOMPARE(TrennicPreferences::validPhaseColors(), (QVector<qint32>{0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(TrennicPreferences::phaseColor(2), QColor(0, 181, 0));
    QCOMPARE(TrennicPreferences::phaseColor(7), QColor(157, 0, 255));
    // 8 and -1 lie just outside the valid range 0 to 7 at either end. Both give black, and the
    // name for 8 is an empty string, so no index needs checking before the call.
    QCOMPARE(TrennicPreferences::phaseColor(8), QColor(0, 0, 0));
    QCOMPARE(TrennicPreferences::phaseColor(-1), QColor(0, 0, 0));
    QCOMPARE(TrennicPreferences::phaseLightColor(3), QColor(215, 150, 113));
    QCOMPARE(TrennicPreferences::phaseLightColor(5), QColor(255, 150, 66));
    QCOMPARE(TrennicPreferences::phaseLightColor(42), QColor(0, 0, 0));
    QCOMPARE(TrennicPreferences::phaseColorName(0), QStringLiteral("red"));
    QCOMPARE(TrennicPreferences::phaseColorName(6), QStringLiteral("yellow"));
    QCOMPARE(TrennicPreferences::phaseColorName(8), QString());
}

// The .moc file is included at the end because the Q_OBJECT class is defined in this source file,
// and its meta-object code needs the full class definition before it.
KELM_TEST_GUILESS_MAIN(TestTrennicPreferences)
#include "tst_trennicpreferences.moc"
