#include "database/DatabaseHandle.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtTest>

#include <memory>

class TestTags : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(databases.prepare());
    }
    void init()
    {
        path = databases.nextCopy();
        QVERIFY(!path.isEmpty());
        db.reset(new DatabaseHandle(path));
    }
    void cleanup() { db.reset(); }

    void markHidesAtOnce()
    {
        // Saved and marked within one millisecond: the mark still wins.
        Meter m;
        m.recordKey = DatabaseHandle::generateRecordKey();
        m.meterSerial = QStringLiteral("M1");
        QCOMPARE(db->saveMeter(m).errorCode, 0);
        const Meter stored = db->getMeter(QStringLiteral("M1"));
        QCOMPARE(stored.recordKey, m.recordKey);
        QCOMPARE(db->markAsDirty(stored).errorCode, 0);
        QCOMPARE(db->getMeter(QStringLiteral("M1")).recordKey, qint64(0));
        QCOMPARE(db->getMeter(m.recordKey, false).recordKey, m.recordKey);
        QCOMPARE(db->markAsDirty(Meter()).errorCode, 1115);

        // The mark follows every stored row of the identity, even one stamped
        // ahead of this clock.
        Meter newer = m;
        newer.recordKey = DatabaseHandle::generateRecordKey();
        newer.insertedDateTime = QDateTime::currentDateTimeUtc().addDays(1);
        QCOMPARE(db->saveMeter(newer).errorCode, 0);
        QCOMPARE(db->getMeter(QStringLiteral("M1")).recordKey, newer.recordKey);
        QCOMPARE(db->markAsDirty(stored).errorCode, 0);
        QCOMPARE(db->getMeter(QStringLiteral("M1")).recordKey, qint64(0));
    }

    void createAndDelete()
    {
        QCOMPARE(db->createTag(QString()).errorCode, 1111);
        QCOMPARE(db->createTag(QStringLiteral("T")).errorCode, 0);
        QCOMPARE(db->createTag(QStringLiteral("T")).errorCode, 0);
        QCOMPARE(db->createTag(QStringLiteral("t")).errorCode, 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("Tag")), 2);
        QCOMPARE(db->addTagToItem(ItemTag::Meter, QStringLiteral("M1"), QStringLiteral("T")).errorCode, 0);
        QCOMPARE(db->deleteTagByName(QStringLiteral("T")).errorCode, 0);
        QCOMPARE(db->getAllTags(), QStringList{QStringLiteral("t")});
        QCOMPARE(db->getTags(ItemTag::Meter, QStringLiteral("M1")), QStringList());
        QCOMPARE(db->deleteTagByName(QStringLiteral("T")).errorString, QStringLiteral("Empty SQL string"));
        QCOMPARE(db->createTag(QStringLiteral("T")).errorCode, 0);
        QCOMPARE(db->getAllTags(), (QStringList{QStringLiteral("T"), QStringLiteral("t")}));
        QCOMPARE(db->getTags(ItemTag::Meter, QStringLiteral("M1")), QStringList());
    }

    void idsMatchExactly()
    {
        QCOMPARE(db->addTagToItem(ItemTag::Meter, QStringLiteral("A_1"), QStringLiteral("T1")).errorCode, 0);
        QCOMPARE(db->addTagToItem(ItemTag::Meter, QStringLiteral("AB1"), QStringLiteral("T2")).errorCode, 0);
        QCOMPARE(db->addTagToItem(ItemTag::Meter, QStringLiteral("a%'1"), QStringLiteral("T_")).errorCode, 0);
        QCOMPARE(db->addTagToItem(ItemTag::Ct, QStringLiteral("A_1"), QStringLiteral("T3")).errorCode, 0);
        QCOMPARE(db->getTags(ItemTag::Meter, QStringLiteral("A_1")), QStringList{QStringLiteral("T1")});
        QCOMPARE(db->getTags(ItemTag::Meter, QStringLiteral("a%'1")), QStringList{QStringLiteral("T_")});
        QCOMPARE(db->getTags(ItemTag::NoTagType, QStringLiteral("A_1")),
                 (QStringList{QStringLiteral("T1"), QStringLiteral("T3")}));
        QCOMPARE(db->getAllItemIds(ItemTag::Meter, QStringLiteral("T_")), QStringList{QStringLiteral("a%'1")});
        QCOMPARE(db->getTags(ItemTag::Meter, QString()).size(), 3);

        // Untagging one item leaves the look-alike alone.
        QCOMPARE(db->removeTagFromItem(ItemTag::Meter, QStringLiteral("A_1"), QStringLiteral("T2")).errorCode, 0);
        QCOMPARE(db->removeAllTagsFromItem(ItemTag::Meter, QStringLiteral("A_1")).errorCode, 0);
        QCOMPARE(db->getTags(ItemTag::Meter, QStringLiteral("A_1")), QStringList());
        QCOMPARE(db->getTags(ItemTag::Meter, QStringLiteral("AB1")), QStringList{QStringLiteral("T2")});
        QCOMPARE(db->getTags(ItemTag::Ct, QStringLiteral("A_1")), QStringList{QStringLiteral("T3")});

        QCOMPARE(db->addTagToItem(ItemTag::NoTagType, QStringLiteral("x"), QStringLiteral("T")).errorString,
                 QStringLiteral("Unknown tag type"));
        QCOMPARE(db->removeTagFromItem(ItemTag::Meter, QString(), QStringLiteral("T")).errorString,
                 QStringLiteral("Item ID is empty"));
    }

    void renameMovesLinks()
    {
        QCOMPARE(db->addTagToItem(ItemTag::Meter, QStringLiteral("M1"), QStringLiteral("Old")).errorCode, 0);
        QCOMPARE(db->addTagToItem(ItemTag::Ct, QStringLiteral("C1"), QStringLiteral("Old")).errorCode, 0);
        QCOMPARE(db->renameTag(QStringLiteral("Old"), QStringLiteral("Old")).errorCode, 0);
        QCOMPARE(db->getAllTags(), QStringList{QStringLiteral("Old")});
        QCOMPARE(db->getTags(ItemTag::Meter, QStringLiteral("M1")), QStringList{QStringLiteral("Old")});
        QCOMPARE(db->renameTag(QString(), QStringLiteral("x")).errorString, QStringLiteral("Old Tag Name is empty"));
        QCOMPARE(db->renameTag(QStringLiteral("Old"), QStringLiteral("New")).errorCode, 0);
        QCOMPARE(db->getAllTags(), QStringList{QStringLiteral("New")});
        QCOMPARE(db->getTags(ItemTag::Meter, QStringLiteral("M1")), QStringList{QStringLiteral("New")});
        QCOMPARE(db->getAllItemIds(ItemTag::NoTagType, QStringLiteral("New")),
                 (QStringList{QStringLiteral("C1"), QStringLiteral("M1")}));
        // And back again at once.
        QCOMPARE(db->renameTag(QStringLiteral("New"), QStringLiteral("Old")).errorCode, 0);
        QCOMPARE(db->getAllTags(), QStringList{QStringLiteral("Old")});
        QCOMPARE(db->getTags(ItemTag::Ct, QStringLiteral("C1")), QStringList{QStringLiteral("Old")});
    }

    void setAndClear()
    {
        QCOMPARE(db->setTagsOfItems({}).errorCode, 0);
        ItemTag a;
        a.tagName = QStringLiteral("N");
        a.itemType = ItemTag::Vt;
        a.itemId = QStringLiteral("V1");
        ItemTag b = a;
        b.itemId = QStringLiteral("V2");
        QCOMPARE(db->setTagsOfItems({a, b}).errorCode, 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("Tag")), 1);
        QCOMPARE(db->setTagsOfItems({a, b}).errorString, QStringLiteral("No queries were generated for the given items"));
        QCOMPARE(db->addTagToItem(ItemTag::Meter, QStringLiteral("M"), QStringLiteral("N")).errorCode, 0);
        QCOMPARE(db->clearTags(ItemTag::Vt).errorCode, 0);
        QCOMPARE(db->getAllItemIds(ItemTag::NoTagType, QStringLiteral("N")), QStringList{QStringLiteral("M")});
        QCOMPARE(db->clearTags(ItemTag::NoTagType).errorCode, 0);
        QCOMPARE(db->getAllItemIds(ItemTag::NoTagType, QStringLiteral("N")), QStringList());
        QCOMPARE(db->getAllTags(), QStringList{QStringLiteral("N")});
    }

private:
    TemplateDatabaseCopies databases;
    QString path;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"
