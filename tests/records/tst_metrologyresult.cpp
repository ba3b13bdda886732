/*
 * Checks that MetrologyResult keeps its values through JSON and through a real SQLite table, and
 * what it falls back to when input is missing or of the wrong kind. The two sources differ: a key
 * absent from JSON leaves the default, while a column absent from a row reads as zero. JSON names
 * must match exactly, whereas row names may come back in the case the table was declared with,
 * which storeUnderDeclaredNames reproduces. sample supplies the filled record for the round trips.
 */
#include "records/MetrologyResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

#include <sqlite3.h>

namespace {

// Inserts the row under its own column names into a table declared with
// `declared`, as the database layer does, and reads it back with SELECT *:
// SQLite matches the names without regard to case and answers with the
// declared spelling.
KeyValues storeUnderDeclaredNames(const KeyValues& row, const QStringList& declared)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    QStringList quoted;
    for (const QString& c : declared)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    // Columns get no type, so SQLite applies no conversion and a text such as 120.25 comes back
    // exactly as it was bound.
    const QByteArray create = "CREATE TABLE t(" + quoted.join(',').toUtf8() + ")";
    sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);

    QStringList names;
    QStringList marks;
    // Names and placeholders are collected in the same pass, and the bind loop walks the row in
    // the same order, so the nth value lands under the nth name.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        names << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QByteArray insert =
        "INSERT INTO t(" + names.join(',').toUtf8() + ") VALUES(" + marks.join(',').toUtf8() + ")";
    sqlite3_stmt* stmt = nullptr;
    KeyValues back;
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        // SQLite counts parameters from 1, though it counts result columns from 0.
        int i = 1;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it, ++i) {
            const QByteArray text = it.value().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because text is
            // destroyed at the end of each turn, before the statement is stepped.
            sqlite3_bind_text(stmt, i, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
    }
    // Finalizing a null statement does nothing, so this also holds when the prepare failed. In
    // that case no row is found below and the result is empty, which the caller's comparisons
    // catch.
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // Null for a declared column that the row did not supply; it is passed on as an empty
            // string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            back.insert(QString::fromUtf8(sqlite3_column_name(stmt, c)),
                        text ? QString::fromUtf8(text) : QString());
        }
    }
    sqlite3_finalize(stmt);
    // Both statements are finalized by now; sqlite3_close refuses to close a connection that still
    // has open ones.
    sqlite3_close(db);
    return back;
}

MetrologyResult sample()
{
    MetrologyResult m;
    m.recordKey = 77;
    m.insertedBy = QStringLiteral("tech");
    m.insertedDateTime = QDateTime(QDate(2023, 7, 1), QTime(12, 0), Qt::UTC).toLocalTime();
    m.pp1VRms = 120.25;
    m.pp2VRms = 119.5;
    // 0.30000000000000004 as a double, the value here that shows any loss of digits.
    m.pp3VRms = 0.1 + 0.2;
    m.pp1IPhase = -30.0;
    m.totalVah = 1234.5678;
    m.pF = 0.87;
    m.rmsIc = 5.001;
    m.frequency = 59.98;
    m.seconds = 12.5;
    m.pulses = 42;
    return m;
}

} // namespace

class TestMetrologyResult : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void jsonReading_data();
    void jsonReading();
    void rowReadsAbsentColumnsAsZero();
    void declaredColumnSpellingRoundTrip();
    void rowRoundTripKeepsEveryDouble();
    void equality();
    void validation();
};

void TestMetrologyResult::defaults()
{
    const MetrologyResult m;
    QCOMPARE(m.frequency, 60.0);
    QCOMPARE(m.pulses, -1);
    const QJsonObject json = m.toJson();
    // The 39 columns plus the four base fields: recordKey, insertedBy, insertedDateTime and dirty.
    QCOMPARE(json.size(), 43);
    QCOMPARE(json.value("pulses"), QJsonValue(-1));
    QCOMPARE(MetrologyResult::columns().size(), 39);
    QCOMPARE(MetrologyResult::columns().first(), QStringLiteral("pp1VRms"));
    QCOMPARE(MetrologyResult::columns().last(), QStringLiteral("pulses"));
    QCOMPARE(m.getTableName(), QStringLiteral("MetrologyResult"));
    // A JSON value that is not an object is accepted and leaves every default in place.
    QCOMPARE(MetrologyResult(QJsonValue(QJsonArray{1, 2})), m);
}

void TestMetrologyResult::jsonReading_data()
{
    // The last three columns are the expected fields. -1, 0.0 and 60.0 are the defaults, so in
    // those places the input must have been ignored.
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<int>("pulses");
    QTest::addColumn<double>("pp1VRms");
    QTest::addColumn<double>("frequency");
    QTest::newRow("pulses truncated") << QJsonObject{{"pulses", 12.9}} << 12 << 0.0 << 60.0;
    // Truncation goes toward zero, so -3.7 gives -3 and not -4.
    QTest::newRow("negative pulses truncated") << QJsonObject{{"pulses", -3.7}} << -3 << 0.0 << 60.0;
    QTest::newRow("pulses as text ignored") << QJsonObject{{"pulses", "12"}} << -1 << 0.0 << 60.0;
    QTest::newRow("voltage as text ignored") << QJsonObject{{"pp1VRms", "230"}} << -1 << 0.0 << 60.0;
    QTest::newRow("null ignored") << QJsonObject{{"frequency", QJsonValue()}} << -1 << 0.0 << 60.0;
    // The key with a small r is not recognised, while frequency from the same object is, so one
    // unknown name does not stop the reading.
    QTest::newRow("read by exact name") << QJsonObject{{"pp1Vrms", 230}, {"frequency", 50}} << -1 << 0.0 << 50.0;
    QTest::newRow("numbers taken") << QJsonObject{{"pp1VRms", 231.5}, {"pulses", 7}} << 7 << 231.5 << 60.0;
}

