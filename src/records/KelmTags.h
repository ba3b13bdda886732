#pragma once

#include "records/KelmTagEnties.h"

#include <QMap>
#include <QMetaType>
#include <QString>

// The tag list of tags.json: tag name to the items that carry the tag.
class KelmTags : public I_Jsonable
{
public:
    KelmTags() = default;
    // Reads the whole document; a tag whose value is not an object is kept
    // without tables, a bad table leaves its tag without tables.
    explicit KelmTags(const QJsonValue& value);

    // The tag list of a tags.json file; a missing, unreadable or unparsable
    // file, or one that repeats a key in an object, gives an empty list
    // without a message.
    static KelmTags loadFile(const QString& path);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Ids of the table under the tag; empty for an empty name, UnknownTable,
    // an unknown tag or a table the tag does not list.
    QStringList getItemIds(const QString& tagName, KelmTagEnties::TaggedTable table) const;
    // Names of the tags listing the id in the table, ascending.
    QStringList getTagsOfItem(const QString& itemId, KelmTagEnties::TaggedTable table) const;
    // The first duplicate, by tag name and then table order.
    ErrorCodeString checkDuplicates() const;
    // Removes repeated ids of every table of the tag; false (with a warning)
    // for an unknown tag.
    bool optimizeTag(const QString& tagName);
    // Drops tags without tables and empty tables, and repeated ids.
    void optimizeTags();

    bool operator==(const KelmTags& other) const { return tags == other.tags; }
    bool operator!=(const KelmTags& other) const { return !(*this == other); }

    QMap<QString, KelmTagEnties> tags;
};

Q_DECLARE_METATYPE(KelmTags)
