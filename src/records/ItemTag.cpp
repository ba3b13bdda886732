/*
 * Converts one tag-to-item link between its in-memory form, JSON and database rows, and checks it
 * before use. One column table serves reading, writing and comparing, and the base record handles
 * its own part first each time. The item kind travels as text, and both directions of that
 * conversion go through a single name list indexed by the enumerator value.
 */
#include "records/ItemTag.h"

#include "records/NamedColumn.h"

namespace {

// The table names of the tagged records, then the names of sequence device
// types 1, 0, 3 and 4.
const QStringList& itemTypeNames()
{
    // The position in the list is the enumerator value, so Ct = 1 is names.at(1). Reordering or
    // inserting an entry without renumbering TagType changes the meaning of texts already stored.
    static const QStringList names{
        QStringLiteral("Meter"),           QStringLiteral("Ct"),
        QStringLiteral("Vt"),              QStringLiteral("MeterStation"),
        QStringLiteral("EvseCharger"),     QStringLiteral("VorelThreePhase"),
        QStringLiteral("VorelSeriesParallel"), QStringLiteral("CAT. 7281"),
        QStringLiteral("W7180")};
    return names;
}

} // namespace

QString itemTypeToString(ItemTag::TagType type)
{
    const QStringList& names = itemTypeNames();
    // at() needs a valid index, so both ends are tested: NoTagType (-1) and a cast number such as
    // 9 give an empty text.
    return type >= 0 && type < names.size() ? names.at(type) : QString();
}

QJsonValue itemTypeToJson(ItemTag::TagType type)
{
    return QJsonValue(itemTypeToString(type));
}

QString itemTypeToDbText(ItemTag::TagType type)
{
    return itemTypeToString(type);
}

ItemTag::TagType stringToItemType(const QString& text)
{
    const int index = itemTypeNames().indexOf(text);
    // indexOf() takes the first exact match: "Vt" gives 2, while "vt" gives -1 and so NoTagType.
    return text.isEmpty() || index < 0 ? ItemTag::NoTagType : static_cast<ItemTag::TagType>(index);
}

void itemTypeFromJson(const QJsonValue& value, ItemTag::TagType& target)
{
    // A number, null or missing value leaves target as it was, whereas a string that names no kind
    // sets it to NoTagType.
    if (value.isString())
        target = stringToItemType(value.toString());
}

void itemTypeFromDbText(const QString& text, ItemTag::TagType& target)
{
    // Unlike the JSON reader this overwrites target for every text, so an empty column resets it.
    target = stringToItemType(text);
}

const RecordFields<ItemTag>& ItemTag::fields()
{
    static const RecordFields<ItemTag> table = RecordFields<ItemTag>()
        .column(QStringLiteral("tagName"), &ItemTag::tagName)
        .column(namedColumn(QStringLiteral("itemType"), &ItemTag::itemType, &itemTypeToString,
                            &stringToItemType))
        .column(QStringLiteral("itemId"), &ItemTag::itemId);
    return table;
}

ItemTag::ItemTag(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

ItemTag::ItemTag(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject ItemTag::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues ItemTag::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString ItemTag::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    // The tag name is demanded only with checkKey; the kind and the item id are demanded either
    // way.
    if (checkKey && tagName.isEmpty())
        return ErrorCodeString(4, QStringLiteral("tagName should not be empty!"));
    if (itemType == NoTagType)
        return ErrorCodeString(4, QStringLiteral("Unknown tag type"));
    if (itemId.isEmpty())
        return ErrorCodeString(4, QStringLiteral("itemId should not be empty!"));
    return ErrorCodeString();
}

bool ItemTag::operator==(const ItemTag& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
