/*
 * Adds to a database file one piece of schema that is costly to evaluate, and gives tests the
 * matching refusal text and data rows. add() takes one of two routes: the defaults go through
 * addDefaults() and addDefaulted(), which rebuild columns of Meter, while the other kinds create
 * the table "Extra" and, except for LongValue, swap the cheap width for the slow one in the stored
 * schema. refusal() and addRows() must keep pace with the Kind enum.
 */
#include "HostileDatabase.h"

#include "database/DatabaseHandle.h"
#include "database/sqlite/DefensiveLimits.h"
#include "database/sharedfile/UntrustedDatabaseCheck.h"

#include <QtTest>

namespace {

// The cheap width the file is made with, and the one its schema then holds.
const QString kCheap = QStringLiteral("5+recordKey");
// The swap is a plain text replacement, so the cheap width must stand in the schema exactly as
// spelled here. For key 1 the width is 6 before the swap and 100000001 after it.
const QString kSlow = QStringLiteral("100000000+recordKey");
// A DEFAULT may not refer to a column, hence a width without recordKey. Neither cheap text occurs
// within the other or within a slow one, so the nested replace() calls do not disturb each other.
const QString kCheapConstant = QStringLiteral("5+0");
const QString kSlowConstant = QStringLiteral("100000000+0");

// In SQLite's printf the precision of %c repeats the character, so width 5 builds 'xxxxx' and the
// result is 5. QString::arg() leaves '%.*c' alone because no digit follows the percent sign.
QString slow(const QString& width)
{
    return QStringLiteral("length(printf('%.*c', %1, 'x'))").arg(width);
}

// The meters stored before the defaults.
constexpr int kDefaultedMeters = 300;

// Meter without `dropped`, 300 meters stored by SQL with the columns it
// keeps, then `dropped` back, each column with `definition` (type and DEFAULT).
bool addDefaulted(const QString& path, const QStringList& dropped, const QString& definition)
{
    QString sql;
    for (const QString& column : dropped)
        sql += QStringLiteral("ALTER TABLE \"Meter\" DROP COLUMN \"%1\";").arg(column);
    // Counts k from 1 to 300, giving keys 7000001 to 7000300. The rows must go in while the
    // columns are gone: inserted later, they would store the default themselves and the file would
    // grow with every row.
    sql += QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) ")
               .arg(kDefaultedMeters);
    // With meterSerial dropped, as for ManyDefaults, only the key can be given.
    if (dropped.contains(QLatin1String("meterSerial")))
        sql += QStringLiteral("INSERT INTO \"Meter\"(\"recordKey\") SELECT 7000000 + k FROM n;");
    else
        sql += QStringLiteral("INSERT INTO \"Meter\"(\"recordKey\", \"meterSerial\", \"meterForm\", \"meterBase\", "
                              "\"meterKh\", \"meterKt\", \"meterClass\", \"meterTA\", \"meterAccuracyClass\", "
                              "\"modificationNum\", \"insertedBy\", \"insertedDateTime\", \"dirty\") "
                              "SELECT 7000000 + k, 'DEFAULTED-' || k, 9, 'S', 7.2, 1.0, 20, 2.5, 0.2, 0, 'tech', "
                              "'2024-01-01 00:00:00.000', 0 FROM n;");
    // ADD COLUMN leaves stored rows as they are; SQLite supplies the default when it reads them.
    // The value is thus in the file once, in the schema, yet comes back for each of the 300 rows.
    for (const QString& column : dropped)
        sql += QStringLiteral("ALTER TABLE \"Meter\" ADD COLUMN \"%1\" ").arg(column) + definition + QLatin1Char(';');
    DatabaseHandle db(path);
    const bool made = db.querySqlite3(sql, nullptr).errorCode == 0;
    db.close();
    return made;
}

bool addDefaults(HostileDatabase::Kind kind, const QString& path, int defaultBytes)
{
    using Kind = HostileDatabase::Kind;
    // `defaultBytes` has no effect here. The default is 30 letters, 32 bytes with its quotes.
    if (kind == Kind::ManyDefaults) {
        // Every column but the key: each stored row then holds the key only.
        QStringList columns;
        {
            // The block ends this handle before addDefaulted() opens the same file. Columns with
            // pk = 0 are chosen because DROP COLUMN refuses a primary key.
            DatabaseHandle db(path);
            KeyValueArray rows;
            if (db.querySqlite3(QStringLiteral("SELECT name FROM pragma_table_info('Meter') WHERE pk = 0"), &rows)
                    .errorCode
                != 0)
                return false;
            for (const KeyValues& row : qAsConst(rows))
                columns << row.value(QStringLiteral("name"));
        }
        return addDefaulted(path, columns, QStringLiteral("TEXT DEFAULT '%1'").arg(QString(30, QLatin1Char('x'))));
    }
    // A blob literal takes two hex digits per byte, so 1,000,000 bytes fill 2,000,000 characters
    // of schema; the text form takes one each.
    const QByteArray bytes(defaultBytes, 'A');
    const QString value = kind == Kind::BlobDefault ? QStringLiteral("BLOB DEFAULT X'%1'").arg(QString::fromLatin1(bytes.toHex()))
                                                    : QStringLiteral("TEXT DEFAULT '%1'").arg(QString::fromLatin1(bytes));
    return addDefaulted(path, {QStringLiteral("meterImage")}, value);
}

} // namespace

