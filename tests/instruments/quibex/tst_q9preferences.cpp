/*
 * Checks how Q9Preferences reads, writes, validates and compares user settings. Reading never
 * rejects a document in these tests: bad values are replaced by fallbacks, and validate() reports
 * what is unacceptable afterwards. Many rows therefore check both halves, the stored value and
 * then the message. Since validate() returns a single message, some rows break two rules at once
 * to fix which one is reported first.
 */
#include "instruments/quibex/Q9Preferences_1_0_0.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A file that cannot be opened and one that holds no JSON object both give an empty object, which
// would then read as default preferences.
QJsonObject golden(const char* name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("golden/%1").arg(QLatin1String(name))));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

using Filters = QVector<int>;

// Turns the three enum values into plain numbers so that a row can state them as a list. As the
// rows show, 0 is stationId, 1 meterSerial, 2 siteName and 3 an unset filter.
Filters filtersOf(const Q9Preferences& p)
{
    return {int(p.stationFilters[0]), int(p.stationFilters[1]), int(p.stationFilters[2])};
}

} // namespace

class TestQ9Preferences : public QObject
{
    Q_OBJECT

private slots:
    void golden();
    void defaults();
    void readingRules();
    void stationFilters_data();
    void stationFilters();
    void validate_data();
    void validate();
    void revisionIsReadAndChecked();
    void equality();
};

void TestQ9Preferences::golden()
{
    // The leading :: is required. Inside the class the name golden means the test slot, which
    // takes no argument and hides the helper.
    const QJsonObject object = ::golden("userPreferences.json");
    QVERIFY(!object.isEmpty());
    const Q9Preferences p(object);
    // The document's filters are stored by number, so {2, 0, 3} means siteName first, stationId
    // second and the third unset.
    QCOMPARE(filtersOf(p), (Filters{2, 0, 3}));
    QCOMPARE(p.beeperSound, false);
    QCOMPARE(p.titleFlashing, false);
    QCOMPARE(p.useFahrenheit, false);
    QCOMPARE(p.useRegistration, false);
    QCOMPARE(p.delayBetweenTests, 20);
    QCOMPARE(p.userName, QStringLiteral("Shop 12"));
    QCOMPARE(p.sysName, QStringLiteral("Quibex Bench"));
    QCOMPARE(p.calDueNotifyDays, 60);
    QCOMPARE(p.stdPulseParams, StdPulseParams(1.8, 3, 0));
    QCOMPARE(p.defaultCountry, QStringLiteral("Canada"));
    QCOMPARE(p.defaultState, QStringLiteral("QC"));
    QCOMPARE(p.locationCode, QStringLiteral("MTL-04"));
    QCOMPARE(p.captureTestNotes, true);
    QCOMPARE(p.language, QStringLiteral("French"));
    QCOMPARE(p.nomMeterSN, QStringLiteral("Compteur"));
    QCOMPARE(p.nomLocCode, QStringLiteral("Code"));
    QCOMPARE(p.insertedBy, QStringLiteral("admin"));
    QCOMPARE(p.insertedDateTime, QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999), Qt::UTC));
    QCOMPARE(p.validate(), ErrorCodeString());
    // This comparison is what covers locationCode, insertedBy and insertedDateTime, because the
    // equality used in the next check ignores them.
    QCOMPARE(p.toJson(), object);
    QCOMPARE(Q9Preferences(p.toJsonValue()), p);
}

void TestQ9Preferences::defaults()
{
    const Q9Preferences p;
    // The defaults have to pass validation themselves, since tests that change only a few keys
    // rely on all the others being valid.
    QCOMPARE(p.validate(), ErrorCodeString());
    const QJsonObject json = p.toJson();
    QCOMPARE(json.size(), 24);
    QCOMPARE(json.value("rev").toString(), QStringLiteral("1.0.0r"));
    // The first default filter is set because validate() demands a primary filter; the other two
    // may stay empty.
    QCOMPARE(json.value("stationFilters").toArray(), (QJsonArray{"meterSerial", "", ""}));
    QCOMPARE(json.value("sysName").toString(), QStringLiteral("Quibex"));
    QCOMPARE(json.value("language").toString(), QStringLiteral("English"));
    QCOMPARE(json.value("nomMeterSN").toString(), QStringLiteral("Meter SN"));
    QCOMPARE(json.value("nomLocID").toString(), QStringLiteral("Loc. ID"));
    QCOMPARE(json.value("stdPulseParams").toObject(),
             (QJsonObject{{"pulseConstant", 0.00001}, {"metric", "Wh"}, {"phase", 3}}));
    QCOMPARE(json.value("insertedDateTime").toString(), QString());
    QCOMPARE(Q9Preferences(QJsonValue(QJsonArray())), p);
    QCOMPARE(Q9Preferences(QJsonValue("prefs")), p);
}

