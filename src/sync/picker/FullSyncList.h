#pragma once

#include "core/ErrorCodeString.h"
#include "records/KeyValues.h"
#include "sync/picker/FullSyncPageModel.h"
#include "sync/picker/FullSyncQuery.h"
#include "sync/picker/FullSyncReads.h"
#include "sync/picker/FullSyncSelection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseHandle;

// One paged check list of the picker: its selection, the model of the page
// on screen, the match count and the page number. Each page is read with a
// bound LIMIT and OFFSET; the count reads one number. Reads go through the
// picker's FullSyncReads; an answer for a filter or page asked before the
// last is dropped.
class FullSyncList
{
public:
    // Makes the list's statement with its current filters on a handle of
    // the file (a tag filter reads the tagged ids there); made on the list's
    // thread, it holds only values.
    using QueryMaker = std::function<FullSyncQuery(DatabaseHandle&)>;
    using QuerySource = std::function<QueryMaker()>;

    FullSyncList(FullSyncReads& reads, int pageSize);
    ~FullSyncList();

    void setQuerySource(const QuerySource& source) { source_ = source; }
    // Columns shown in a row and their labels (same length).
    void setColumns(const QStringList& columns, const QStringList& labels);
    // Called once an answer changed the count, the page or the selection.
    void setAnswered(const std::function<void()>& answered) { answered_ = answered; }

    FullSyncSelection& selection() { return selection_; }
    const FullSyncSelection& selection() const { return selection_; }
    FullSyncPageModel* model() { return model_.get(); }

    // Asks the count of the matches, goes to page 1 and asks it. On an
    // error (logged) the count and rows stay.
    void recount();
    // Page v held within 1..pages(), then asked.
    void setPage(int v);
    void loadPage();

    qint64 count() const { return count_; }
    // The page asked last.
    int page() const { return page_; }
    int pages() const { return pageCount(count_, pageSize_); }
    int pageSize() const { return pageSize_; }
    // Rows the last page statement returned.
    int lastFetchedRows() const { return lastFetched_; }
    // False after a statement of the last answer failed.
    bool lastAnswerOk() const { return lastOk_; }

    // Every row of the page unchecked when all are checked (or the page is
    // empty), else every row checked.
    void toggleVisible();
    // The select-all rule against `total`: unless exactly `total` keys are
    // chosen, the page's rows and every match of the current filters (keys
    // 0 left out when `skipZero`) are selected; otherwise all are dropped.
    // The matches come with the answer; one asked before a later select-all
    // or a new selection is dropped.
    void selectAll(qint64 total, bool skipZero, const QueryMaker& matches);
    // The selection was set anew: a select-all on its way adds nothing.
    void selectionRenewed() { ++selectAsked_; }

    // The keys the statement returns; `ok` false on an error (logged).
    static QVector<qint64> readKeys(DatabaseHandle& db, const FullSyncQuery& query, bool* ok);

    // max(1, ceil(count / pageSize)).
    static int pageCount(qint64 count, int pageSize);
    // "     <label>: <value>" per column, joined by a line break and 8 blanks.
    static QString rowText(const KeyValues& row, const QStringList& columns, const QStringList& labels);

private:
    struct Answer;
    // Reads page `page` (from 1) of `maker`'s statement into `answer`.
    static void readPage(DatabaseHandle& db, const QueryMaker& maker, int page, int pageSize, Answer& answer);
    void showRows(const Answer& answer);
    void tellAnswered();

    FullSyncReads& reads_;
    int pageSize_;
    QuerySource source_;
    QStringList columns_;
    QStringList labels_;
    std::function<void()> answered_;
    FullSyncSelection selection_;
    std::unique_ptr<FullSyncPageModel> model_;
    qint64 count_ = 0;
    int page_ = 0;
    int lastFetched_ = 0;
    bool lastOk_ = true;
    // The last count, page and select-all asked; an answer for an earlier one
    // is dropped.
    int countAsked_ = 0;
    int pageAsked_ = 0;
    int selectAsked_ = 0;
};
