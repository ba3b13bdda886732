/*
 * Loads the tag list from a JSON document and answers lookups both ways: the ids under a tag, and
 * the tags of an id. The file loader turns away repeated keys before it parses, then passes the
 * root object to the JSON constructor, which builds the tables of each tag through KelmTagEnties.
 * The optimizing methods change the tag map in memory only, and nothing here writes the file.
 */
#include "records/KelmTags.h"

#include "core/JsonKeyCheck.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

KelmTags::KelmTags(const QJsonValue& value)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    QStringList names = object.keys();
    std::sort(names.begin(), names.end());

    for (const QString& name : names) {
        // toObject() turns a value of another type into an empty object. A bad table also leaves
        // its tag empty here, so it costs that tag its tables but no other tag.
        const KelmTagEnties entries(object.value(name).toObject());
        const ErrorCodeString check = entries.checkDuplicates();
        if (check.errorCode != 0) {
            qWarning().noquote() << Q_FUNC_INFO
                                 << QStringLiteral("Entry for tag '") + name
                                        + QStringLiteral("' is invalid: ") + check.errorString;
            // A hit empties the whole list, including the tags already read, and not just the tag
            // at fault.
            tags.clear();
            return;
        }
        tags.insert(name, entries);
    }
}

KelmTags KelmTags::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return KelmTags();
    // The key check works on the raw bytes because a QJsonObject holds each key once, so a repeat
    // could no longer be seen after parsing.
    const QByteArray text = file.readAll();
    // Qt's parser leaks on a repeated key: such a file is not ours as written.
    if (JsonKeyCheck::hasRepeatedKey(text))
        return KelmTags();
    // Text that cannot be parsed gives a null document, and object() is then empty; a root that is
    // an array ends the same way.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return KelmTags(QJsonValue(document.object()));
}

QJsonObject KelmTags::toJson() const
{
    QJsonObject object;
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it)
        object.insert(it.key(), it.value().toJson());
    return object;
}

QStringList KelmTags::getItemIds(const QString& tagName, KelmTagEnties::TaggedTable table) const
{
    if (tagName.isEmpty() || table == KelmTagEnties::UnknownTable)
        return QStringList();
    const auto tag = tags.constFind(tagName);
    if (tag == tags.constEnd())
        return QStringList();
    // value() gives an empty list for a table that the tag does not list, and adds nothing to the
    // map.
    return tag.value().entries.value(table);
}

QStringList KelmTags::getTagsOfItem(const QString& itemId, KelmTagEnties::TaggedTable table) const
{
    QStringList names;
    if (itemId.isEmpty() || table == KelmTagEnties::UnknownTable)
        return names;
    // There is no reverse index, so each call walks all tags and searches the table's list in
    // each. Map order makes the names ascend.
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
        const auto ids = it.value().entries.constFind(table);
        if (ids != it.value().entries.constEnd() && ids.value().contains(itemId))
            names.append(it.key());
    }
    return names;
}

ErrorCodeString KelmTags::checkDuplicates() const
{
    for (const KelmTagEnties& entries : tags) {
        const ErrorCodeString check = entries.checkDuplicates();
        // The text handed back names the table, not the tag it was found under.
        if (check.errorCode != 0)
            return check;
    }
    return ErrorCodeString();
}

bool KelmTags::optimizeTag(const QString& tagName)
{
    const auto it = tags.find(tagName);
    if (it == tags.end()) {
        qWarning().noquote() << Q_FUNC_INFO
                             << QStringLiteral("Tag '") + tagName + QStringLiteral("' not yet added");
        return false;
    }
    const QList<KelmTagEnties::TaggedTable> tables = it.value().entries.keys();
    // The single results are ignored, since false only means an empty list. The final true says
    // that the tag exists, not that an id was removed.
    for (KelmTagEnties::TaggedTable table : tables)
        it.value().removeDuplicates(table);
    return true;
}

void KelmTags::optimizeTags()
{
    for (auto it = tags.begin(); it != tags.end();) {
        QMap<KelmTagEnties::TaggedTable, QStringList>& entries = it.value().entries;
        if (entries.isEmpty()) {
            // erase() returns the next position, so the loop must not advance again on this path;
            // the same holds for the tables below.
            it = tags.erase(it);
            continue;
        }
        // A tag whose tables all go stays, empty, until the next call.
        for (auto table = entries.begin(); table != entries.end();) {
            if (table.value().isEmpty()) {
                // With a tag holding only {Meter: []}, the first call removes Meter and a second
                // call removes the tag.
                table = entries.erase(table);
            } else {
                table.value().removeDuplicates();
                ++table;
            }
        }
        ++it;
    }
}
