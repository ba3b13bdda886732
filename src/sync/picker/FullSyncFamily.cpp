/*
 * Turns an instrument's device type number into the settings the picker needs to list its items:
 * search script, table, columns and tag kind. `of` fills a plain value, and the other two methods
 * branch on its `items`, so an unsupported family ends in empty results instead of an error.
 * FullSyncPicker holds one such value and copies it into its read jobs.
 */
#include "sync/picker/FullSyncFamily.h"

#include "database/DatabaseHandle.h"

FullSyncFamily FullSyncFamily::of(int deviceType)
{
    FullSyncFamily f;
    f.deviceType = deviceType;
    switch (deviceType) {
    case 0:
        f.items = Items::Meters;
        f.tagKind = ItemTag::Meter;
        f.itemScript = QStringLiteral("searchMeter.sql");
        f.itemTable = QStringLiteral("LatestMeters");
        f.idColumn = QStringLiteral("Meter Serial");
        // The first column is also the one FullSyncPicker sorts the list by, so reordering the
        // columns changes the sort.
        f.itemColumns = QStringList{QStringLiteral("Meter Serial"), QStringLiteral("Meter Form"), QStringLiteral("Kh / Kt")};
        break;
    case 2:
    case 4:
        // Types 2 and 4 share script and columns; `selfContained` tells them apart, 4 taking Only
        // and 2 taking Never.
        f.items = Items::MeterSites;
        f.tagKind = ItemTag::MeterStation;
        f.selfContained = deviceType == 4 ? SelfContained::Only : SelfContained::Never;
        f.itemScript = QStringLiteral("searchMeterStation.sql");
        f.itemTable = QStringLiteral("LatestMeterStations");
        f.idColumn = QStringLiteral("Station ID");
        f.itemColumns = QStringList{QStringLiteral("Station ID"), QStringLiteral("Service"), QStringLiteral("Site Name"),
                                    QStringLiteral("Site Address")};
        break;
    case 3:
        f.items = Items::EvseChargers;
        f.tagKind = ItemTag::EvseCharger;
        f.itemScript = QStringLiteral("searchEvseCharger.sql");
        f.itemTable = QStringLiteral("LatestChargers");
        f.idColumn = QStringLiteral("Charger Serial");
        f.itemColumns = QStringList{QStringLiteral("Charger Serial"), QStringLiteral("Model"), QStringLiteral("Site Address")};
        break;
    case 5:
        f.items = Items::Cts;
        f.tagKind = ItemTag::Ct;
        f.itemScript = QStringLiteral("searchCt.sql");
        f.itemTable = QStringLiteral("LatestCts");
        f.idColumn = QStringLiteral("CT Serial");
        f.itemColumns = QStringList{QStringLiteral("CT Serial"), QStringLiteral("Ratio"), QStringLiteral("Last Test Date")};
        break;
    default:
        // Leaves `items` at None and the column lists empty but keeps the number, which
        // FullSyncPicker::init logs.
        return f;
    }
    // Reached by supported families alone; type 3 shows "AC / DC" where the others show "Service".
    f.sequenceColumns = QStringList{QStringLiteral("Sequence Name"), QStringLiteral("# Of Tests"),
                                    deviceType == 3 ? QStringLiteral("AC / DC") : QStringLiteral("Service"),
                                    QStringLiteral("Tolerance")};
    return f;
}

QString FullSyncFamily::itemsTabText(const QString& siteName) const
{
    switch (items) {
    case Items::Meters:
        return QStringLiteral("Meters");
    case Items::MeterSites:
        return QStringLiteral("Meter ") + siteName;
    case Items::EvseChargers:
        return QStringLiteral("EVSE Chargers");
    case Items::Cts:
        return QStringLiteral("CT's ");
    case Items::None:
        break;
    }
    return QString();
}

// `selfContained` plays no part here, so types 2 and 4 ask for the same keys;
// FullSyncPicker::takeInit narrows them afterwards.
QVector<qint64> FullSyncFamily::latestItemKeys(DatabaseHandle& db) const
{
    switch (items) {
    case Items::Meters:
        return db.getRecordKeysOfLatestMeters();
    case Items::MeterSites:
        return db.getRecordKeysOfLatestMeterStations();
    case Items::EvseChargers:
        return db.getRecordKeysOfLatestEvseChargers();
    case Items::Cts:
        return db.getRecordKeysOfLatestCts();
    case Items::None:
        break;
    }
    return {};
}
