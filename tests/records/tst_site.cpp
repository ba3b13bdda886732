/*
 * Exercises the Site record: its defaults, its JSON and row forms, the rules for state, country
 * and coordinates, the reading and writing of GPS text, and the layout of the full address. Round
 * trips go through JSON and a row and must give back an equal Site. Validation and GPS cases are
 * tables, with each _data slot feeding the slot it is named after. The validation rows change one
 * shared Site step by step, so their order is part of what they test.
 */
#include "records/Site.h"
#include "support/RecordRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace RecordRoundTrip;

class TestSite : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void jsonReading();
    void roundTrips();
    void rowTexts();
    void validation_data();
    void validation();
    void gpsText_data();
    void gpsText();
    void gpsParsing_data();
    void gpsParsing();
    void fullAddress();
    void equality();
};

// The JSON has 18 fields: the 14 site columns listed below and four common ones, which mid(4)
// skips. The list also fixes the column order, and previousKey is written as text, so no previous
// record shows as "0".
void TestSite::defaults()
{
    const QJsonObject json = Site().toJson();
    QCOMPARE(json.size(), 18);
    QCOMPARE(json.value("siteState"), QJsonValue("AL"));
    QCOMPARE(json.value("siteCountry"), QJsonValue("United States"));
    QCOMPARE(json.value("siteLatitude"), QJsonValue(0.0));
    QCOMPARE(json.value("previousKey"), QJsonValue("0"));
    QCOMPARE(json.value("siteName"), QJsonValue(""));
    QCOMPARE(rowColumns<Site>().mid(4),
             (QStringList{"siteName", "siteAddress", "siteAddress2", "siteCity", "siteState", "siteZipCode",
                          "siteCountry", "siteDescription", "siteLatitude", "siteLongitude", "siteLocationCode",
                          "modificationNum", "revReason", "previousKey"}));
}

void TestSite::jsonReading()
{
    // Numbers are not taken from text, nor keys from numbers: "33.5" leaves the latitude at 0 and
    // 7 leaves the key at 0. 2.9 is cut to 2, unknown names are ignored, and the absent state and
    // country keep their defaults.
    const Site s(QJsonValue(QJsonObject{{"siteLatitude", "33.5"}, {"previousKey", 7}, {"modificationNum", 2.9},
                                        {"siteName", "N"}, {"unknown", 1}}));
    QCOMPARE(s.siteLatitude, 0.0);
    QCOMPARE(s.previousKey, qint64(0));
    QCOMPARE(s.modificationNum, 2);
    QCOMPARE(s.siteName, QStringLiteral("N"));
    QCOMPARE(s.siteState, QStringLiteral("AL"));
    QCOMPARE(s.siteCountry, QStringLiteral("United States"));
    QCOMPARE(Site(QJsonValue(5)), Site());

    // A row without state and country gives empty texts, which fail.
    const Site fromRow{KeyValues{{"siteName", "N"}}};
    QVERIFY(fromRow.siteState.isEmpty());
    QVERIFY(fromRow.siteCountry.isEmpty());
    QVERIFY(fromRow.validate(false).errorString.contains("Country and/or state is not valid!"));
}

// All 14 site columns are given a value, so one lost on the way through JSON or a row shows up as
// an inequality. Add any new column here too. Quotes, a percent sign, a line break and an accented
// letter check that texts pass through unchanged.
void TestSite::roundTrips()
{
    Site s;
    fillBase(s);
    s.siteName = trickyText();
    s.siteAddress = QStringLiteral("12 Main Road");
    s.siteAddress2 = QStringLiteral("Suite 5%");
    s.siteCity = QStringLiteral("Montréal");
    s.siteState = QStringLiteral("QC");
    s.siteZipCode = QStringLiteral("H2X 1Y4");
    s.siteCountry = QStringLiteral("Canada");
    s.siteDescription = QStringLiteral("line\nline");
    s.siteLatitude = 45.50884;
    s.siteLongitude = -73.58781;
    s.siteLocationCode = QStringLiteral("L'1");
    s.modificationNum = 4;
    s.revReason = QStringLiteral("\"moved\"");
    // This key is above 2^53, so a double could not hold it exactly; it survives JSON only because
    // it is written as text.
    s.previousKey = 1234567890123456789LL;
    QCOMPARE(throughJson(s), s);
    QCOMPARE(throughRow(s), s);
    QCOMPARE(s.toKeyValue().value("siteLocationCode"), QStringLiteral("L'1"));
    QCOMPARE(s.toJson().value("previousKey"), QJsonValue("1234567890123456789"));
}