void TestQ9Preferences::readingRules()
{
    // A fraction is cut off, not rounded: 2.9 gives 2. A number in a string is not parsed, so "5"
    // gives -1.
    QCOMPARE(Q9Preferences(QJsonObject{{"delayBetweenTests", 2.9}}).delayBetweenTests, 2);
    QCOMPARE(Q9Preferences(QJsonObject{{"delayBetweenTests", "5"}}).delayBetweenTests, -1);
    // The number 0 does not count as false. The value has the wrong type, so the setting stays on.
    QCOMPARE(Q9Preferences(QJsonObject{{"beeperSound", 0}}).beeperSound, true);
    // An unreadable revision gives Version(), which differs from the 1.0.0r used when the key is
    // absent.
    QCOMPARE(Q9Preferences(QJsonObject{{"rev", 1}}).rev, Version());
    QCOMPARE(Q9Preferences(QJsonObject{{"stdPulseParams", "x"}}).stdPulseParams, StdPulseParams());
    // A date without a time is not accepted and leaves the timestamp null instead of assuming
    // midnight.
    QVERIFY(Q9Preferences(QJsonObject{{"insertedDateTime", "2024-06-30"}}).insertedDateTime.isNull());
    // The old label form is not read here.
    QCOMPARE(Q9Preferences(QJsonObject{{"userNomenclature", QJsonObject{{"Meter SN", "X"}}}}).nomMeterSN,
             QStringLiteral("Meter SN"));
}

void TestQ9Preferences::stationFilters_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<Filters>("expected");
    QTest::addColumn<QString>("message");

    QTest::newRow("2 0 3") << QJsonValue(QJsonArray{"siteName", "stationId", ""}) << Filters{2, 0, 3} << QString();
    QTest::newRow("3 1 3") << QJsonValue(QJsonArray{"", "meterSerial", ""}) << Filters{3, 1, 3}
                           << "Primary Filter should be set";
    // A name that is not recognised reads as 3, the same as an empty string, so an unknown primary
    // filter is reported as missing.
    QTest::newRow("unknown primary") << QJsonValue(QJsonArray{"serial", "", ""}) << Filters{3, 3, 3}
                                     << "Primary Filter should be set";
    // Filters must be filled without gaps: a third filter after an empty second one is refused,
    // although both set values differ.
    QTest::newRow("0 3 2") << QJsonValue(QJsonArray{"stationId", "", "siteName"}) << Filters{0, 3, 2}
                           << "Must set Secondary Filter";
    QTest::newRow("1 1 3") << QJsonValue(QJsonArray{"meterSerial", "meterSerial", ""}) << Filters{1, 1, 3}
                           << "Set Station Filters should be unique";
    // A value that is not an array gives three zeros, not the default {1, 3, 3}. Zero is
    // stationId, so the three filters count as set and are refused as duplicates. An array of the
    // wrong length, as in the next row, ends the same way.
    QTest::newRow("text") << QJsonValue("siteName") << Filters{0, 0, 0} << "Set Station Filters should be unique";
    QTest::newRow("two names") << QJsonValue(QJsonArray{"siteName", "meterSerial"}) << Filters{0, 0, 0}
                               << "Set Station Filters should be unique";
    // An entry that is not a string becomes 0, unlike an unknown name, which becomes 3. The result
    // {1, 0, 3} has distinct filters without a gap, so it passes validation.
    QTest::newRow("number inside") << QJsonValue(QJsonArray{"meterSerial", 1, ""}) << Filters{1, 0, 3}
                                   << QString();
    // Two unset filters do not count as duplicates, so {2, 3, 3} is valid.
    QTest::newRow("primary alone") << QJsonValue(QJsonArray{"siteName", "", ""}) << Filters{2, 3, 3} << QString();
}