bool HostileDatabase::add(Kind kind, const QString& path, int rows, int defaultBytes)
{
    if (kind == Kind::BlobDefault || kind == Kind::LongTextDefault || kind == Kind::ManyDefaults)
        return addDefaults(kind, path, defaultBytes);
    QString columns = QStringLiteral("\"recordKey\" INTEGER PRIMARY KEY, \"x\" TEXT");
    // The length is above 0 for each row, so the constraint holds and the insert succeeds.
    if (kind == Kind::CheckConstraint)
        columns += QStringLiteral(", CHECK(%1 > 0)").arg(slow(kCheap));
    // SQLite evaluates both on every insert as well.
    if (kind == Kind::GeneratedColumn)
        columns += QStringLiteral(", \"b\" AS (%1)").arg(slow(kCheap));
    // SQLite wants parentheses around a default that is an expression. The rows inserted below
    // leave "y" out and store the cheap result, 5.
    if (kind == Kind::DefaultExpression)
        columns += QStringLiteral(", \"y\" TEXT DEFAULT (%1)").arg(slow(kCheapConstant));

    // The second arg() also scans the columns just put in, so they must not contain a percent sign
    // followed by a digit.
    QString sql = QStringLiteral("CREATE TABLE \"Extra\"(%1);"
                                 "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %2) "
                                 "INSERT INTO \"Extra\"(\"recordKey\", \"x\") SELECT k, 'x' FROM n;")
                      .arg(columns)
                      .arg(rows);
    if (kind == Kind::ExpressionIndex)
        sql += QStringLiteral("CREATE INDEX \"i\" ON \"Extra\"(%1);").arg(slow(kCheap));
    if (kind == Kind::PartialIndex)
        sql += QStringLiteral("CREATE INDEX \"p\" ON \"Extra\"(\"x\") WHERE %1 > 0;").arg(slow(kCheap));
    // Changes the row with key 1, so `rows` must be at least 1.
    if (kind == Kind::LongValue)
        sql += QStringLiteral("UPDATE \"Extra\" SET \"x\" = printf('%.*c', %1, 'v') WHERE \"recordKey\" = 1;")
                   .arg(DefensiveLimits::valueBytes() + 1);
    DatabaseHandle db(path);
    if (db.querySqlite3(sql, nullptr).errorCode != 0)
        return false;
    // LongValue has no expression to swap. For the others, writable_schema lets the stored CREATE
    // text be edited without rebuilding anything: index entries keep their cheap values, and the
    // slow text counts once the schema is parsed again. Names that this kind did not create match
    // no row.
    if (kind != Kind::LongValue) {
        const QString swap = QStringLiteral("PRAGMA writable_schema=ON;"
                                            "UPDATE sqlite_master SET sql = replace(replace(sql, '%1', '%2'), '%3', '%4') "
                                            "WHERE name IN ('i', 'p', 'Extra');")
                                 .arg(kCheap, kSlow, kCheapConstant, kSlowConstant);
        if (db.querySqlite3(swap, nullptr).errorCode != 0)
            return false;
    }
    db.close();
    return true;
}

// The limits are read at the time of the call, so a test that lowers valueBytes() must do so
// before asking for the text.
QString HostileDatabase::refusal(Kind kind)
{
    switch (kind) {
    case Kind::ExpressionIndex: return QStringLiteral("index on an expression \"i\"");
    case Kind::PartialIndex: return QStringLiteral("partial index \"p\"");
    case Kind::CheckConstraint: return QStringLiteral("check constraint of \"Extra\"");
    case Kind::GeneratedColumn: return QStringLiteral("generated column \"Extra.b\"");
    case Kind::DefaultExpression: return QStringLiteral("default expression of \"Extra.y\"");
    case Kind::LongValue: return QStringLiteral("row of more than %1 bytes in \"Extra\"").arg(DefensiveLimits::valueBytes());
    case Kind::BlobDefault:
    case Kind::LongTextDefault:
        return QStringLiteral("default of more than %1 bytes of \"Meter.meterImage\"")
            .arg(UntrustedDatabaseCheck::kDefaultBytes);
    case Kind::ManyDefaults:
        return QStringLiteral("defaults of more than %1 bytes in \"Meter\"").arg(UntrustedDatabaseCheck::kDefaultBytes);
    }
    // Reached only by a value outside the enum's cases. Any message ends with an empty string, so
    // a new kind without a case would pass a comparison of endings.
    return QString();
}

// For use in a test's _data function. The column must be added before the first row.
void HostileDatabase::addRows(bool withDefault)
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("index on an expression") << Kind::ExpressionIndex;
    QTest::newRow("partial index") << Kind::PartialIndex;
    QTest::newRow("check constraint") << Kind::CheckConstraint;
    QTest::newRow("generated column") << Kind::GeneratedColumn;
    if (withDefault)
        QTest::newRow("default expression") << Kind::DefaultExpression;
    QTest::newRow("over-long value") << Kind::LongValue;
    QTest::newRow("blob default") << Kind::BlobDefault;
    QTest::newRow("long text default") << Kind::LongTextDefault;
    QTest::newRow("many short defaults") << Kind::ManyDefaults;
}
