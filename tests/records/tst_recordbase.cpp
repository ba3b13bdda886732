/*
 * Checks what records inherit from I_DbRecord and I_DbMiniRecord and how a RecordFields table
 * drives reading, writing and comparing. Sample declares its fields once in such a table, and its
 * constructors, toJson, toKeyValue and operator== each handle the base part first and then pass
 * over the table. The tests send it through JSON, through row texts and through SQLite, and pin
 * down the text form of keys, dates, doubles and flags. Child shows the defaults of the smaller
 * base.
 */
#include "records/I_DbMiniRecord.h"
#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

#include <limits>

namespace {

// A record with one column of each kind the rows carry.
class Sample : public I_DbRecord
{
public:
    Sample() = default;
    // Member defaults are already in place when the table is read, so a key that JSON lacks keeps
    // its default.
    explicit Sample(const QJsonValue& v) : I_DbRecord(v) { fields().read(v, *this); }
    explicit Sample(const KeyValues& row) : I_DbRecord(row) { fields().readRow(row, *this); }

    QJsonObject toJson() const override
    {
        QJsonObject o = I_DbRecord::toJson();
        fields().write(*this, o);
        return o;
    }
    KeyValues toKeyValue() const override
    {
        KeyValues row = I_DbRecord::toKeyValue();
        fields().writeRow(*this, row);
        return row;
    }
    QString getTableName() const override { return QStringLiteral("Sample"); }
    // Both halves are needed: the base compares key, user, time and dirty flag, the table
    // everything declared below.
    bool operator==(const Sample& o) const { return I_DbRecord::operator==(o) && fields().equal(*this, o); }

    static const RecordFields<Sample>& fields()
    {
        // Built once, on first use, and shared by all instances. The order of the calls is the
        // order of columns(), which roundTrips checks. tags is entered as JSON only, so it takes
        // part in JSON and gets no column.
        static const RecordFields<Sample> t = RecordFields<Sample>()
            .column(QStringLiteral("name"), &Sample::name)
            .column(QStringLiteral("count"), &Sample::count)
            .column(QStringLiteral("ratio"), &Sample::ratio)
            .column(QStringLiteral("active"), &Sample::active)
            .column(QStringLiteral("rev"), &Sample::rev)
            .column(QStringLiteral("blob"), &Sample::blob)
            .column(QStringLiteral("parentKey"), &Sample::parentKey)
            .jsonOnly(QStringLiteral("tags"), &Sample::tags);
        return t;
    }

    QString name;
    int count = 0;
    // Not zero, so that a default kept can be told from a missing column read as 0.
    double ratio = 1.0;
    bool active = false;
    Version rev;
    QByteArray blob;
    qint64 parentKey = 0;
    QStringList tags;
};

// Supplies only the table name, which leaves every other answer to the base class.
class Child : public I_DbMiniRecord
{
public:
    QString getTableName() const override { return QStringLiteral("Child"); }
};

} // namespace

class TestRecordBase : public QObject
{
    Q_OBJECT

private slots:
    void baseJsonReading_data();
    void baseJsonReading();
    void dateTimes();
    void dbText_data();
    void dbText();
    void rowReading();
    void roundTrips();
    void validateBase();
    void miniRecordDefaults();
};

void TestRecordBase::baseJsonReading_data()
{
    // Keys are exchanged as decimal text, and a JSON number is ignored. A double is exact only up
    // to 2^53, so it could not carry the largest key, 9223372036854775807.
    QTest::addColumn<QJsonValue>("key");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("number is ignored") << QJsonValue(5) << qint64(0);
    QTest::newRow("decimal text") << QJsonValue("5") << qint64(5);
    QTest::newRow("not a number") << QJsonValue("x5") << qint64(0);
    QTest::newRow("largest") << QJsonValue("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::newRow("negative") << QJsonValue("-7") << qint64(-7);
}

void TestRecordBase::baseJsonReading()
{
    QFETCH(QJsonValue, key);
    QFETCH(qint64, expected);
    // The flag is given as text, not as a JSON boolean, and is therefore ignored.
    const Sample s(QJsonObject{{"recordKey", key}, {"dirty", "true"}});
    QCOMPARE(s.recordKey, expected);
    QVERIFY(!s.dirty);
    QCOMPARE(Sample(s.toJson()).recordKey, expected);
    QCOMPARE(Sample(s.toKeyValue()).recordKey, expected);
    QCOMPARE(Sample(QJsonValue(QJsonArray())), Sample());
}

void TestRecordBase::dateTimes()
{
    // An unset time is written as empty text in both forms and reads back as invalid, not as some
    // fixed date.
    const Sample def;
    QCOMPARE(def.toJson().value("insertedDateTime"), QJsonValue(""));
    QCOMPARE(def.toKeyValue().value("insertedDateTime"), QString());
    QVERIFY(!Sample(def.toKeyValue()).insertedDateTime.isValid());

    // The text is in UTC while the field holds local time. The comparison is by instant, so it
    // holds in any time zone, and writing converts back to the same text.
    const Sample s(QJsonObject{{"insertedDateTime", "2021-03-04 05:06:07.250"}});
    QCOMPARE(s.insertedDateTime, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 250), Qt::UTC));
    QCOMPARE(s.insertedDateTime.timeSpec(), Qt::LocalTime);
    QCOMPARE(s.toKeyValue().value("insertedDateTime"), QStringLiteral("2021-03-04 05:06:07.250"));
    // The milliseconds are a required part of the format; without them the time is invalid.
    QVERIFY(!Sample(QJsonObject{{"insertedDateTime", "2021-03-04 05:06:07"}}).insertedDateTime.isValid());
}

