/*
 * Checks two independent tables, the state codes by country and the time zones with their
 * daylight-saving flag. The country tests look codes up by name and by position and show what
 * happens outside the table. The zone tests cover the steps from an offset in seconds to its text,
 * from text and flag to an entry, and from a real zone or the PC's setting to an entry. The last
 * slot changes the TZ environment variable and has to restore it.
 */
#include "instruments/tables/CountryStates.h"
#include "instruments/tables/TimeZoneInfo.h"
#include "support/TestMain.h"

#include <QSet>
#include <QtTest>

class TestTablesRegions : public QObject
{
    Q_OBJECT

private slots:
    void countries_data();
    void countries();
    void stateOfCountry_data();
    void stateOfCountry();
    void countryIds();

    void zoneTable();
    void findZone_data();
    void findZone();
    void zoneByName();
    void offsetText_data();
    void offsetText();
    void zoneOfPc_data();
    void zoneOfPc();
    void zoneOfSystem();
};

void TestTablesRegions::countries_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("United States") << "United States" << 50 << "AL" << "WY";
    QTest::newRow("Canada") << "Canada" << 13 << "AB" << "YT";
    QTest::newRow("Mexico") << "Mexico" << 32 << "AGU" << "ZAC";
    QTest::newRow("Philippines") << "Philippines" << 82 << "ABR" << "00";
    QTest::newRow("Trinidad") << "Trinidad And Tobago" << 15 << "AR" << "TP";
    QTest::newRow("Saint Vincent") << "Saint Vincent And The Grenadines" << 6 << "CH" << "PA";
    QTest::newRow("Cuba") << "Cuba" << 16 << "AR" << "VC";
    QTest::newRow("Dominican Republic") << "Dominican Republic" << 32 << "AZ" << "VA";
    QTest::newRow("Puerto Rico") << "Puerto Rico" << 78 << "AJ" << "YU";
    QTest::newRow("Saint Lucia") << "Saint Lucia" << 10 << "AR" << "VF";
    QTest::newRow("Bahamas") << "Bahamas" << 33 << "AK" << "WB";
    QTest::newRow("Barbados") << "Barbados" << 11 << "AN" << "TH";
}

void TestTablesRegions::countries()
{
    QFETCH(QString, country);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList codes = getStatesOfCountry(country);
    // Has to come before first() and last(), which must not be called on an empty list; a failed
    // QCOMPARE leaves the function.
    QCOMPARE(codes.size(), count);
    QCOMPARE(codes.first(), first);
    QCOMPARE(codes.last(), last);
    // A set drops duplicates, so an equal size proves that no code is listed twice.
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), count);
    const QRegularExpression form("^[A-Z]{2,3}$");
    for (const QString& code : codes)
        QVERIFY2(form.match(code).hasMatch() || code == "00", qPrintable(code));
}

void TestTablesRegions::stateOfCountry_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("valid");
    QTest::newRow("Canada QC") << "Canada" << "QC" << true;
    QTest::newRow("Canada qc") << "Canada" << "qc" << false;
    QTest::newRow("Canada TX") << "Canada" << "TX" << false;
    QTest::newRow("Mexico QUE") << "Mexico" << "QUE" << true;
    QTest::newRow("Philippines QUE") << "Philippines" << "QUE" << true;
    QTest::newRow("Cuba CA") << "Cuba" << "CA" << true;
    QTest::newRow("Puerto Rico CA") << "Puerto Rico" << "CA" << true;
    QTest::newRow("Philippines 00") << "Philippines" << "00" << true;
    // A country that is not found is checked against the United States codes, so TX passes and ON,
    // a Canadian code, fails.
    QTest::newRow("unknown country TX") << "Narnia" << "TX" << true;
    QTest::newRow("unknown country ON") << "Narnia" << "ON" << false;
    QTest::newRow("empty country TX") << "" << "TX" << true;
    // The table spells this name with a capital And, and the match is exact. The lower-case form
    // therefore counts as an unknown country: TX passes and the country's own code TP fails.
    QTest::newRow("lower-case and TX") << "Trinidad and Tobago" << "TX" << true;
    QTest::newRow("lower-case and TP") << "Trinidad and Tobago" << "TP" << false;
    QTest::newRow("empty state") << "United States" << "" << false;
}

void TestTablesRegions::stateOfCountry()
{
    QFETCH(QString, country);
    QFETCH(QString, state);
    QFETCH(bool, valid);
    QCOMPARE(isStateOfCountry(country, state), valid);
}

