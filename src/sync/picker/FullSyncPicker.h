#pragma once

#include "database/DatabaseHandle.h"
#include "records/Sequence.h"
#include "sync/picker/FullSyncFamily.h"
#include "sync/picker/FullSyncList.h"
#include "sync/picker/FullSyncReads.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The decisions of the full-sync picker without its widgets: which items and
// sequences of kelm.db the instrument's family may receive, the filters of
// the two lists (search texts, date range, tags), the first fill from the
// keys the instrument holds and the select-all rule of each list. Reads the
// database through its FullSyncReads (its own read-only connection unless
// the dialog sets another way) and writes nothing.
class FullSyncPicker
{
public:
    // Texts of the preferences that name things in the rows.
    struct Names {
        QString meterSerial; // nomMeterSN, "Meter SN" when empty
        QString site;        // nomSite, "Site" when empty
        QString locationId;  // nomLocID, "Loc. ID" when empty
    };

    // `today` gives the date taken for today; the system's when empty.
    FullSyncPicker(const QString& dbPath, int deviceType, Sequence::SEQUENCE_DEVICE_TYPE sequenceType, int pageSize,
                   const Names& names, std::function<QDate()> today = {});

    const FullSyncFamily& family() const { return family_; }
    const Names& names() const { return names_; }
    FullSyncList& items() { return items_; }
    FullSyncList& sequences() { return sequences_; }
    FullSyncReads& reads() { return reads_; }
    DatabaseHandle& database() { return reads_.handle(); }
    QDate today() const { return today_(); }

    // The first fill: preselects the keys the instrument holds, reads the
    // tags and key lists, narrows the selection to what the family may
    // receive, then counts and loads both lists. `initialized` is called
    // once the answer is in.
    void init(const QVector<qint64>& itemKeysOnDevice, const QVector<qint64>& sequenceKeysOnDevice);
    void setInitialized(const std::function<void()>& initialized) { onInitialized_ = initialized; }
    bool isInitialized() const { return initialized_; }

    // Each change recounts its list and shows page 1.
    void setItemsSearch(const QString& text);
    void setSequencesSearch(const QString& text);
    // The date range of the last update and the active tags.
    void setItemFilters(const QDate& from, const QDate& to, const QStringList& tags);
    QDate dateFrom() const { return from_; }
    QDate dateTo() const { return to_; }
    QStringList tags() const { return tags_; }

    // The counters' totals: the filtered CT count for Ombrel3, else every
    // latest item of the family; every latest sequence of the type.
    qint64 itemsTotal() const;
    qint64 sequencesTotal() const { return allSequenceKeys_.size(); }
    QString itemsCounterText() const;
    QString sequencesCounterText() const;
    const QVector<qint64>& allItemKeys() const { return allItemKeys_; }
    const QVector<qint64>& allSequenceKeys() const { return allSequenceKeys_; }

    void selectAllItems();
    void selectAllSequences();

    // Read by init: the tag names of the family's items, each once, in the
    // order stored; whether some tag of the family's kind is on an item.
    QStringList tagNames() const { return tagNames_; }
    bool hasTaggedItems() const { return hasTaggedItems_; }
    // The note shown on the items tab (Ombrel3 only).
    QString itemsNote() const { return itemsNote_; }

    // Column names as shown: the serial, site and location names of the preferences.
    QStringList columnLabels(const QStringList& columns) const;
    // The item statement with the current filters; `selectAll` leaves the CT
    // date piece out.
    FullSyncList::QueryMaker itemQueryMaker(bool selectAll) const;
    FullSyncList::QueryMaker sequenceQueryMaker() const;

    static QString itemsNoteText();

private:
    struct InitAnswer;
    void takeInit(const InitAnswer& answer);
    static QStringList taggedItemIds(DatabaseHandle& db, const FullSyncFamily& family, const QStringList& tags);
    static QPair<QString, QString> dateTexts(const FullSyncFamily& family, const QDate& from, const QDate& to,
                                             const QDate& today);

    std::function<QDate()> today_;
    FullSyncReads reads_;
    FullSyncFamily family_;
    Sequence::SEQUENCE_DEVICE_TYPE sequenceType_;
    Names names_;
    FullSyncList items_;
    FullSyncList sequences_;
    QString itemScript_;
    QString sequenceScript_;
    QString itemsSearch_;
    QString sequencesSearch_;
    QDate from_;
    QDate to_;
    QStringList tags_;
    QVector<qint64> allItemKeys_;
    QVector<qint64> allSequenceKeys_;
    QString itemsNote_;
    QStringList tagNames_;
    bool hasTaggedItems_ = false;
    bool initialized_ = false;
    std::function<void()> onInitialized_;
};
