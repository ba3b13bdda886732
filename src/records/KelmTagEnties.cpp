/*
 * Holds the item ids of one tag, grouped by table, converts them to and from JSON, and finds or
 * removes repeated ids. Reading is all or nothing: tables are taken in name order, and the first
 * bad one empties the map and ends the work. Table names come from Qt's enum metadata, so the
 * spelling of an enumerator is also its JSON key. The map is public, so repeats can still get in
 * after reading.
 */
#include "records/KelmTagEnties.h"

#include <QDebug>
#include <QJsonArray>
#include <QMetaEnum>
#include <QSet>

#include <algorithm>

QString taggedTableToString(KelmTagEnties::TaggedTable table)
{
    // UnknownTable is an enumerator with a name of its own, which valueToKey() would return, so it
    // is caught first.
    if (table == KelmTagEnties::UnknownTable)
        return QString();
    const char* key = QMetaEnum::fromType<KelmTagEnties::TaggedTable>().valueToKey(table);
    // valueToKey() returns null for a number without an enumerator, such as 9.
    return key ? QString::fromLatin1(key) : QString();
}

KelmTagEnties::TaggedTable stringToTaggedTable(const QString& text)
{
    const QMetaEnum meta = QMetaEnum::fromType<KelmTagEnties::TaggedTable>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        // The text "UnknownTable" matches its key here and gives the same result as no match, so
        // callers need just one test.
        if (text == QLatin1String(meta.key(i)))
            return static_cast<KelmTagEnties::TaggedTable>(meta.value(i));
    }
    return KelmTagEnties::UnknownTable;
}

KelmTagEnties::KelmTagEnties(const QJsonValue& value)
{
    // A value that is not an object gives no tables and, unlike a bad table, no warning.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    QStringList names = object.keys();
    std::sort(names.begin(), names.end());

    for (const QString& name : names) {
        const TaggedTable table = stringToTaggedTable(name);
        if (table == UnknownTable) {
            qWarning().noquote() << Q_FUNC_INFO
                                 << QStringLiteral("Unsupported table name '%1'").arg(name);
            // Tables already read are dropped as well: {"Meter": ["a"], "Zone": ["b"]} ends
            // without entries, although Meter was read first.
            entries.clear();
            return;
        }
        const QJsonArray ids = object.value(name).toArray();
        // toArray() gives an empty array for a value of another type, so this one test covers both
        // cases.
        if (ids.isEmpty()) {
            qWarning().noquote() << Q_FUNC_INFO
                                 << QStringLiteral("Entry for table %1 is not an array or is empty").arg(name);
            entries.clear();
            return;
        }
        QStringList& list = entries[table];
        QSet<QString> seen;
        for (int i = 0; i < ids.size(); ++i) {
            const QJsonValue id = ids.at(i);
            if (!id.isString()) {
                qWarning().noquote() << Q_FUNC_INFO
                                     << QStringLiteral("Index %1 of table %2 is not a string").arg(i).arg(name);
                entries.clear();
                return;
            }
            const QString text = id.toString();
            // Ids are compared exactly, so "a1" and "A1" may stand side by side. The set spares a
            // search through the growing list for each id.
            if (seen.contains(text)) {
                qWarning().noquote() << Q_FUNC_INFO
                                     << QStringLiteral("Index %1 of table %2 is not unique").arg(i).arg(name);
                entries.clear();
                return;
            }
            seen.insert(text);
            list.append(text);
        }
    }
}

QJsonObject KelmTagEnties::toJson() const
{
    QJsonObject object;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        object.insert(taggedTableToString(it.key()), QJsonArray::fromStringList(it.value()));
    return object;
}

ErrorCodeString KelmTagEnties::checkDuplicates() const
{
    // The map is ordered by enumerator number, so Meter (1) is checked before Site (2), whatever
    // order the tables were added in.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QStringList& ids = it.value();
        QSet<QString> seen;
        seen.reserve(ids.size());
        for (const QString& id : ids) {
            if (seen.contains(id))
                return ErrorCodeString(4, QStringLiteral("Table ") + taggedTableToString(it.key())
                                              + QStringLiteral(" has duplicate entry"));
            seen.insert(id);
        }
    }
    return ErrorCodeString();
}

bool KelmTagEnties::removeDuplicates(TaggedTable table)
{
    const auto it = entries.find(table);
    if (it == entries.end() || it.value().isEmpty())
        return false;
    // ["a", "b", "a"] becomes ["a", "b"]. The result is true even when nothing was repeated.
    it.value().removeDuplicates();
    return true;
}