void TestTablesRegions::countryIds()
{
    const QStringList names = getCountryNames();
    QCOMPARE(names.size(), 12);
    QCOMPARE(names.first(), QStringLiteral("United States"));
    QCOMPARE(names.last(), QStringLiteral("Barbados"));
    int total = 0;
    for (int id = 0; id < names.size(); ++id) {
        QCOMPARE(getStatesOfCountryId(id), getStatesOfCountry(names.at(id)));
        total += getStatesOfCountryId(id).size();
    }
    // This is the sum of the twelve counts in countries_data(), so adding a code to the table
    // means changing both places.
    QCOMPARE(total, 378);
    // An id just outside 0 to 11 gives an empty list, unlike an unknown name in
    // isStateOfCountry(), which falls back to the United States.
    QVERIFY(getStatesOfCountryId(12).isEmpty());
    QVERIFY(getStatesOfCountryId(-1).isEmpty());
    QCOMPARE(getStatesOfCountryId(3).size(), 82);
    QCOMPARE(getStatesOfCountryId(3).last(), QStringLiteral("00"));
    QCOMPARE(getStatesOfCountryId(0).indexOf("TX"), 42);
}

void TestTablesRegions::zoneTable()
{
    const QVector<TimeZoneInfo>& zones = timeZones();
    QCOMPARE(zones.size(), 37);
    // The tz database writes its Etc zones with the sign turned round, so Etc/GMT+12 lies twelve
    // hours behind UTC.
    QCOMPARE(zones.first(), (TimeZoneInfo{"(UTC-12:00) International Date Line West",
                                          "Etc/GMT+12", false}));
    QCOMPARE(zones.at(17), (TimeZoneInfo{"(UTC) Coordinated Universal Time", "UTC", false}));
    QCOMPARE(zones.at(21), (TimeZoneInfo{"(UTC+02:00) Athens, Bucharest ", "EET", true}));
    QCOMPARE(zones.at(33), (TimeZoneInfo{"(UTC+12:00) Auckland, Wellington", "NZ", true}));
    QCOMPARE(zones.last(), (TimeZoneInfo{"(UTC+14:00) Kiritimati Island", "Etc/GMT-14", false}));

    int withDst = 0;
    for (const TimeZoneInfo& z : zones)
        withDst += z.hasDaylightSaving ? 1 : 0;
    QCOMPARE(withDst, 10);

    // Every identifier is one the tz database knows.
    for (const TimeZoneInfo& z : zones)
        QVERIFY2(QTimeZone(z.zoneId.toUtf8()).isValid(), qPrintable(z.zoneId));

    QCOMPARE(getTimeZoneNames().size(), 37);
    QCOMPARE(getTimeZoneNames().at(12), QStringLiteral("(UTC-05:00) Eastern Time (US & Canada)"));
    QCOMPARE(defaultTimeZoneId(), QStringLiteral("UTC"));
    QCOMPARE(defaultTimeZoneName(), QStringLiteral("(UTC) Coordinated Universal Time"));
}

void TestTablesRegions::findZone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dst");
    QTest::addColumn<QString>("zoneId");
    // The text is searched for inside the display name, with case respected, and the first entry
    // that also has the wanted daylight-saving flag wins. Table order therefore affects the
    // result.
    QTest::newRow("-05 no dst") << "UTC-05:00" << false << "Etc/GMT+5";
    QTest::newRow("-05 dst") << "UTC-05:00" << true << "EST5EDT";
    QTest::newRow("+00 dst") << "UTC+00:00" << true << "Europe/London";
    // The display name of the UTC entry begins with "(UTC)" and does not contain this text; UTC
    // comes back as the default, as it does for +05:30 below.
    QTest::newRow("+00 no dst") << "UTC+00:00" << false << "UTC";
    QTest::newRow("+05:30 no dst") << "UTC+05:30" << false << "UTC";
    QTest::newRow("+05:30 dst") << "UTC+05:30" << true << "UTC";
    // Plain "UTC" also fits the first entry of the table, so that one is returned and not the
    // entry for UTC itself.
    QTest::newRow("UTC no dst") << "UTC" << false << "Etc/GMT+12";
    QTest::newRow("UTC dst") << "UTC" << true << "America/Anchorage";
    QTest::newRow("+10 dst") << "UTC+10:00" << true << "Australia/Sydney";
    QTest::newRow("+10 no dst") << "UTC+10:00" << false << "Etc/GMT-10";
    QTest::newRow("-08 dst") << "UTC-08:00" << true << "PST8PDT";
    QTest::newRow("case differs") << "utc-05:00" << true << "UTC";
}

void TestTablesRegions::findZone()
{
    QFETCH(QString, text);
    QFETCH(bool, dst);
    QFETCH(QString, zoneId);
    QCOMPARE(findTimeZone(text, dst).zoneId, zoneId);
}

