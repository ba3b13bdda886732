#pragma once

#include "core/ErrorCodeString.h"
#include "records/KeyValues.h"
#include "sync/picker/FullSyncPageModel.h"
#include "sync/picker/FullSyncQuery.h"
#include "sync/picker/FullSyncSelection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseHandle;

// One paged check list of the picker: its selection, the model of the page
// on screen, the match count and the page number. Each page is read with a
// bound LIMIT and OFFSET; the count reads one number.
class FullSyncList
{
public:
    // The list's script with its current filters.
    using QuerySource = std::function<FullSyncQuery()>;

    FullSyncList(DatabaseHandle& db, int pageSize);
    ~FullSyncList();

    void setQuerySource(const QuerySource& source) { source_ = source; }
    // Columns shown in a row and their labels (same length).
    void setColumns(const QStringList& columns, const QStringList& labels);

    FullSyncSelection& selection() { return selection_; }
    const FullSyncSelection& selection() const { return selection_; }
    FullSyncPageModel* model() { return model_.get(); }

    // Counts the matches, goes to page 1 and loads it. On an error (logged)
    // the count, page and rows stay.
    bool recount();
    // Page v held within 1..pages(), then loaded.
    bool setPage(int v);
    bool loadPage();

    qint64 count() const { return count_; }
    int page() const { return page_; }
    int pages() const { return pageCount(count_, pageSize_); }
    int pageSize() const { return pageSize_; }
    // Rows the last page statement returned.
    int lastFetchedRows() const { return lastFetched_; }

    // Every row of the page unchecked when all are checked (or the page is
    // empty), else every row checked.
    void toggleVisible();
    // The select-all rule against `total`: unless exactly `total` keys are
    // chosen, the page's rows and every match of the current filters (keys
    // 0 left out when `skipZero`) are selected; otherwise all are dropped.
    ErrorCodeString selectAll(qint64 total, bool skipZero, const FullSyncQuery& matches);

    // The keys the statement returns; `ok` false on an error (logged).
    QVector<qint64> readKeys(const FullSyncQuery& query, bool* ok);

    // max(1, ceil(count / pageSize)).
    static int pageCount(qint64 count, int pageSize);
    // "     <label>: <value>" per column, joined by a line break and 8 blanks.
    static QString rowText(const KeyValues& row, const QStringList& columns, const QStringList& labels);

private:
    DatabaseHandle& db_;
    int pageSize_;
    QuerySource source_;
    QStringList columns_;
    QStringList labels_;
    FullSyncSelection selection_;
    std::unique_ptr<FullSyncPageModel> model_;
    qint64 count_ = 0;
    int page_ = 0;
    int lastFetched_ = 0;
};