void TestSite::rowTexts()
{
    Site s;
    s.siteLatitude = 33.52071;
    s.siteLongitude = -86.80249;
    const KeyValues row = s.toKeyValue();
    QCOMPARE(row.value("siteLatitude"), QStringLiteral("33.52071"));
    // Shortest text that reads back the same double.
    QCOMPARE(row.value("siteLongitude"), QStringLiteral("-86.80249"));
    // QCOMPARE on doubles allows a tiny relative difference, so the text checks above are the
    // stricter ones.
    QCOMPARE(Site(row).siteLongitude, -86.80249);
}

void TestSite::validation_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid Site entry - ");
    const QString stateReason = prefix + "Country and/or state is not valid! Make sure 'state' belongs to "
                                         "correct 'country' and vice versa.";
    const QString gpsReason = prefix + "Invalid GPS value! Latitude value should be between -90 and 90, "
                                       "Longitude value should be between -180 and 180";

    // A blank name is accepted while keys are not checked. With checkKey true the missing key is
    // reported first, and the name only once a key is set.
    QTest::newRow("default") << Site() << false << "";
    QTest::newRow("default checked") << Site() << true << prefix + "RecordKey should not be empty!";
    Site s;
    s.recordKey = 3;
    QTest::newRow("blank name checked") << s << true << prefix + "Site Name cannot be blank.";
    s.siteName = QStringLiteral("N");
    // The limits themselves are valid: 90 and -180 pass, while 90.000001 already fails.
    s.siteLatitude = 90;
    s.siteLongitude = -180;
    QTest::newRow("bounds") << s << true << "";
    s.siteLatitude = 90.000001;
    QTest::newRow("latitude") << s << true << gpsReason;
    s.siteLatitude = 0;
    s.siteLongitude = 180.5;
    QTest::newRow("longitude") << s << true << gpsReason;
    // The longitude is still 180.5 from the row before, so two rules are broken at once, and the
    // state error is the one reported.
    s.siteState = QStringLiteral("ON");
    QTest::newRow("state before GPS") << s << true << stateReason;
    s.siteLongitude = 0;
    s.siteCountry = QStringLiteral("Canada");
    QTest::newRow("ON in Canada") << s << true << "";
    // A country that is not known is checked against the US states, so ON fails with it and AL
    // passes.
    s.siteCountry = QStringLiteral("Atlantis");
    QTest::newRow("unknown country is the US") << s << true << stateReason;
    s.siteState = QStringLiteral("AL");
    QTest::newRow("AL in unknown country") << s << true << "";
}

void TestSite::validation()
{
    QFETCH(Site, site);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = site.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

// The text form is rounded, 33.52071 becoming 33.521, and whole numbers lose their decimal point.
// It cannot restore the exact position, unlike the numbers in a row.
void TestSite::gpsText_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<QString>("text");
    QTest::newRow("five digits") << 33.52071 << -86.80249 << "33.521, -86.802";
    QTest::newRow("whole") << 40.0 << -75.0 << "40, -75";
}

void TestSite::gpsText()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(QString, text);
    QCOMPARE(Site::gpsToString(lat, lon), text);
}