void TestTablesRegions::zoneByName()
{
    // The table's name ends in a blank. Without it the name matches no entry and yields the
    // default, UTC.
    QCOMPARE(zoneIdOfDisplayName("(UTC+02:00) Athens, Bucharest"), QStringLiteral("UTC"));
    QCOMPARE(zoneIdOfDisplayName("(UTC+02:00) Athens, Bucharest "), QStringLiteral("EET"));
    QCOMPARE(zoneIdOfDisplayName("(UTC-07:00) Arizona"), QStringLiteral("Etc/GMT+7"));
    // An unknown id gives the display name of UTC, which looks like a real match. isKnownZoneId()
    // and isKnownTimeZoneName() are there to tell an unknown value from UTC.
    QCOMPARE(displayNameOfZoneId("Europe/Berlin"),
             QStringLiteral("(UTC) Coordinated Universal Time"));
    QCOMPARE(displayNameOfZoneId("NZ"), QStringLiteral("(UTC+12:00) Auckland, Wellington"));
    QVERIFY(isKnownZoneId("MST7MDT"));
    QVERIFY(!isKnownZoneId("mst7mdt"));
    QVERIFY(isKnownTimeZoneName("(UTC-03:00) City of Buenos Aires"));
    QVERIFY(!isKnownTimeZoneName("City of Buenos Aires"));
}

void TestTablesRegions::offsetText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "UTC+00:00";
    QTest::newRow("-5 h") << -18000 << "UTC-05:00";
    QTest::newRow("+5:30") << 19800 << "UTC+05:30";
    // The sign covers hours and minutes together: -12600 s is 3 h 30 min behind UTC, written
    // -03:30. Zero takes a plus sign.
    QTest::newRow("-3:30") << -12600 << "UTC-03:30";
    QTest::newRow("+14 h") << 50400 << "UTC+14:00";
    QTest::newRow("-12 h") << -43200 << "UTC-12:00";
}

void TestTablesRegions::offsetText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(utcOffsetText(seconds), text);
}

void TestTablesRegions::zoneOfPc_data()
{
    QTest::addColumn<QByteArray>("ianaId");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("zoneId");
    const QDate winter(2025, 1, 15);
    const QDate summer(2025, 7, 15);
    // A zone that observes daylight saving maps to its daylight-saving entry
    // all year round, not only while daylight saving is in effect.
    QTest::newRow("Toronto January") << QByteArray("America/Toronto") << winter << "EST5EDT";
    // In July Toronto is at -04:00, yet the expected entry is the one for -05:00, so the standard
    // offset is what counts.
    QTest::newRow("Toronto July") << QByteArray("America/Toronto") << summer << "EST5EDT";
    QTest::newRow("Vancouver January") << QByteArray("America/Vancouver") << winter << "PST8PDT";
    QTest::newRow("London January") << QByteArray("Europe/London") << winter << "Europe/London";
    QTest::newRow("London July") << QByteArray("Europe/London") << summer << "Europe/London";
    // January is summer in Sydney, which is then at +11:00; the expected entry is still the one
    // found under +10:00.
    QTest::newRow("Sydney January") << QByteArray("Australia/Sydney") << winter
                                    << "Australia/Sydney";
    QTest::newRow("Sydney July") << QByteArray("Australia/Sydney") << summer
                                 << "Australia/Sydney";
    QTest::newRow("Bogota") << QByteArray("America/Bogota") << summer << "Etc/GMT+5";
    QTest::newRow("Phoenix July") << QByteArray("America/Phoenix") << summer << "Etc/GMT+7";
    QTest::newRow("Regina January") << QByteArray("America/Regina") << winter << "Etc/GMT+6";
    QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo") << winter << "Etc/GMT-9";
    QTest::newRow("UTC") << QByteArray("UTC") << summer << "UTC";
    QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << summer << "UTC";
}

void TestTablesRegions::zoneOfPc()
{
    QFETCH(QByteArray, ianaId);
    QFETCH(QDate, date);
    QFETCH(QString, zoneId);
    const QTimeZone zone(ianaId);
    QVERIFY2(zone.isValid(), ianaId.constData());
    // Built in the zone under test, so the moment does not depend on the PC's own zone.
    const QDateTime at(date, QTime(12, 0), zone);
    QCOMPARE(findTimeZoneFor(zone, at).zoneId, zoneId);
}

void TestTablesRegions::zoneOfSystem()
{
    // Both readings are taken while TZ is changed, and the old value is put back before any check.
    // QSKIP and QCOMPARE can leave the function early and would otherwise carry Toronto into
    // whatever runs next in the process.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "America/Toronto");
    const QByteArray systemId = QTimeZone::systemTimeZoneId();
    const TimeZoneInfo found = findSystemTimeZone();
    // qgetenv gives a null array for a variable that is not set; it is then removed again rather
    // than left behind as empty.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    // Where the platform ignores TZ, the result says nothing about the lookup. Otherwise the date
    // of the run does not matter, because Toronto maps to EST5EDT in winter and summer alike.
    if (systemId != "America/Toronto")
        QSKIP("the PC's zone does not follow TZ here");
    QCOMPARE(found.zoneId, QStringLiteral("EST5EDT"));
}

KELM_TEST_GUILESS_MAIN(TestTablesRegions)
#include "tst_tables_regions.moc"