void TestQ9Preferences::stationFilters()
{
    QFETCH(QJsonValue, value);
    QFETCH(Filters, expected);
    QFETCH(QString, message);
    const Q9Preferences p(QJsonObject{{"stationFilters", value}});
    QCOMPARE(filtersOf(p), expected);
    QCOMPARE(p.validate(), message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

void TestQ9Preferences::validate_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("message");
    const QString letters = QStringLiteral("Username can only contain letters and numbers");
    QTest::newRow("one letter") << QJsonObject{{"userName", "Q"}} << "Username should be at least 2 chars";
    QTest::newRow("underscore") << QJsonObject{{"userName", "bench_1"}} << letters;
    // An empty name is also shorter than two characters, but the letters message is expected, so
    // the character check has to be reported before the length check.
    QTest::newRow("empty") << QJsonObject{{"userName", ""}} << letters;
    // Blanks are accepted inside a name even though the message speaks only of letters and
    // numbers.
    QTest::newRow("letters digits blanks") << QJsonObject{{"userName", "Bench 1"}} << QString();
    // Country and state are judged as a pair: with Canada, AL is refused and ON is accepted.
    QTest::newRow("Canada AL") << QJsonObject{{"defaultCountry", "Canada"}, {"defaultState", "AL"}}
                               << "Country and|or state is not valid";
    QTest::newRow("Canada ON") << QJsonObject{{"defaultCountry", "Canada"}, {"defaultState", "ON"}} << QString();
    QTest::newRow("unknown country") << QJsonObject{{"defaultCountry", "Atlantis"}}
                                     << "Country and|or state is not valid";
    // Labels must differ from one another, and the comparison is case-sensitive: "Site" twice is
    // refused, while "Site" and "site" pass.
    QTest::newRow("site twice") << QJsonObject{{"nomSite", "Site"}, {"nomLocID", "Site"}}
                                << "Nomenclature values are not unique";
    QTest::newRow("site in two cases") << QJsonObject{{"nomSite", "Site"}, {"nomLocID", "site"}} << QString();
    // The last two rows also have no primary filter. They fix the order of checks: user name and
    // labels are both reported before the filters.
    QTest::newRow("name before filters")
        << QJsonObject{{"userName", "x"}, {"stationFilters", QJsonArray{"", "", ""}}}
        << "Username should be at least 2 chars";
    QTest::newRow("labels before filters")
        << QJsonObject{{"nomMeterSN", "A"}, {"nomLocCode", "A"}, {"stationFilters", QJsonArray{"", "", ""}}}
        << "Nomenclature values are not unique";
}

void TestQ9Preferences::validate()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QString, message);
    // The changes are the whole document here; keys that are absent take their defaults, so there
    // is no need to merge them into a written copy.
    QCOMPARE(Q9Preferences(changes).validate(),
             message.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, message));
}

void TestQ9Preferences::revisionIsReadAndChecked()
{
    QJsonObject object = ::golden("userPreferences.json");
    object.insert("rev", "1.0.1r");
    const Q9Preferences p(object);
    QCOMPARE(p.rev, Version(1, 0, 1, 'r'));
    // A different revision is kept and written back unchanged. Only validate() refuses it, so
    // loading and saving do not silently relabel a document.
    QCOMPARE(p.toJson().value("rev").toString(), QStringLiteral("1.0.1r"));
    QCOMPARE(p.validate(), ErrorCodeString(4, QStringLiteral("Rev is invalid")));
}

void TestQ9Preferences::equality()
{
    const Q9Preferences a(::golden("userPreferences.json"));
    Q9Preferences b = a;
    // These three fields are outside the comparison, so a changed locationCode alone cannot be
    // noticed with ==.
    b.locationCode = QStringLiteral("elsewhere");
    b.insertedBy.clear();
    b.insertedDateTime = QDateTime();
    QVERIFY(a == b);
    b = a;
    b.language = QStringLiteral("Spanish");
    QVERIFY(a != b);
    b = a;
    // The golden value in this position is unset (3), so storing 1 is a real change.
    b.stationFilters[2] = StationFilter::MeterSerial;
    QVERIFY(a != b);
    b = a;
    b.titleFlashing = true;
    QVERIFY(a != b);
    b = a;
    // Only the letter differs from the golden revision, which shows that it takes part in the
    // comparison.
    b.rev = Version(1, 0, 0, 's');
    QVERIFY(a != b);
}

KELM_TEST_GUILESS_MAIN(TestQ9Preferences)
#include "tst_q9preferences.moc"