void TestMetrologyResult::jsonReading()
{
    QFETCH(QJsonObject, json);
    QFETCH(int, pulses);
    QFETCH(double, pp1VRms);
    QFETCH(double, frequency);
    const MetrologyResult m(json);
    QCOMPARE(m.pulses, pulses);
    QCOMPARE(m.pp1VRms, pp1VRms);
    QCOMPARE(m.frequency, frequency);
}

void TestMetrologyResult::rowReadsAbsentColumnsAsZero()
{
    // The defaults of 60 and -1 do not survive here: a missing column counts as empty text, which
    // reads as 0. The braces matter, because with round ones this line would declare a function.
    const MetrologyResult m{KeyValues()};
    QCOMPARE(m.frequency, 0.0);
    QCOMPARE(m.pulses, 0);
    // Text that is no number also gives 0 instead of an error.
    QCOMPARE(MetrologyResult(KeyValues{{"pulses", "x"}, {"rmsVa", "abc"}}).rmsVa, 0.0);
}

void TestMetrologyResult::declaredColumnSpellingRoundTrip()
{
    const MetrologyResult m = sample();
    QStringList declared = I_DbRecord::baseColumns() + MetrologyResult::columns();
    for (QString& c : declared)
        c.replace(QStringLiteral("VRms"), QStringLiteral("Vrms"));
    // Makes sure the renaming took effect; otherwise the round trip would pass without testing the
    // differing case.
    QVERIFY(declared.contains("pp1Vrms") && !declared.contains("pp1VRms"));

    const KeyValues stored = storeUnderDeclaredNames(m.toKeyValue(), declared);
    QCOMPARE(stored.value("pp1Vrms"), QStringLiteral("120.25"));
    QVERIFY(!stored.contains("pp1VRms"));
    // The row now holds pp1Vrms only, so reading it depends on matching column names without
    // regard to case.
    const MetrologyResult back(stored);
    QCOMPARE(back.pp1VRms, 120.25);
    QCOMPARE(back.pp2VRms, 119.5);
    QCOMPARE(back.pp3VRms, 0.1 + 0.2);
    QCOMPARE(back, m);
}

void TestMetrologyResult::rowRoundTripKeepsEveryDouble()
{
    MetrologyResult m = sample();
    // One third has no finite binary form and 1e-300 needs an exponent, so a fixed number of
    // decimals would lose both.
    m.phaseIb = 1.0 / 3;
    m.pp2Vah = 1e-300;
    const KeyValues row = m.toKeyValue();
    // Shortest text that reads back to the same double.
    QCOMPARE(row.value("pp3VRms"), QStringLiteral("0.30000000000000004"));
    QCOMPARE(row.value("frequency"), QStringLiteral("59.98"));
    QCOMPARE(row.value("seconds"), QStringLiteral("12.5"));
    QCOMPARE(row.value("pulses"), QStringLiteral("42"));
    const KeyValues stored = sqliteRoundTrip(row, I_DbRecord::baseColumns() + MetrologyResult::columns());
    QCOMPARE(MetrologyResult(stored), m);
    QCOMPARE(MetrologyResult(m.toJson()), m);
}

void TestMetrologyResult::equality()
{
    const MetrologyResult m = sample();
    MetrologyResult other = m;
    QCOMPARE(other, m);
    other.pulses = 43;
    QVERIFY(other != m);
    other = m;
    // NaN is unequal to itself, so even an exact copy of this record does not compare equal.
    other.phaseVc = qQNaN();
    MetrologyResult twin = other;
    QVERIFY(!(twin == other));
    other = m;
    // The flag is part of equality, even with all measured values the same.
    other.dirty = true;
    QVERIFY(other != m);
}

void TestMetrologyResult::validation()
{
    // A power factor of 3, a frequency of 0 and negative energy are all accepted: the measured
    // values have no range rules, and only validate(true) asks for something, a record key.
    MetrologyResult m;
    m.pF = 3;
    m.frequency = 0;
    m.pp1Wh = -5;
    QCOMPARE(m.validate(false).errorCode, 0);
    const ErrorCodeString e = m.validate(true);
    QCOMPARE(e.errorCode, 4);
    QCOMPARE(e.errorString, QStringLiteral("Invalid MetrologyResult entry - RecordKey should not be empty!"));
    m.recordKey = 1;
    QCOMPARE(m.validate(true).errorCode, 0);
}

KELM_TEST_GUILESS_MAIN(TestMetrologyResult)
#include "tst_metrologyresult.moc"
