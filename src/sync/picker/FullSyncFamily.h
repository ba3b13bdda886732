#pragma once

#include "records/ItemTag.h"
#include "records/Sequence.h"

#include <QString>
#include <QStringList>
#include <QVector>

class DatabaseHandle;

// What the full-sync picker lists for one instrument family: the kind of
// inventory item, its search script and columns, its tag kind and the
// family's own narrowing of the items.
class FullSyncFamily
{
public:
    enum class Items { None, Meters, MeterSites, EvseChargers, Cts };
    // Meter sites split between Trennic and Quibex by their meter's form.
    enum class SelfContained { Any, Only, Never };

    // By DeviceId::deviceType; Fennick and unknown types give Items::None.
    static FullSyncFamily of(int deviceType);

    bool isSupported() const { return items != Items::None; }
    bool isOmbrel3() const { return deviceType == 5; }
    // "Meters", "Meter " + the site name, "EVSE Chargers", "CT's ";
    // empty for an unsupported family.
    QString itemsTabText(const QString& siteName) const;
    // Latest-revision keys of every item of the family's kind.
    QVector<qint64> latestItemKeys(DatabaseHandle& db) const;

    int deviceType = -1;
    Items items = Items::None;
    ItemTag::TagType tagKind = ItemTag::NoTagType;
    SelfContained selfContained = SelfContained::Any;
    QString itemScript;      // file name in DatabaseHandle::dbTableScriptPath()
    QString itemTable;       // the script's final CTE
    QString idColumn;        // the item id column of the CTE (tag links store it)
    QStringList itemColumns; // shown in a row, in order
    QStringList sequenceColumns;
};
