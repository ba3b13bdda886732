#include "database/DatabaseHandle.h"
#include "database/SqlTemplate.h"
#include "records/I_DbMiniRecord.h"
#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A revisioned item of a table of the test's own.
class Item : public I_DbRecord
{
public:
    Item() = default;
    explicit Item(const KeyValues& row) : I_DbRecord(row) { fields().readRow(row, *this); }
    KeyValues toKeyValue() const override
    {
        KeyValues row = I_DbRecord::toKeyValue();
        fields().writeRow(*this, row);
        return row;
    }
    QString getTableName() const override { return QStringLiteral("Item"); }
    static const RecordFields<Item>& fields()
    {
        static const RecordFields<Item> t = RecordFields<Item>()
            .column(QStringLiteral("itemId"), &Item::itemId)
            .column(QStringLiteral("modificationNum"), &Item::modificationNum)
            .column(QStringLiteral("weight"), &Item::weight);
        return t;
    }
    QString itemId;
    int modificationNum = 0;
    double weight = 0.1 + 0.2;
};

class Part : public I_DbMiniRecord
{
public:
    KeyValues toKeyValue() const override
    {
        return {{QStringLiteral("itemKey"), QString::number(itemKey)}, {QStringLiteral("name"), name}};
    }
    QString getTableName() const override { return QStringLiteral("Part"); }
    qint64 itemKey = 0;
    QString name;
};

const char* kSchema =
    "CREATE TABLE Item(recordKey INTEGER NOT NULL PRIMARY KEY, itemId TEXT NOT NULL, modificationNum INTEGER, "
    "weight REAL, insertedBy TEXT NOT NULL, insertedDateTime DATETIME NOT NULL, dirty INTEGER);"
    "CREATE TABLE Part(itemKey INTEGER NOT NULL, name TEXT NOT NULL);";

Item item(qint64 key, const QString& id, const QString& time, bool dirty = false, int mod = 0)
{
    Item i;
    i.recordKey = key;
    i.itemId = id;
    i.insertedBy = QStringLiteral("tester");
    i.insertedDateTime = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    i.insertedDateTime.setTimeSpec(Qt::UTC);
    i.dirty = dirty;
    i.modificationNum = mod;
    return i;
}

} // namespace

Q_DECLARE_METATYPE(QVector<Item>)

