#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <cstdint>

// Attaches one tag, by name, to one inventory item (its kind and id text).
class ItemTag : public I_DbRecord
{
public:
    // Stored by name; any number outside 0..8 is written as "".
    enum TagType : int32_t {
        NoTagType = -1,
        Meter = 0,
        Ct = 1,
        Vt = 2,
        MeterStation = 3,
        EvseCharger = 4,
        VorelThreePhase = 5,
        VorelSeriesParallel = 6,
        CAT7281 = 7,
        W7180 = 8,
    };

    ItemTag() = default;
    explicit ItemTag(const QJsonValue& value);
    explicit ItemTag(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("ItemTag"); }

    bool operator==(const ItemTag& other) const;
    bool operator!=(const ItemTag& other) const { return !(*this == other); }

    static const RecordFields<ItemTag>& fields();

    QString tagName;
    TagType itemType = NoTagType;
    QString itemId;
};

// The stored name of a kind: "" for -1 and every number outside 0..8.
QString itemTypeToString(ItemTag::TagType type);
QJsonValue itemTypeToJson(ItemTag::TagType type);
QString itemTypeToDbText(ItemTag::TagType type);
// Exact, case-sensitive; -1 for any other text.
ItemTag::TagType stringToItemType(const QString& text);
// Only a JSON string is read.
void itemTypeFromJson(const QJsonValue& value, ItemTag::TagType& target);
void itemTypeFromDbText(const QString& text, ItemTag::TagType& target);
