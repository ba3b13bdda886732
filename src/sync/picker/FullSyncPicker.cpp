#include "sync/picker/FullSyncPicker.h"

#include "sync/picker/FullSyncConditions.h"

#include <QDebug>
#include <QSet>

namespace {
QString orDefault(const QString& text, const char* fallback)
{
    return text.trimmed().isEmpty() ? QString::fromLatin1(fallback) : text;
}

QSet<qint64> toSet(const QVector<qint64>& keys)
{
    QSet<qint64> set;
    set.reserve(keys.size());
    for (qint64 key : keys)
        set.insert(key);
    return set;
}
} // namespace

FullSyncPicker::FullSyncPicker(const QString& dbPath, int deviceType, Sequence::SEQUENCE_DEVICE_TYPE sequenceType,
                               int pageSize, const Names& names, std::function<QDate()> today)
    : today_(today ? std::move(today) : [] { return QDate::currentDate(); })
    , db_(dbPath, true)
    , family_(FullSyncFamily::of(deviceType))
    , sequenceType_(sequenceType)
    , names_{orDefault(names.meterSerial, "Meter SN"), orDefault(names.site, "Site"),
             orDefault(names.locationId, "Loc. ID")}
    , items_(db_, pageSize)
    , sequences_(db_, pageSize)
    , from_(1970, 1, 1)
    , to_(today_())
{
    if (!family_.isSupported())
        return;
    itemScript_ = SqlScripts::read(DatabaseHandle::dbTableScriptPath() + family_.itemScript);
    sequenceScript_ = SqlScripts::read(DatabaseHandle::dbTableScriptPath()
                                                    + QStringLiteral("searchSequence.sql"));
    items_.setColumns(family_.itemColumns, columnLabels(family_.itemColumns));
    sequences_.setColumns(family_.sequenceColumns, columnLabels(family_.sequenceColumns));
    items_.setQuerySource([this] { return itemQuery(false); });
    sequences_.setQuerySource([this] { return sequenceQuery(); });
}

void FullSyncPicker::init(const QVector<qint64>& itemKeysOnDevice, const QVector<qint64>& sequenceKeysOnDevice)
{
    items_.selection().reset(itemKeysOnDevice);
    sequences_.selection().reset(sequenceKeysOnDevice);
    if (!family_.isSupported()) {
        qWarning() << Q_FUNC_INFO << "Full Sync not supported for this device:" << family_.deviceType;
        initialized_ = true;
        return;
    }
    allItemKeys_ = family_.latestItemKeys(db_);
    allSequenceKeys_ = db_.getRecordKeysOfLatestSequences(sequenceType_);
    if (family_.isOmbrel3())
        itemsNote_ = itemsNoteText();

    if (family_.items == FullSyncFamily::Items::MeterSites) {
        // Trennic and Quibex share the sites: keep the family's half.
        const QPair<QString, QString> dates = dateTexts();
        FullSyncQuery query(itemScript_);
        query.orderBy(QStringLiteral("recordKey")).dates(dates.first, dates.second)
            .extra(FullSyncConditions::familyCondition(family_));
        bool ok = false;
        const QVector<qint64> keys = items_.readKeys(query, &ok);
        if (ok) {
            const QSet<qint64> allowed = toSet(keys);
            items_.selection().keepOnly(allowed);
            QVector<qint64> all;
            for (qint64 key : qAsConst(allItemKeys_)) {
                if (allowed.contains(key))
                    all.append(key);
            }
            allItemKeys_ = all;
        } else {
            qWarning() << Q_FUNC_INFO << "Failed to pre-filter MeterStations:";
        }
    } else if (family_.isOmbrel3()) {
        const QPair<QString, QString> dates = dateTexts();
        FullSyncQuery query(itemScript_);
        query.orderBy(QStringLiteral("recordKey")).dates(dates.first, dates.second).extra(FullSyncConditions::ctRatio());
        bool ok = false;
        const QVector<qint64> keys = items_.readKeys(query, &ok);
        if (ok)
            items_.selection().keepOnly(toSet(keys));
        else
            qWarning() << Q_FUNC_INFO << "Failed to filter OMBREL3 items:";
    }
    initialized_ = true;
    items_.model()->clear();
    items_.recount();
    sequences_.model()->clear();
    sequences_.recount();
}

