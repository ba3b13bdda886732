#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QStringList>

// The item ids that carry one tag of the tag list (tags.json), table by table.
class KelmTagEnties : public I_Jsonable
{
    Q_GADGET

public:
    enum TaggedTable { UnknownTable = 0, Meter = 1, Site = 2, MeterStation = 3, Ct = 4, Vt = 5 };
    Q_ENUM(TaggedTable)

    KelmTagEnties() = default;
    // Reads {"<table name>": ["id", ...], ...}. One bad table (unknown name,
    // empty or not an array, an id that is not a string or is repeated) logs
    // a warning and leaves no table at all.
    explicit KelmTagEnties(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Code 4 "Table <name> has duplicate entry" for the first table, in
    // table order, that lists an id twice.
    ErrorCodeString checkDuplicates() const;
    // Keeps each id of the table once (first occurrence order); false when
    // the table is absent or empty.
    bool removeDuplicates(TaggedTable table);

    bool operator==(const KelmTagEnties& other) const { return entries == other.entries; }
    bool operator!=(const KelmTagEnties& other) const { return !(*this == other); }

    // Table to item ids, in insertion order.
    QMap<TaggedTable, QStringList> entries;
};

// The enumerator name for 1 to 5; "" for UnknownTable and other numbers.
QString taggedTableToString(KelmTagEnties::TaggedTable table);
// The table of that exact name; UnknownTable for any other text.
KelmTagEnties::TaggedTable stringToTaggedTable(const QString& text);
