/*
 * Decides which items and sequences the full-sync picker offers, and runs two FullSyncLists over
 * one FullSyncReads. The constructor loads the SQL scripts and gives each list a source that
 * builds its query from the filters of the moment. init then reads tags and key lists in one job,
 * and takeInit stores them, narrows the selection and starts the first count of both lists.
 * Filters set before that are merely stored; afterwards a change recounts its list. Query makers
 * capture copies, so a job already started does not see later filter changes.
 */
#include "sync/picker/FullSyncPicker.h"

#include "sync/picker/FullSyncConditions.h"

#include <QDebug>
#include <QSet>

namespace {
QString orDefault(const QString& text, const char* fallback)
{
    // Trimming serves the test alone; a text that is not blank is returned with its own spaces.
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

// What init reads; written by its job, read once the job ran.
struct FullSyncPicker::InitAnswer
{
    QStringList tagNames;
    bool hasTaggedItems = false;
    // Stays false for an unsupported family, and takeInit then leaves the key lists and both
    // FullSyncLists alone.
    bool read = false;
    QVector<qint64> allItemKeys;
    QVector<qint64> allSequenceKeys;
    bool filtered = false;
    // Tells a failed filter statement from one that matched nothing, as `allowedKeys` is empty in
    // both cases.
    bool filterOk = false;
    QVector<qint64> allowedKeys;
};

// Members are built in the order the header declares them: `today_` has to precede `to_`, which
// calls it, and `reads_` has to precede the two lists, which keep a reference to it. The range
// starts as 1970-01-01 to today.
FullSyncPicker::FullSyncPicker(const QString& dbPath, int deviceType, Sequence::SEQUENCE_DEVICE_TYPE sequenceType,
                               int pageSize, const Names& names, std::function<QDate()> today)
    : today_(today ? std::move(today) : [] { return QDate::currentDate(); })
    , reads_(dbPath)
    , family_(FullSyncFamily::of(deviceType))
    , sequenceType_(sequenceType)
    , names_{orDefault(names.meterSerial, "Meter SN"), orDefault(names.site, "Site"),
             orDefault(names.locationId, "Loc. ID")}
    , items_(reads_, pageSize)
    , sequences_(reads_, pageSize)
    , from_(1970, 1, 1)
    , to_(today_())
{
    // Without a query source the lists ignore recount and loadPage, so an unsupported family never
    // runs a search.
    if (!family_.isSupported())
        return;
    itemScript_ = SqlScripts::read(DatabaseHandle::dbTableScriptPath() + family_.itemScript);
    sequenceScript_ = SqlScripts::read(DatabaseHandle::dbTableScriptPath()
                                                    + QStringLiteral("searchSequence.sql"));
    items_.setColumns(family_.itemColumns, columnLabels(family_.itemColumns));
    sequences_.setColumns(family_.sequenceColumns, columnLabels(family_.sequenceColumns));
    // The source is called at each count or page request, so it picks up the search text, dates
    // and tags of that moment.
    items_.setQuerySource([this] { return itemQueryMaker(false); });
    sequences_.setQuerySource([this] { return sequenceQueryMaker(); });
}

void FullSyncPicker::init(const QVector<qint64>& itemKeysOnDevice, const QVector<qint64>& sequenceKeysOnDevice)
{
    // The device's keys go in before the read, and takeInit later removes those the family may not
    // receive. Renewing the selections makes the lists drop a select-all asked earlier, which
    // would otherwise add its keys to the new set.
    items_.selection().reset(itemKeysOnDevice);
    sequences_.selection().reset(sequenceKeysOnDevice);
    items_.selectionRenewed();
    sequences_.selectionRenewed();
    if (!family_.isSupported())
        qWarning() << Q_FUNC_INFO << "Full Sync not supported for this device:" << family_.deviceType;

    // Trennic and Quibex share the sites: the family's half is kept;
    // Ombrel3 keeps the CTs with a ratio.
    FullSyncQuery filter(itemScript_);
    // Meters and EVSE chargers need no narrowing, so the extra key statement is skipped for them.
    const bool filters = family_.items == FullSyncFamily::Items::MeterSites || family_.isOmbrel3();
    if (filters) {
        const QPair<QString, QString> dates = dateTexts(family_, from_, to_, today_());
        filter.orderBy(QStringLiteral("recordKey"))
            .dates(dates.first, dates.second)
            .extra(family_.isOmbrel3() ? FullSyncConditions::ctRatio() : FullSyncConditions::familyCondition(family_));
    }
    // The job gets copies of the members it needs and writes to the shared answer; members change
    // only in takeInit.
    const FullSyncFamily family = family_;
    const Sequence::SEQUENCE_DEVICE_TYPE sequenceType = sequenceType_;
    const auto answer = std::make_shared<InitAnswer>();
    reads_.run(
        [answer, family, sequenceType, filters, filter](DatabaseHandle& db) {
            const QStringList names = db.getTags(family.tagKind, QString());
            for (const QString& name : names) {
                // One tag with an item is enough, so the search stops at the first.
                if (!db.getAllItemIds(family.tagKind, name).isEmpty()) {
                    answer->hasTaggedItems = true;
                    break;
                }
            }
            if (!family.isSupported())
                return;
            answer->tagNames = names;
            answer->tagNames.removeDuplicates();
            answer->allItemKeys = family.latestItemKeys(db);
            answer->allSequenceKeys = db.getRecordKeysOfLatestSequences(sequenceType);
            answer->read = true;
            if (filters) {
                answer->filtered = true;
                answer->allowedKeys = FullSyncList::readKeys(db, filter, &answer->filterOk);
            }
        },
        [this, answer] { takeInit(*answer); });
}

// Applies what init read. The selection and `allItemKeys_` are narrowed before the lists are
// recounted, and `onInitialized_` is called last, when the key lists and tags are in place; the
// lists' own answers report separately through their answered callbacks.
void FullSyncPicker::takeInit(const InitAnswer& answer)
{
    hasTaggedItems_ = answer.hasTaggedItems;
    tagNames_ = answer.tagNames;
    // Set before the recounts and also for an unsupported family; from here on the filter setters
    // recount.
    initialized_ = true;
    if (answer.read) {
        allItemKeys_ = answer.allItemKeys;
        allSequenceKeys_ = answer.allSequenceKeys;
        if (family_.isOmbrel3())
            itemsNote_ = itemsNoteText();
        // A failed filter is logged and the selection and key list stay as read.
        if (answer.filtered && !answer.filterOk) {
            qWarning() << Q_FUNC_INFO
                       << (family_.isOmbrel3() ? "Failed to filter OMBREL3 items:"
                                               : "Failed to pre-filter MeterStations:");
        } else if (answer.filtered) {
            const QSet<qint64> allowed = toSet(answer.allowedKeys);
            items_.selection().keepOnly(allowed);
            // Sites 1, 2, 3 with 1 and 3 allowed leave 1 and 3 in the list, so itemsTotal gives 2.
            // For Ombrel3 the list is left whole, because its total comes from the list's count.
            if (!family_.isOmbrel3()) {
                QVector<qint64> all;
                for (qint64 key : qAsConst(allItemKeys_)) {
                    if (allowed.contains(key))
                        all.append(key);
                }
                allItemKeys_ = all;
            }
        }
        items_.model()->clear();
        items_.recount();
        sequences_.model()->clear();
        sequences_.recount();
    }
    if (onInitialized_)
        onInitialized_();
}

void FullSyncPicker::setItemsSearch(const QString& text)
{
    itemsSearch_ = text;
    // Rows of the old search vanish at once instead of staying until the answer; setItemFilters
    // leaves them in place meanwhile.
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
    // For Ombrel3 the total follows the filters and changes with each recount; for other families
    // it is fixed once init is done.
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
    // Key 0 is left out among the matches for items, while selectAllSequences lets it through.
    items_.selectAll(itemsTotal(), true, itemQueryMaker(true));
}

void FullSyncPicker::selectAllSequences()
{
    sequences_.selectAll(sequencesTotal(), false, sequenceQueryMaker());
}

// Replaces three column names and passes the rest on unchanged, keeping the length, since rowText
// pairs labels with columns by position. With default names, "Station ID", "Service", "Site Name",
// "Site Address" become "Site", "Service", "Loc. ID", "Site Address".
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

// Joins the items of all given tags: a tag on items A and B and another on B and C give A, B, C.
// It reads the database, so it is called inside the query maker, where the job's handle is at
// hand.
QStringList FullSyncPicker::taggedItemIds(DatabaseHandle& db, const FullSyncFamily& family, const QStringList& tags)
{
    QStringList ids;
    if (tags.isEmpty() || family.tagKind == ItemTag::NoTagType)
        return ids;
    for (const QString& tag : tags)
        ids += db.getAllItemIds(family.tagKind, tag);
    ids.removeDuplicates();
    return ids;
}

QPair<QString, QString> FullSyncPicker::dateTexts(const FullSyncFamily& family, const QDate& from, const QDate& to,
                                                  const QDate& today)
{
    // Holds when both ends are today; a range from yesterday to today keeps its own bounds.
    if (family.isOmbrel3() && from == today && to == today) {
        // The day filter then comes from the CT condition alone.
        return {FullSyncQuery::dateText(QDate(1970, 1, 1), false), FullSyncQuery::dateText(QDate(2099, 12, 31), true)};
    }
    return {FullSyncQuery::dateText(from, false), FullSyncQuery::dateText(to, true)};
}

// Everything the statement depends on is copied here, the date of today included, so the count and
// the page read by one job use the same filters even if a setter is called in between.
FullSyncList::QueryMaker FullSyncPicker::itemQueryMaker(bool selectAll) const
{
    const FullSyncFamily family = family_;
    const QString script = itemScript_;
    const QString search = itemsSearch_;
    const QDate from = from_;
    const QDate to = to_;
    const QDate today = today_();
    const QStringList tags = tags_;
    return [family, script, search, from, to, today, tags, selectAll](DatabaseHandle& db) {
        QVector<SqlStatement> pieces{FullSyncConditions::familyCondition(family)};
        if (family.isOmbrel3()) {
            pieces.append(FullSyncConditions::ctRatio());
            if (!selectAll)
                pieces.append(FullSyncConditions::ctDates(from, to, today));
        }
        // The test is on the tags, not on the ids found: without tags the list is not narrowed,
        // while tags that are on no item still add their condition.
        if (!tags.isEmpty())
            pieces.append(FullSyncConditions::tagged(family, taggedItemIds(db, family, tags)));
        const QPair<QString, QString> dates = dateTexts(family, from, to, today);
        FullSyncQuery query(script);
        query.search(search)
            .orderBy(family.itemColumns.value(0))
            .dates(dates.first, dates.second)
            .extra(FullSyncConditions::join(pieces));
        return query;
    };
}

FullSyncList::QueryMaker FullSyncPicker::sequenceQueryMaker() const
{
    FullSyncQuery query(sequenceScript_);
    query.search(sequencesSearch_)
        .orderBy(family_.sequenceColumns.value(0))
        .deviceType(sequenceDeviceTypeToDbText(sequenceType_));
    // Nothing here depends on the database, so the query is built at once and the maker hands out
    // copies of it.
    return [query](DatabaseHandle&) { return query; };
}

QString FullSyncPicker::itemsNoteText()
{
    return QStringLiteral("Note: CTs with a primary ratio of 0 are not shown because OMBREL3 cannot use a primary ratio "
                          "of 0.");
}
