#include "records/ItemTag.h"
#include "records/Tag.h"
#include "StoredRow.h"
#include "support/TestMain.h"

#include <QtTest>

class TestTagRecords : public QObject
{
    Q_OBJECT

private slots:
    void tagValidation();
    void tagForms();
    void itemTypeNames_data();
    void itemTypeNames();
    void itemTagJsonReading_data();
    void itemTagJsonReading();
    void itemTagValidation();
    void itemTagRows();
};

void TestTagRecords::tagValidation()
{
    const Tag t(QJsonObject{{"recordKey", "9"}, {"tagName", 3}});
    QCOMPARE(t.recordKey, qint64(9));
    QVERIFY(t.tagName.isEmpty());
    QCOMPARE(t.validate(true), ErrorCodeString(4, "tagName should not be empty!"));
    QCOMPARE(t.validate(false), ErrorCodeString());
    QCOMPARE(Tag().validate(true), ErrorCodeString(4, "Invalid Tag entry - RecordKey should not be empty!"));
}

void TestTagRecords::tagForms()
{
    Tag t;
    t.recordKey = 5;
    t.insertedBy = QStringLiteral("me");
    t.insertedDateTime = QDateTime(QDate(2022, 2, 2), QTime(1, 2, 3), Qt::UTC);
    t.tagName = QStringLiteral("it's");
    QCOMPARE(t.toJson().value("tagName").toString(), QStringLiteral("it's"));
    QCOMPARE(t.toKeyValue().value("tagName"), QStringLiteral("it's"));
    QCOMPARE(I_DbRecord::baseColumns() + Tag::fields().columns(),
             (QStringList{"recordKey", "insertedBy", "insertedDateTime", "dirty", "tagName"}));
    QVERIFY(Tag(storedRow(t)) == t);
    QVERIFY(Tag(t.toJson()) == t);
    Tag u = t;
    u.tagName = QStringLiteral("It's");
    QVERIFY(u != t);
}

void TestTagRecords::itemTypeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("none") << -1 << "";
    QTest::newRow("meter") << 0 << "Meter";
    QTest::newRow("ct") << 1 << "Ct";
    QTest::newRow("vt") << 2 << "Vt";
    QTest::newRow("station") << 3 << "MeterStation";
    QTest::newRow("charger") << 4 << "EvseCharger";
    QTest::newRow("three phase") << 5 << "VorelThreePhase";
    QTest::newRow("series parallel") << 6 << "VorelSeriesParallel";
    QTest::newRow("cat") << 7 << "CAT. 7281";
    QTest::newRow("w7180") << 8 << "W7180";
    QTest::newRow("above") << 9 << "";
}

void TestTagRecords::itemTypeNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    const auto t = static_cast<ItemTag::TagType>(type);
    QCOMPARE(itemTypeToString(t), name);
    QCOMPARE(itemTypeToDbText(t), name);
    QCOMPARE(itemTypeToJson(t), QJsonValue(name));
    QCOMPARE(int(stringToItemType(name)), type > 8 ? -1 : type);
    QCOMPARE(int(stringToItemType(name.toLower())), -1);

    ItemTag it;
    it.itemType = t;
    it.itemId = QStringLiteral("X1");
    QCOMPARE(it.toJson().value("itemType"), QJsonValue(name));
    QCOMPARE(it.toKeyValue().value("itemType"), name);
    QCOMPARE(int(ItemTag(storedRow(it)).itemType), type > 8 ? -1 : type);
    // Any number but -1 passes the kind rule.
    QCOMPARE(it.validate(false).errorCode, type == -1 ? 4 : 0);
}

void TestTagRecords::itemTagJsonReading_data()
{
    QTest::addColumn<QJsonValue>("itemType");
    QTest::addColumn<int>("expected");
    QTest::newRow("name") << QJsonValue("Ct") << 1;
    QTest::newRow("lower case") << QJsonValue("meter") << -1;
    QTest::newRow("number") << QJsonValue(0) << -1;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << -1;
}

void TestTagRecords::itemTagJsonReading()
{
    QFETCH(QJsonValue, itemType);
    QFETCH(int, expected);
    QJsonObject o{{"tagName", "t"}, {"itemId", "S1"}};
    if (!itemType.isUndefined())
        o.insert("itemType", itemType);
    const ItemTag it(o);
    QCOMPARE(int(it.itemType), expected);
    QCOMPARE(it.tagName, QStringLiteral("t"));
    if (expected == -1)
        QCOMPARE(it.validate(false), ErrorCodeString(4, "Unknown tag type"));
}

void TestTagRecords::itemTagValidation()
{
    ItemTag it;
    it.recordKey = 1;
    it.itemType = ItemTag::Meter;
    QCOMPARE(it.validate(true), ErrorCodeString(4, "tagName should not be empty!"));
    QCOMPARE(it.validate(false), ErrorCodeString(4, "itemId should not be empty!"));
    it.itemId = QStringLiteral("123");
    QCOMPARE(it.validate(false), ErrorCodeString());
    it.recordKey = 0;
    QCOMPARE(it.validate(true), ErrorCodeString(4, "Invalid ItemTag entry - RecordKey should not be empty!"));
}

void TestTagRecords::itemTagRows()
{
    ItemTag it;
    it.recordKey = 42;
    it.insertedBy = QStringLiteral("u");
    it.insertedDateTime = QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
    it.dirty = true;
    it.tagName = QStringLiteral("O'Neil's");
    it.itemType = ItemTag::CAT7281;
    it.itemId = QStringLiteral("ST-1");
    QCOMPARE(ItemTag::fields().columns(), (QStringList{"tagName", "itemType", "itemId"}));
    QCOMPARE(it.toKeyValue().value("tagName"), QStringLiteral("O'Neil's"));
    QVERIFY(ItemTag(storedRow(it)) == it);
    QVERIFY(ItemTag(it.toJson()) == it);
    ItemTag other = it;
    other.itemType = ItemTag::W7180;
    QVERIFY(other != it);
    QVERIFY(int(ItemTag(KeyValues()).itemType) == -1);
}

KELM_TEST_GUILESS_MAIN(TestTagRecords)
#include "tst_tagrecords.moc"
