/*
 * Treats tags and their links to items as stamped revisions: a tag or link is current when its
 * newest row is not dirty. The inserting methods first read what is current, then take a stamp
 * meant to follow the rows it has to outrank, and send live or dirty rows to querySqlite3() as one
 * batch. General reads of links go through currentLinks(), which also requires the tag itself to
 * be current, while rename and delete look links up by name alone. Removing a link leaves the
 * tag's own row untouched.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"

#include <QDateTime>

using namespace dbhandle_detail;

// --- Tags ------------------------------------------------------------------

namespace {

// Shared because clearTags() hands it to its own reads as well as getTags().
const char* kGetTagsSignature = "QStringList DatabaseHandle::getTags(ItemTag::TagType, const QString&)";
const char* kGetItemIdsSignature = "QStringList DatabaseHandle::getAllItemIds(ItemTag::TagType, const QString&)";

// Refuses NoTagType alone. The queries take that value as "no type filter", so it can select links
// but cannot describe the one link a write is about.
bool isKnownTagType(ItemTag::TagType type)
{
    return type != ItemTag::NoTagType;
}

// The current links of a type (any for NoTagType) whose item id and tag name
// are the given ones (any when empty); compared exactly.
SqlStatement currentLinks(ItemTag::TagType type, const QString& itemId, const QString& tagName)
{
    // The inner SELECT keeps the names whose newest Tag row is live, and the join drops links of
    // other names. A link can thus have a live newest row and still not be returned, because its
    // tag was marked dirty. "WHERE 1 = 1" lets every optional filter below start with AND.
    SqlStatement statement(
        QStringLiteral("WITH LatestNonDirtyTag AS (SELECT \"tagName\" FROM \"Tag\" GROUP BY \"tagName\" "
                       "HAVING %1 AND \"dirty\" = 0)\n"
                       "SELECT \"ItemTag\".* FROM \"ItemTag\" INNER JOIN LatestNonDirtyTag "
                       "ON \"ItemTag\".\"tagName\" = LatestNonDirtyTag.\"tagName\" WHERE 1 = 1")
            .arg(newestRevision()));
    // This filter acts before the grouping, so with a type given only rows of that type compete to
    // be the newest.
    if (type != ItemTag::NoTagType) {
        statement.sql += QStringLiteral(" AND \"ItemTag\".\"itemType\" = ?");
        statement.params.append(itemTypeToDbText(type));
    }
    // Values are bound by position: each one must be appended in the order its question mark joins
    // the text.
    if (!itemId.isEmpty()) {
        statement.sql += QStringLiteral(" AND \"ItemTag\".\"itemId\" = ?");
        statement.params.append(itemId);
    }
    if (!tagName.isEmpty()) {
        statement.sql += QStringLiteral(" AND \"ItemTag\".\"tagName\" = ?");
        statement.params.append(tagName);
    }
    // Groups by name and item id but not by type. With NoTagType, rows of two types for the same
    // name and id fall into one group and give one row. The dirty test belongs in HAVING: in WHERE
    // it would discard the removal rows first and let an older live row pass as the newest.
    statement.sql += QStringLiteral(" GROUP BY \"ItemTag\".\"tagName\", \"ItemTag\".\"itemId\" "
                                    "HAVING %1 AND \"ItemTag\".\"dirty\" = 0")
                         .arg(newestRevision(QStringLiteral("\"ItemTag\"")));
    return statement;
}

// The current links of one tag name of every type, read by name alone.
SqlStatement currentLinksOfName(const QString& tagName)
{
    // Has no join with Tag, unlike currentLinks(), so links are found whatever state their tag is
    // in.
    return SqlStatement(QStringLiteral("SELECT * FROM \"ItemTag\" WHERE \"tagName\" = ? GROUP BY \"tagName\", "
                                       "\"itemId\" HAVING %1 AND \"dirty\" = 0")
                            .arg(newestRevision()),
                        {tagName});
}

// Leaves dirty at the default of Tag; renameTag() sets it afterwards for the row that retires the
// old name.
Tag newTag(const QString& name, const QDateTime& stamp)
{
    Tag tag;
    tag.recordKey = DatabaseHandle::generateRecordKey();
    tag.tagName = name;
    tag.insertedBy = DatabaseHandle::getCurrentUser();
    tag.insertedDateTime = stamp;
    return tag;
}

// Builds a removal as well as an addition: both are full rows with a key of their own, and only
// dirty tells them apart.
ItemTag newLink(const QString& name, ItemTag::TagType type, const QString& itemId, const QDateTime& stamp, bool dirty)
{
    ItemTag link;
    link.recordKey = DatabaseHandle::generateRecordKey();
    link.tagName = name;
    link.itemType = type;
    link.itemId = itemId;
    link.insertedBy = DatabaseHandle::getCurrentUser();
    link.insertedDateTime = stamp;
    link.dirty = dirty;
    return link;
}

// The text in where is appended as it is, so it must begin with a space and WHERE. An empty one
// takes the newest time of the whole table.
SqlStatement newestLinkTime(const QString& where, const QVector<QVariant>& params)
{
    return SqlStatement(QStringLiteral("SELECT MAX(\"insertedDateTime\") FROM \"ItemTag\"") + where, params);
}

// Reports the first argument that fails, in the order type, item id, tag name. Callers go on only
// when errorCode is 0.
ErrorCodeString checkLinkArguments(ItemTag::TagType type, const QString& itemId, const QString& tagName)
{
    if (!isKnownTagType(type))
        return ErrorCodeString(1111, QStringLiteral("Unknown tag type"));
    if (itemId.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Item ID is empty"));
    if (tagName.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Tag Name is empty"));
    return ErrorCodeString();
}

} // namespace

Tag DatabaseHandle::getTag(int64_t recordKey)
{
    return readFirst<Tag>(*this, "Tag DatabaseHandle::getTag(int64_t)", byKey(QStringLiteral("Tag"), recordKey));
}

ItemTag DatabaseHandle::getItemTag(int64_t recordKey)
{
    return readFirst<ItemTag>(*this, "ItemTag DatabaseHandle::getItemTag(int64_t)",
                              byKey(QStringLiteral("ItemTag"), recordKey));
}

SqlStatement DatabaseHandle::allTagsQuery()
{
    return SqlStatement(
        QStringLiteral("SELECT tagName FROM Tag GROUP BY tagName HAVING %1 AND dirty = 0").arg(newestRevision()));
}

SqlStatement DatabaseHandle::tagsQuery(ItemTag::TagType type, const QString& itemId)
{
    // An empty item id adds no filter, so the query covers all items and gives one row per name
    // and item: a tag on two items comes back in two rows.
    return currentLinks(type, itemId, QString());
}

SqlStatement DatabaseHandle::itemIdsQuery(ItemTag::TagType type, const QString& tagName)
{
    return currentLinks(type, QString(), tagName);
}

QStringList DatabaseHandle::getAllTags()
{
    return readColumn(*this, "QStringList DatabaseHandle::getAllTags()", allTagsQuery(), QStringLiteral("tagName"));
}

QStringList DatabaseHandle::getTags(ItemTag::TagType type, const QString& itemId)
{
    return readColumn(*this, kGetTagsSignature, tagsQuery(type, itemId), QStringLiteral("tagName"));
}

QStringList DatabaseHandle::getAllItemIds(ItemTag::TagType type, const QString& tagName)
{
    return readColumn(*this, kGetItemIdsSignature, itemIdsQuery(type, tagName), QStringLiteral("itemId"));
}

ErrorCodeString DatabaseHandle::createTag(const QString& tagName)
{
    if (tagName.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Tag Name is empty"));
    // A tag that is already current counts as success and gets no further row.
    if (getAllTags().contains(tagName))
        return ErrorCodeString();
    // A tag deleted earlier still has rows under this name. The new row has to be newer than
    // those, or the dirty one would stay the newest and the tag would remain hidden.
    const QDateTime stamp = stampAfterNewest(
        *this, nowStamp(), SqlStatement(QStringLiteral("SELECT MAX(insertedDateTime) FROM Tag WHERE tagName = ?"),
                                        {tagName}));
    return querySqlite3(genInsertQuery(newTag(tagName, stamp)), nullptr);
}

ErrorCodeString DatabaseHandle::renameTag(const QString& oldName, const QString& newName)
{
    if (oldName.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Old Tag Name is empty"));
    if (newName.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("New Tag Name is empty"));
    // Marking and writing again under one name would only hide the tag.
    if (oldName == newName)
        return ErrorCodeString();
    // The links are read before anything is written, since the batch below marks these same links
    // dirty.
    KeyValueArray rows;
    const ErrorCodeString read = querySqlite3(currentLinksOfName(oldName), &rows);
    if (read.errorCode != 0)
        return read;
    // One stamp serves both names in both tables, so it is measured against all four sets of rows.
    // The new name may have rows of its own from an earlier use.
    QDateTime stamp = stampAfterNewest(
        *this, nowStamp(),
        SqlStatement(QStringLiteral("SELECT MAX(t) FROM (SELECT MAX(insertedDateTime) AS t FROM Tag WHERE tagName "
                                    "IN (?, ?) UNION ALL SELECT MAX(insertedDateTime) FROM ItemTag WHERE tagName IN "
                                    "(?, ?))"),
                     {oldName, newName, oldName, newName}));
    // Retires the old name and writes the new one, for the tag and for each link. A tag with three
    // current links gives 2 + 2 * 3 = 8 inserts; one without links gives two.
    SqlBatch batch;
    Tag oldTag = newTag(oldName, stamp);
    oldTag.dirty = true;
    batch.append(genInsertQuery(oldTag));
    batch.append(genInsertQuery(newTag(newName, stamp)));
    for (const KeyValues& row : qAsConst(rows)) {
        const ItemTag link(row);
        batch.append(genInsertQuery(newLink(oldName, link.itemType, link.itemId, stamp, true)));
        batch.append(genInsertQuery(newLink(newName, link.itemType, link.itemId, stamp, false)));
    }
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::deleteTagByName(const QString& tagName)
{
    // First holds the tag's row, then its links. When the tag is not current its links are not
    // looked up and the batch stays empty.
    KeyValueArray rows;
    ErrorCodeString read = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM Tag WHERE tagName = ? GROUP BY tagName HAVING %1 AND dirty = 0")
                         .arg(newestRevision()),
                     {tagName}),
        &rows);
    if (read.errorCode != 0)
        return read;
    SqlBatch batch;
    if (!rows.isEmpty()) {
        const Tag tag(rows.first());
        if (!tag.tagName.isEmpty())
            batch.append(genMarkDirtyQuery(tag, stampAfterStored(tag)));
        // The array is used again for the links, so the tag's row must not be left in it.
        rows.clear();
        read = querySqlite3(currentLinksOfName(tagName), &rows);
        if (read.errorCode != 0)
            return read;
        for (const KeyValues& row : qAsConst(rows)) {
            const ItemTag link(row);
            // Each link is stamped from its own stored row, not with one stamp for the whole batch
            // as in renameTag().
            batch.append(genMarkDirtyQuery(link, stampAfterStored(link)));
        }
    }
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::addTagToItem(ItemTag::TagType type, const QString& itemId, const QString& tagName)
{
    const ErrorCodeString check = checkLinkArguments(type, itemId, tagName);
    if (check.errorCode != 0)
        return check;
    // The link query leaves out the type because currentLinks() can group rows of several types
    // together; the new row has to be the newest among all of them. The tag's rows count too, as a
    // missing tag is created with this same stamp.
    const QDateTime stamp = stampAfterNewest(
        *this, nowStamp(),
        SqlStatement(QStringLiteral("SELECT MAX(t) FROM (SELECT MAX(insertedDateTime) AS t FROM Tag WHERE tagName = ? "
                                    "UNION ALL SELECT MAX(insertedDateTime) FROM ItemTag WHERE tagName = ? AND itemId "
                                    "= ?)"),
                     {tagName, tagName, itemId}));
    SqlBatch batch;
    if (!getAllTags().contains(tagName))
        batch.append(genInsertQuery(newTag(tagName, stamp)));
    // Added even when the link is current already: the newer live row leaves the link's state as
    // it was.
    batch.append(genInsertQuery(newLink(tagName, type, itemId, stamp, false)));
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::removeTagFromItem(ItemTag::TagType type, const QString& itemId,
                                                  const QString& tagName)
{
    const ErrorCodeString check = checkLinkArguments(type, itemId, tagName);
    if (check.errorCode != 0)
        return check;
    const QDateTime stamp = stampAfterNewest(
        *this, nowStamp(),
        newestLinkTime(QStringLiteral(" WHERE \"tagName\" = ? AND \"itemId\" = ?"), {tagName, itemId}));
    // Does not look whether the link exists. The dirty row becomes the newest for this name and
    // item, which is what ends the link.
    return querySqlite3(genInsertQuery(newLink(tagName, type, itemId, stamp, true)), nullptr);
}

ErrorCodeString DatabaseHandle::setTagsOfItems(const QVector<ItemTag>& links)
{
    if (links.isEmpty())
        return ErrorCodeString();
    // Taken over the whole link table, so that one stamp fits every item and name in the list.
    const QDateTime stamp = stampAfterNewest(*this, nowStamp(), newestLinkTime(QString(), {}));
    QStringList names = getAllTags();
    SqlBatch batch;
    for (const ItemTag& given : links) {
        // Works on a copy with key, user and stamp filled in first, so validate() sees the row as
        // it would be stored. The caller's links stay unchanged.
        ItemTag link = given;
        link.recordKey = generateRecordKey();
        link.insertedBy = getCurrentUser();
        link.insertedDateTime = stamp;
        link.dirty = false;
        const ErrorCodeString valid = link.validate(true);
        // The batch runs only after the loop, so one invalid link means that none of the list is
        // written.
        if (valid.errorCode != 0)
            return valid;
        if (!names.contains(link.tagName)) {
            batch.append(genInsertQuery(newTag(link.tagName, stamp)));
            // Remembers a tag that is only in the batch so far. Two items given the same new tag
            // make one tag row and two link rows, not two of each.
            names.append(link.tagName);
        }
        // Links that are current already are skipped, and tags of the item that are not in the
        // list stay. If every link is skipped, the empty batch is reported as error 1111 below.
        if (!getTags(link.itemType, link.itemId).contains(link.tagName))
            batch.append(genInsertQuery(link));
    }
    if (batch.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("No queries were generated for the given items"));
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::removeAllTagsFromItem(ItemTag::TagType type, const QString& itemId)
{
    const QStringList names = getTags(type, itemId);
    if (names.isEmpty())
        return ErrorCodeString();
    // Measured over all rows of the item, so the one stamp serves each name in the loop.
    const QDateTime stamp =
        stampAfterNewest(*this, nowStamp(), newestLinkTime(QStringLiteral(" WHERE \"itemId\" = ?"), {itemId}));
    SqlBatch batch;
    for (const QString& name : names)
        batch.append(genInsertQuery(newLink(name, type, itemId, stamp, true)));
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::untagAndMarkDirty(ItemTag::TagType type, const QString& itemId,
                                                  const I_DbRecord& record)
{
    if (!isKnownTagType(type))
        return ErrorCodeString(1111, QStringLiteral("Unknown tag type"));
    if (itemId.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Item ID is empty"));
    // Checked before the transaction begins, so that a record that cannot be marked does not cost
    // the item its tags.
    if (record.recordKey == 0)
        return ErrorCodeString(1115, QStringLiteral("recordKey must not be 0"));
    // Untagging and marking succeed or fail together: an error from either makes
    // runInTransaction() end without a commit. Inside an outer transaction that decision falls to
    // the outer one.
    return runInTransaction([&]() {
        const ErrorCodeString untagged = removeAllTagsFromItem(type, itemId);
        if (untagged.errorCode != 0)
            return untagged;
        return markAsDirty(record);
    });
}

ErrorCodeString DatabaseHandle::removeTagFromAllItems(ItemTag::TagType type, const QString& tagName)
{
    const QStringList ids = getAllItemIds(type, tagName);
    if (ids.isEmpty())
        return ErrorCodeString();
    // Measured over all links of the name, whichever item they belong to.
    const QDateTime stamp =
        stampAfterNewest(*this, nowStamp(), newestLinkTime(QStringLiteral(" WHERE \"tagName\" = ?"), {tagName}));
    SqlBatch batch;
    for (const QString& id : ids)
        batch.append(genInsertQuery(newLink(tagName, type, id, stamp, true)));
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::clearTags(ItemTag::TagType type)
{
    const QDateTime stamp = stampAfterNewest(*this, nowStamp(), newestLinkTime(QString(), {}));
    QVector<ItemTag::TagType> types;
    // The dirty rows need a real type, so NoTagType is spread out into the values from Meter to
    // W7180, both included. This relies on the enum: a type outside that range would not be
    // cleared.
    if (type == ItemTag::NoTagType) {
        for (int t = ItemTag::Meter; t <= ItemTag::W7180; ++t)
            types.append(static_cast<ItemTag::TagType>(t));
    } else {
        types.append(type);
    }
    SqlBatch batch;
    for (ItemTag::TagType t : qAsConst(types)) {
        // Every current link of the type, name and id together.
        KeyValueArray rows;
        if (!query(*this, kGetTagsSignature, currentLinks(t, QString(), QString()), rows))
            continue;
        for (const KeyValues& row : qAsConst(rows))
            batch.append(genInsertQuery(
                newLink(row.value(QStringLiteral("tagName")), t, row.value(QStringLiteral("itemId")), stamp, true)));
    }
    if (batch.isEmpty())
        return ErrorCodeString();
    return querySqlite3(batch, nullptr);
}

ErrorCodeString DatabaseHandle::saveTag(const Tag& tag)
{
    // Passes the caller's record on as it is, with its own key and stamp, where createTag() builds
    // a new one.
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveTag(const Tag&)", tag, SqlBatch{genInsertQuery(tag)});
}

ErrorCodeString DatabaseHandle::saveItemTag(const ItemTag& link)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveItemTag(const ItemTag&)", link,
                   SqlBatch{genInsertQuery(link)});
}