class TestTemplates : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        static int n = 0;
        path = dir.filePath(QStringLiteral("t%1.db").arg(++n));
        QFile(path).open(QIODevice::WriteOnly);
        db.reset(new DatabaseHandle(path));
        QCOMPARE(db->querySqlite3(QString::fromLatin1(kSchema), nullptr).errorCode, 0);
    }
    void cleanup() { db.reset(); }

    void fillingMarkers_data()
    {
        // Long texts are cut once and kept: each build must still follow
        // its own fills.
        QTest::addColumn<QString>("padding");
        QTest::newRow("short") << QString();
        QTest::newRow("long, kept") << QString(400, QLatin1Char(' '));
    }

    void fillingMarkers()
    {
        QFETCH(QString, padding);
        const QString text = QStringLiteral("-- ${TABLE_NAME} in a comment\n"
                                            "SELECT '${A}', ${A}, '${B}x', ${TABLE_NAME}.*, ${COLS} FROM ${TABLE_NAME} "
                                            "WHERE k = '${A}' /* ${A} */ ORDER BY ${COL} ${DIR} ${UNSET}")
                             + padding + QStringLiteral("$ '${A}");
        for (int round = 0; round < 3; ++round) {
            // The third round's text is the same, held elsewhere.
            SqlTemplate t(round < 2 ? text : QString(text.constData(), text.size()));
            t.value(QStringLiteral("${A}"), 5 + round)
                .identifier(QStringLiteral("${TABLE_NAME}"), QStringLiteral("It\"em"))
                .identifier(QStringLiteral("${COL}"), QStringLiteral("itemId"))
                .identifiers(QStringLiteral("${COLS}"), {QStringLiteral("a\"b"), QString(), QStringLiteral("c")})
                .direction(QStringLiteral("${DIR}"), QStringLiteral("desc; DROP TABLE Item"))
                .value(QStringLiteral("${B}"), 1);
            if (round == 1)
                t.fragment(QStringLiteral("${UNSET}"), SqlStatement(QStringLiteral("LIMIT ?"), {7}));
            const SqlStatement s = t.build();
            QCOMPARE(s.sql, QStringLiteral("-- ${TABLE_NAME} in a comment\n"
                                           "SELECT ?, ?, '${B}x', \"It\"\"em\".*, \"a\"\"b\", \"\", \"c\" FROM \"It\"\"em\" "
                                           "WHERE k = ? /* ${A} */ ORDER BY \"itemId\" ASC %1")
                                .arg(round == 1 ? QStringLiteral("LIMIT ?") : QStringLiteral("${UNSET}"))
                                + padding + QStringLiteral("$ '${A}"));
            QVector<QVariant> params{5 + round, 5 + round, 5 + round};
            if (round == 1)
                params << 7;
            QCOMPARE(s.params, params);
        }
    }

    // A long text without markers, built again from where it is kept, is
    // still the text.
    void keptTextWithoutMarkers()
    {
        const QString text = QStringLiteral("SELECT 1") + QString(400, QLatin1Char(' '));
        for (int round = 0; round < 2; ++round)
            QCOMPARE(SqlTemplate(text).build().sql, text);
    }

    void unsetMarkerIsRefused()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("DB_ERR: 1001: unrecognized token")));
        QCOMPARE(db->querySqlite3(SqlTemplate(QStringLiteral("SELECT * FROM Item LIMIT ${LIMIT_NUM}")).build(), nullptr)
                     .errorCode,
                 1001);
    }

    void missingScriptIsEmpty()
    {
        QCOMPARE(SqlScripts::read(QStringLiteral(":/Library/DB/helper/none.sql")), QString());
        QCOMPARE(db->querySqlite3(SqlScripts::read(QStringLiteral(":/none.sql")), nullptr).errorCode, 1111);
        QVERIFY(SqlScripts::read(DatabaseHandle::helperScriptPath() + QStringLiteral("searchFromLatest.sql"))
                    .contains(QStringLiteral("HAVING MAX(insertedDateTime")));
    }

    void insertOnceAndVerbatim()
    {
        Item i = item(11, QStringLiteral("O'Neil ${LIMIT_NUM} 100%"), QStringLiteral("2024-01-02 03:04:05.006"));
        const SqlStatement insert = DatabaseHandle::genInsertQuery(i);
        QCOMPARE(db->querySqlite3(insert, nullptr).errorCode, 0);
        QCOMPARE(db->querySqlite3(DatabaseHandle::genInsertQuery(i), nullptr).errorCode, 0);
        KeyValueArray rows;
        db->querySqlite3(QStringLiteral("SELECT * FROM Item"), &rows);
        QCOMPARE(rows.size(), 1);
        const Item back(rows.first());
        QCOMPARE(back.itemId, i.itemId);
        QCOMPARE(back.weight, 0.1 + 0.2);
        QCOMPARE(back.insertedDateTime, i.insertedDateTime);
    }

    void keyHeldByAnotherRowFails()
    {
        Item i = item(12, QStringLiteral("A"), QStringLiteral("2024-01-02 03:04:05.006"));
        QCOMPARE(db->querySqlite3(DatabaseHandle::genInsertQuery(i), nullptr).errorCode, 0);
        Item other = item(12, QStringLiteral("B"), QStringLiteral("2024-01-03 03:04:05.006"));
        Part p;
        p.itemKey = 12;
        p.name = QStringLiteral("part");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("1019: UNIQUE constraint failed: Item")));
        const ErrorCodeString r = db->querySqlite3(
            SqlBatch{DatabaseHandle::genPlainInsertQuery(p), DatabaseHandle::genInsertQuery(other)}, nullptr);
        QCOMPARE(r.errorCode, 1019);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("Part")), 0);
    }

    void layerFillsUserAndTime()
    {
        DatabaseHandle::setCurrentUser(QStringLiteral("D'Arcy"));
        Item i = item(13, QStringLiteral("A"), QString());
        i.insertedBy.clear();
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        QCOMPARE(db->querySqlite3(DatabaseHandle::genInsertQuery(i), nullptr).errorCode, 0);
        // A second build gets another time: still the same record.
        QTest::qWait(5);
        QCOMPARE(db->querySqlite3(DatabaseHandle::genInsertQuery(i), nullptr).errorCode, 0);
        KeyValueArray rows;
        db->querySqlite3(QStringLiteral("SELECT * FROM Item"), &rows);
        QCOMPARE(rows.size(), 1);
        const Item back(rows.first());
        QCOMPARE(back.insertedBy, QStringLiteral("D'Arcy"));
        QVERIFY(back.insertedDateTime >= before && back.insertedDateTime <= QDateTime::currentDateTimeUtc());
        DatabaseHandle::setCurrentUser(QStringLiteral("Orvane"));
    }

    void plainInsertTwiceStoresTwice()
    {
        Part p;
        p.itemKey = 5;
        p.name = QStringLiteral("it's");
        QCOMPARE(db->querySqlite3(SqlBatch{DatabaseHandle::genPlainInsertQuery(p), DatabaseHandle::genPlainInsertQuery(p)},
                                  nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db->getAllKeys(QStringLiteral("Item")).size(), 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("Part")), 2);
    }

    void latestRevisionRule_data()
    {
        QTest::addColumn<QVector<Item>>("rows");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVector<qint64>>("found");
        const QString t1 = QStringLiteral("2024-01-01 00:00:00.000");
        const QString t2 = QStringLiteral("2024-01-02 00:00:00.000");
        const QString t3 = QStringLiteral("2024-01-03 00:00:00.000");
        QTest::newRow("newest dirty hides the item")
            << QVector<Item>{item(1, "A", t1), item(2, "A", t2), item(3, "A", t3, true), item(4, "B", t1)} << QString()
            << QVector<qint64>{4};
        QTest::newRow("equal times: smaller key")
            << QVector<Item>{item(6, "A", t2), item(5, "A", t2), item(7, "A", t1)} << QString() << QVector<qint64>{5};
        QTest::newRow("empty time is oldest")
            << QVector<Item>{item(1, "A", t1), item(2, "A", QString())} << QString() << QVector<qint64>{1};
        QTest::newRow("only an empty time") << QVector<Item>{item(2, "A", QString())} << QString() << QVector<qint64>{};
        QTest::newRow("condition on the latest only")
            << QVector<Item>{item(1, "A", t1), item(2, "B", t2), item(3, "A", t3)} << QStringLiteral("A")
            << QVector<qint64>{3};
        QTest::newRow("condition matching an old revision")
            << QVector<Item>{item(1, "A", t1, false, 1), item(2, "A", t2, false, 2)} << QStringLiteral("mod1")
            << QVector<qint64>{};
    }
    void latestRevisionRule()
    {
        QFETCH(QVector<Item>, rows);
        QFETCH(QString, condition);
        QFETCH(QVector<qint64>, found);
        SqlBatch inserts;
        for (Item i : rows) {
            if (i.insertedDateTime.isNull()) {
                // Stored with an empty time, as an old file may hold.
                inserts.append(SqlStatement(QStringLiteral("INSERT INTO Item VALUES(?, ?, 0, 0, 'x', '', ?)"),
                                            {i.recordKey, i.itemId, i.dirty}));
                continue;
            }
            inserts.append(DatabaseHandle::genInsertQuery(i));
        }
        QCOMPARE(db->querySqlite3(inserts, nullptr).errorCode, 0);
        SqlStatement conditions(QStringLiteral("1 = 1"));
        if (condition == QLatin1String("mod1"))
            conditions = SqlStatement(QStringLiteral("\"modificationNum\" = ?"), {1});
        else if (!condition.isEmpty())
            conditions = SqlStatement(QStringLiteral("\"itemId\" = ?"), {condition});
        const SqlStatement search =
            SqlTemplate(SqlScripts::read(DatabaseHandle::helperScriptPath() + "searchFromLatest.sql"))
                .identifier("${TABLE_NAME}", QStringLiteral("Item"))
                .identifier("${COL_ID}", QStringLiteral("itemId"))
                .identifiers("${COLUMNS_LIST}", {QStringLiteral("*")})
                .fragment("${CONDITIONS}", conditions)
                .identifier("${ORDER_BY_COLUMN}", QStringLiteral("insertedDateTime"))
                .direction("${ASC_DESC}", QStringLiteral("DESC"))
                .value("${LIMIT_NUM}", -1)
                .value("${OFFSET_NUM}", 0)
                .build();
        KeyValueArray result;
        QCOMPARE(db->querySqlite3(search, &result).errorCode, 0);
        QVector<qint64> keys;
        for (const KeyValues& r : result)
            keys.append(r.value(QStringLiteral("recordKey")).toLongLong());
        QCOMPARE(keys, found);
    }

    void latestUnderSameModificationNumber()
    {
        const SqlBatch rows{DatabaseHandle::genInsertQuery(item(1, "A", "2024-01-01 00:00:00.000", false, 2)),
                            DatabaseHandle::genInsertQuery(item(2, "A", "2024-01-02 00:00:00.000", false, 2)),
                            DatabaseHandle::genInsertQuery(item(3, "A", "2024-01-03 00:00:00.000", false, 3)),
                            DatabaseHandle::genInsertQuery(item(4, "B", "2024-01-04 00:00:00.000", false, 2))};
        QCOMPARE(db->querySqlite3(rows, nullptr).errorCode, 0);
        const SqlStatement q =
            SqlTemplate(SqlScripts::read(DatabaseHandle::helperScriptPath()
                                                      + "getLatestItemUnderSameModNum.sql"))
                .identifier("${TABLE_NAME}", QStringLiteral("Item"))
                .identifier("${COL_ID}", QStringLiteral("itemId"))
                .value("${RECORD_KEY}", 1)
                .fragment("${CONDITIONS}", SqlStatement(QStringLiteral("1 = 1")))
                .identifiers("${COLUMNS_LIST}", {QStringLiteral("*")})
                .identifier("${ORDER_BY_COLUMN}", QStringLiteral("insertedDateTime"))
                .direction("${ASC_DESC}", QStringLiteral("DESC"))
                .value("${LIMIT_NUM}", -1)
                .value("${OFFSET_NUM}", 0)
                .build();
        KeyValueArray result;
        QCOMPARE(db->querySqlite3(q, &result).errorCode, 0);
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.first().value(QStringLiteral("recordKey")), QStringLiteral("2"));
    }

private:
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