void FullSyncPicker::setItemsSearch(const QString& text)
{
    itemsSearch_ = text;
    items_.model()->clear();
    if (initialized_)
        items_.recount();
}

void FullSyncPicker::setSequencesSearch(const QString& text)
{
    sequencesSearch_ = text;
    sequences_.model()->clear();
    if (initialized_)
        sequences_.recount();
}

void FullSyncPicker::setItemFilters(const QDate& from, const QDate& to, const QStringList& tags)
{
    from_ = from;
    to_ = to;
    tags_ = tags;
    tags_.removeDuplicates();
    if (initialized_)
        items_.recount();
}

qint64 FullSyncPicker::itemsTotal() const
{
    return family_.isOmbrel3() ? items_.count() : allItemKeys_.size();
}

QString FullSyncPicker::itemsCounterText() const
{
    return FullSyncSelection::counterText(items_.selection().size(), itemsTotal());
}

QString FullSyncPicker::sequencesCounterText() const
{
    return FullSyncSelection::counterText(sequences_.selection().size(), sequencesTotal());
}

void FullSyncPicker::selectAllItems()
{
    items_.selectAll(itemsTotal(), true, itemQuery(true));
}

void FullSyncPicker::selectAllSequences()
{
    sequences_.selectAll(sequencesTotal(), false, sequenceQuery());
}

QStringList FullSyncPicker::tagNames()
{
    if (!family_.isSupported())
        return {};
    QStringList names = db_.getTags(family_.tagKind, QString());
    names.removeDuplicates();
    return names;
}

bool FullSyncPicker::hasTaggedItems()
{
    for (const QString& name : db_.getTags(family_.tagKind, QString())) {
        if (!db_.getAllItemIds(family_.tagKind, name).isEmpty())
            return true;
    }
    return false;
}

QStringList FullSyncPicker::columnLabels(const QStringList& columns) const
{
    QStringList labels = columns;
    for (QString& label : labels) {
        if (label == QLatin1String("Meter Serial"))
            label = names_.meterSerial;
        else if (label == QLatin1String("Station ID"))
            label = names_.site;
        else if (label == QLatin1String("Site Name"))
            label = names_.locationId;
    }
    return labels;
}

QStringList FullSyncPicker::taggedItemIds() const
{
    QStringList ids;
    if (tags_.isEmpty() || family_.tagKind == ItemTag::NoTagType)
        return ids;
    for (const QString& tag : tags_)
        ids += db_.getAllItemIds(family_.tagKind, tag);
    ids.removeDuplicates();
    return ids;
}

QPair<QString, QString> FullSyncPicker::dateTexts() const
{
    const QDate today = today_();
    if (family_.isOmbrel3() && from_ == today && to_ == today) {
        // The day filter then comes from the CT condition alone.
        return {FullSyncQuery::dateText(QDate(1970, 1, 1), false), FullSyncQuery::dateText(QDate(2099, 12, 31), true)};
    }
    return {FullSyncQuery::dateText(from_, false), FullSyncQuery::dateText(to_, true)};
}

FullSyncQuery FullSyncPicker::itemQuery(bool selectAll) const
{
    QVector<SqlStatement> pieces{FullSyncConditions::familyCondition(family_)};
    if (family_.isOmbrel3()) {
        pieces.append(FullSyncConditions::ctRatio());
        if (!selectAll)
            pieces.append(FullSyncConditions::ctDates(from_, to_, today_()));
    }
    if (!tags_.isEmpty())
        pieces.append(FullSyncConditions::tagged(family_, taggedItemIds()));
    const QPair<QString, QString> dates = dateTexts();
    FullSyncQuery query(itemScript_);
    query.search(itemsSearch_)
        .orderBy(family_.itemColumns.value(0))
        .dates(dates.first, dates.second)
        .extra(FullSyncConditions::join(pieces));
    return query;
}

FullSyncQuery FullSyncPicker::sequenceQuery() const
{
    FullSyncQuery query(sequenceScript_);
    query.search(sequencesSearch_)
        .orderBy(family_.sequenceColumns.value(0))
        .deviceType(sequenceDeviceTypeToDbText(sequenceType_));
    return query;
}

QString FullSyncPicker::itemsNoteText()
{
    return QStringLiteral("Note: CTs with a primary ratio of 0 are not shown because OMBREL3 cannot use a primary ratio "
                          "of 0.");
}
