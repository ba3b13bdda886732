#include "HostileDatabase.h"

#include "database/DatabaseHandle.h"
#include "database/DefensiveLimits.h"
#include "database/UntrustedDatabaseCheck.h"

#include <QtTest>

namespace {

// The cheap width the file is made with, and the one its schema then holds.
const QString kCheap = QStringLiteral("5+recordKey");
const QString kSlow = QStringLiteral("100000000+recordKey");
const QString kCheapConstant = QStringLiteral("5+0");
const QString kSlowConstant = QStringLiteral("100000000+0");

QString slow(const QString& width)
{
    return QStringLiteral("length(printf('%.*c', %1, 'x'))").arg(width);
}

// The meters stored before the long default.
constexpr int kDefaultedMeters = 300;

bool addLongDefault(bool blob, const QString& path, int defaultBytes)
{
    const QByteArray bytes(defaultBytes, 'A');
    const QString value = blob ? QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()))
                               : QStringLiteral("'%1'").arg(QString::fromLatin1(bytes));
    const QString sql =
        QStringLiteral("ALTER TABLE \"Meter\" DROP COLUMN \"meterImage\";"
                       "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) "
                       "INSERT INTO \"Meter\"(\"recordKey\", \"meterSerial\", \"meterForm\", \"meterBase\", "
                       "\"meterKh\", \"meterKt\", \"meterClass\", \"meterTA\", \"meterAccuracyClass\", "
                       "\"modificationNum\", \"insertedBy\", \"insertedDateTime\", \"dirty\") "
                       "SELECT 7000000 + k, 'DEFAULTED-' || k, 9, 'S', 7.2, 1.0, 20, 2.5, 0.2, 0, 'tech', "
                       "'2024-01-01 00:00:00.000', 0 FROM n;"
                       "ALTER TABLE \"Meter\" ADD COLUMN \"meterImage\" %2 DEFAULT %3;")
            .arg(kDefaultedMeters)
            .arg(blob ? QStringLiteral("BLOB") : QStringLiteral("TEXT"), value);
    DatabaseHandle db(path);
    const bool made = db.querySqlite3(sql, nullptr).errorCode == 0;
    db.close();
    return made;
}

} // namespace

bool HostileDatabase::add(Kind kind, const QString& path, int rows, int defaultBytes)
{
    if (kind == Kind::BlobDefault || kind == Kind::LongTextDefault)
        return addLongDefault(kind == Kind::BlobDefault, path, defaultBytes);
    QString columns = QStringLiteral("\"recordKey\" INTEGER PRIMARY KEY, \"x\" TEXT");
    if (kind == Kind::CheckConstraint)
        columns += QStringLiteral(", CHECK(%1 > 0)").arg(slow(kCheap));
    // SQLite evaluates both on every insert as well.
    if (kind == Kind::GeneratedColumn)
        columns += QStringLiteral(", \"b\" AS (%1)").arg(slow(kCheap));
    // Short enough to be judged as an expression, not by the bound on the
    // length of a default.
    if (kind == Kind::DefaultExpression)
        columns += QStringLiteral(", \"y\" TEXT DEFAULT (printf('%.*c',%1,'x'))").arg(kCheapConstant);

    QString sql = QStringLiteral("CREATE TABLE \"Extra\"(%1);"
                                 "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %2) "
                                 "INSERT INTO \"Extra\"(\"recordKey\", \"x\") SELECT k, 'x' FROM n;")
                      .arg(columns)
                      .arg(rows);
    if (kind == Kind::ExpressionIndex)
        sql += QStringLiteral("CREATE INDEX \"i\" ON \"Extra\"(%1);").arg(slow(kCheap));
    if (kind == Kind::PartialIndex)
        sql += QStringLiteral("CREATE INDEX \"p\" ON \"Extra\"(\"x\") WHERE %1 > 0;").arg(slow(kCheap));
    if (kind == Kind::LongValue)
        sql += QStringLiteral("UPDATE \"Extra\" SET \"x\" = printf('%.*c', %1, 'v') WHERE \"recordKey\" = 1;")
                   .arg(DefensiveLimits::valueBytes() + 1);
    DatabaseHandle db(path);
    if (db.querySqlite3(sql, nullptr).errorCode != 0)
        return false;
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
    }
    return QString();
}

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
}