void TestRecordBase::dbText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integral") << 120.0 << "120";
    QTest::newRow("tenth") << 0.1 << "0.1";
    // Each text is the shortest that reads back to the same double: this sum needs 17 digits,
    // while 0.1 manages with one.
    QTest::newRow("sum needs 17 digits") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
    QTest::newRow("negative zero") << -0.0 << "-0";
    QTest::newRow("large") << 1e21 << "1e+21";
    QTest::newRow("small") << 1.5e-7 << "1.5e-07";
}

void TestRecordBase::dbText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The text comparison is the strict one. QCOMPARE on two doubles tolerates a tiny difference
    // and treats 0 and -0 as equal, so the sign of "-0" is checked only here.
    QCOMPARE(toDbText(value), text);
    // Starts from a value no case uses, so a call that left it untouched would be noticed.
    double back = 42;
    fromDbText(text, back);
    QCOMPARE(back, value);
    fromDbText(QStringLiteral("abc"), back);
    QCOMPARE(back, 0.0);
}

void TestRecordBase::rowReading()
{
    // The flag is read as an integer and any non-zero number sets it. Words are not numbers, so
    // even "true" reads as false.
    const struct { const char* text; bool dirty; } cases[] = {
        {"1", true}, {"2", true}, {"-1", true}, {"0", false}, {"", false}, {"true", false}, {"yes", false}};
    for (const auto& c : cases) {
        const Sample s(KeyValues{{"dirty", QString::fromLatin1(c.text)}});
        QVERIFY2(s.dirty == c.dirty, c.text);
    }
    // Missing columns read as empty texts.
    const Sample empty{KeyValues()};
    QCOMPARE(empty.count, 0);
    // 0 and not the default 1.0: reading a row overwrites fields whose column is missing.
    QCOMPARE(empty.ratio, 0.0);
    QCOMPARE(empty.rev, Version());
    QCOMPARE(empty.recordKey, qint64(0));
}

void TestRecordBase::roundTrips()
{
    Sample s;
    s.recordKey = std::numeric_limits<qint64>::max();
    s.insertedBy = QStringLiteral("O'Brien");
    s.insertedDateTime = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC).toLocalTime();
    s.dirty = true;
    s.name = QStringLiteral("50% 'quoted' \"text\"\nsecond line, Ünïcödé ✓");
    s.count = -12;
    s.ratio = 0.1 + 0.2;
    s.active = true;
    s.rev = Version(4, 0, 0, 'r');
    // Holds a zero byte and a byte that is not valid UTF-8, so it survives only if the row text
    // encodes it. The length is given because the constructor would otherwise stop at the zero.
    s.blob = QByteArray("\x00\x01\xff", 3);
    s.parentKey = -5;
    s.tags = QStringList{"a", "b"};

    const KeyValues row = s.toKeyValue();
    QCOMPARE(row.value("insertedBy"), QStringLiteral("O'Brien"));
    QCOMPARE(row.value("recordKey"), QStringLiteral("9223372036854775807"));
    QVERIFY(!row.contains("tags"));
    QCOMPARE(s.toJson().value("insertedBy").toString(), QStringLiteral("O'Brien"));

    const QStringList columns = I_DbRecord::baseColumns() + Sample::fields().columns();
    // The extra parentheses keep the macro from taking the commas inside the braces as argument
    // separators.
    QCOMPARE(columns, (QStringList{"recordKey", "insertedBy", "insertedDateTime", "dirty", "name", "count",
                                   "ratio", "active", "rev", "blob", "parentKey"}));
    const KeyValues stored = sqliteRoundTrip(row, columns);
    QCOMPARE(stored, row);

    Sample fromRow(stored);
    fromRow.tags = s.tags; // children travel apart from the row
    QVERIFY(fromRow == s);
    QVERIFY(Sample(s.toJson()) == s);

    Sample other = s;
    // Differs from the original only in case, which is enough to make the records unequal.
    other.insertedBy = QStringLiteral("o'brien");
    QVERIFY(!(other == s));
    other = s;
    // Compares the record with itself, so equality must look at the values and not stop at the
    // same address.
    other.ratio = qQNaN();
    QVERIFY(!(other == other));
}

void TestRecordBase::validateBase()
{
    Sample s;
    // Without the key check an empty record is valid. The name in the message is the one
    // getTableName returns.
    QCOMPARE(s.validate(false).errorCode, 0);
    const ErrorCodeString e = s.validate(true);
    QCOMPARE(e.errorCode, 4);
    QCOMPARE(e.errorString, QStringLiteral("Invalid Sample entry - RecordKey should not be empty!"));
    // Only 0 counts as an empty key; a negative one is accepted.
    s.recordKey = -7;
    QCOMPARE(s.validate(true).errorCode, 0);
}

void TestRecordBase::miniRecordDefaults()
{
    const Child c;
    // A mini record passes even with the key check on, and its JSON form is an empty object, not
    // null.
    QCOMPARE(c.validate(true).errorCode, 0);
    QCOMPARE(c.validate(false).errorCode, 0);
    QVERIFY(c.toKeyValue().isEmpty());
    QCOMPARE(c.toJsonValue(), QJsonValue(QJsonObject()));
}

KELM_TEST_GUILESS_MAIN(TestRecordBase)
#include "tst_recordbase.moc"
