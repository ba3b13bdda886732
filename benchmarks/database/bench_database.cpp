// Prints figures of the database layer on a temporary file made from the
// template: one batch of guarded record inserts (each statement bound and
// run from the cache of prepared statements, all in one transaction), a
// second run of the same batch (every insert skipped and checked), and
// latest-revision searches over the rows.

#include "database/DatabaseHandle.h"
#include "database/SqlTemplate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

SqlStatement insertMeter(qint64 key, int i)
{
    const QString insert = QStringLiteral(
        "INSERT INTO \"Meter\" (\"recordKey\", \"meterSerial\", \"meterForm\", \"meterBase\", \"meterKh\", \"meterKt\","
        " \"meterClass\", \"meterTA\", \"meterAccuracyClass\", \"insertedBy\", \"insertedDateTime\", \"dirty\")"
        " SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM \"Meter\" WHERE recordKey = ?);");
    SqlStatement s(insert, {key, QStringLiteral("SN%1").arg(i / 2), QStringLiteral("9"), QStringLiteral("S"),
                            QStringLiteral("1.8"), QStringLiteral("1.8"), QStringLiteral("20"), QStringLiteral("2.5"),
                            QStringLiteral("1"), QStringLiteral("bench"),
                            QStringLiteral("2024-01-01 00:00:%1.000").arg(i % 60, 2, 10, QLatin1Char('0')),
                            QStringLiteral("0"), key});
    s.checkTable = QStringLiteral("Meter");
    s.checkKey = key;
    s.checkColumns = QStringList{QStringLiteral("meterSerial")};
    s.checkValues = {s.params.at(1)};
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    DatabaseHandle db(dir.filePath(QStringLiteral("bench.db")));
    if (db.initDatabase().errorCode != 0)
        return 1;

    SqlBatch batch;
    batch.reserve(rows);
    for (int i = 0; i < rows; ++i)
        batch.append(insertMeter(DatabaseHandle::generateRecordKey(), i));

    QElapsedTimer t;
    t.start();
    ErrorCodeString r = db.querySqlite3(batch, nullptr);
    std::printf("insert %d meters in one batch: %lld ms (%s)\n", rows, t.elapsed(), qPrintable(r.toString()));
    t.restart();
    r = db.querySqlite3(batch, nullptr);
    std::printf("same batch again, every insert skipped and checked: %lld ms (%s)\n", t.elapsed(),
                qPrintable(r.toString()));

    QVector<qint64> keys;
    keys.reserve(rows);
    for (const SqlStatement& s : qAsConst(batch))
        keys.append(s.checkKey.toLongLong());
    batch = SqlBatch();

    const QString script =
        DatabaseHandle::readSqlScript(DatabaseHandle::helperScriptPath() + QStringLiteral("searchFromLatest.sql"));
    t.restart();
    KeyValueArray found;
    r = db.querySqlite3(SqlTemplate(script)
                            .identifier(QStringLiteral("${TABLE_NAME}"), QStringLiteral("Meter"))
                            .identifier(QStringLiteral("${COL_ID}"), QStringLiteral("meterSerial"))
                            .identifiers(QStringLiteral("${COLUMNS_LIST}"), {QStringLiteral("*")})
                            .fragment(QStringLiteral("${CONDITIONS}"), SqlStatement(QStringLiteral("1 = 1")))
                            .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), QStringLiteral("meterSerial"))
                            .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("ASC"))
                            .value(QStringLiteral("${LIMIT_NUM}"), -1)
                            .value(QStringLiteral("${OFFSET_NUM}"), 0)
                            .build(),
                        &found);
    std::printf("latest revisions of all meters: %d rows in %lld ms (%s)\n", found.size(), t.elapsed(),
                qPrintable(r.toString()));
    found = KeyValueArray();
    t.restart();
    const int lookups = 200;
    for (int i = 0; i < lookups; ++i) {
        found.clear();
        db.querySqlite3(SqlStatement(QStringLiteral("SELECT * FROM \"Meter\" WHERE \"recordKey\" = ?"),
                                     {keys.at((i * 7919) % rows)}),
                        &found);
    }
    std::printf("%d reads by key: %lld ms\n", lookups, t.elapsed());
    t.restart();
    for (int i = 0; i < lookups; ++i)
        db.querySqlite3(QStringLiteral("SELECT 1"), nullptr);
    std::printf("%d empty queries: %lld ms\n", lookups, t.elapsed());
    return 0;
}