// The text must give exactly two numbers. Blanks around them are ignored and empty parts between
// commas are dropped, so a doubled comma still parses.
void TestSite::gpsParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<bool>("valid");
    // lat/lon start at 1 and 2; they show what was stored.
    QTest::newRow("plain") << "33.5,-86.8" << "" << 33.5 << -86.8 << true;
    QTest::newRow("blanks") << " 33.5 ,  -86.8 " << "" << 33.5 << -86.8 << true;
    QTest::newRow("two commas") << "33.5,,-86.8" << "" << 33.5 << -86.8 << true;
    // A wrong number of parts is noticed before anything is stored, so both outputs keep their
    // starting values.
    QTest::newRow("one number") << "33.5" << "Failed to parse GPS String" << 1.0 << 2.0 << false;
    QTest::newRow("three numbers") << "1,2,3" << "Failed to parse GPS String" << 1.0 << 2.0 << false;
    QTest::newRow("empty") << "" << "Failed to parse GPS String" << 1.0 << 2.0 << false;
    // Latitude is converted first. When that fails it is left at 0 and the longitude is not
    // touched; when the longitude fails, the latitude of 5 has already been stored. Callers can
    // therefore see changed outputs after an error.
    QTest::newRow("word first") << "north,5" << "Latitude is not a double" << 0.0 << 2.0 << false;
    QTest::newRow("word second") << "5,west" << "Longitude is not a double" << 5.0 << 0.0 << false;
    // Parsing does not look at the range, so 95 is stored without an error; isValidGpsString is
    // the call that refuses it.
    QTest::newRow("out of range") << "95,10" << "" << 95.0 << 10.0 << false;
}

void TestSite::gpsParsing()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(bool, valid);
    // These differ from the 0 that a failed conversion stores, so an untouched output can be told
    // from a failed one.
    double latitude = 1.0;
    double longitude = 2.0;
    const ErrorCodeString e = Site::parseGpsString(text, latitude, longitude);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
    QCOMPARE(latitude, lat);
    QCOMPARE(longitude, lon);
    QCOMPARE(Site::isValidGpsString(text), valid);
}

void TestSite::fullAddress()
{
    // The flags add, in order, the name, the country and line breaks. Separators stay even when
    // the parts around them are empty, which explains the stray blanks and commas.
    const Site def;
    QCOMPARE(def.getFullAddress(false, true, false), QStringLiteral(" , , AL  USA"));
    QCOMPARE(def.getFullAddress(false, true, true), QStringLiteral(" ,\n, AL \nUSA"));

    Site s;
    s.siteName = QStringLiteral("Depot");
    s.siteAddress = QStringLiteral("12 Main Road");
    s.siteCity = QStringLiteral("Mobile");
    s.siteZipCode = QStringLiteral("36602");
    // Only the exact spelling "United States" is shortened to USA; in lower case it is printed as
    // given.
    s.siteCountry = QStringLiteral("united states");
    QCOMPARE(s.getFullAddress(true, true, true),
             QStringLiteral("Depot:\n12 Main Road ,\nMobile, AL 36602\nunited states"));
    QCOMPARE(s.getFullAddress(false, false, false), QStringLiteral("12 Main Road , Mobile, AL 36602"));
}

void TestSite::equality()
{
    Site a;
    a.siteLongitude = 10;
    Site b = a;
    // Coordinates are compared exactly, so a difference of 1e-12 is enough to make two sites
    // unequal.
    b.siteLongitude = 10 + 1e-12;
    QVERIFY(a != b);
    b = a;
    b.siteName = QStringLiteral("x");
    QVERIFY(a != b);
    a.siteLatitude = qQNaN();
    QVERIFY(!(a == a));

    // Copies, moves and self-assignment keep every field.
    Site c;
    fillBase(c);
    c.siteName = QStringLiteral("name");
    Site moved(std::move(c));
    // The moved-from site must still agree with the new one in these base fields, so the move may
    // not empty them.
    QCOMPARE(c.recordKey, moved.recordKey);
    QCOMPARE(c.insertedBy, moved.insertedBy);
    // Going through the address makes this a self-assignment that compilers do not warn about.
    moved = *&moved;
    QCOMPARE(moved.siteName, QStringLiteral("name"));
}

KELM_TEST_GUILESS_MAIN(TestSite)
#include "tst_site.moc"
