#pragma once

#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"
#include "database/search/SearchRunner.h"
#include "records/KeyValues.h"
#include "ui/database/DatabaseTablePaging.h"
#include "ui/database/DatabaseTableQuery.h"
#include "ui/database/u_CustomTableWidget.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

// A read-only record table that shows one page of the rows of one SQL
// template: it counts the matching rows, fetches the current page, reports
// page changes and double-clicks and hands out the raw rows of the selection.
// Searches run on a thread of their own; a newer one (a keystroke, a page, a
// sort) replaces an older one, whose rows never show.
class u_DatabaseTable : public u_CustomTableWidget
{
    Q_OBJECT

public:
    // With `notOpen` set the file is never opened: every search shows no
    // rows and has `notOpen` for its notice and error.
    u_DatabaseTable(QRect geometry, QString dbPath, QWidget* parent, const QString& notOpenText = QString());

    void setUpdatesPaused(bool paused);
    bool isUpdatesPaused() const { return updatesPaused; }
    void setSqlTemplate(const QString& sql);
    void setQueryColumns(const QStringList& columns);
    void setDisplayColumns(const QStringList& headers);
    // The LIKE pattern, bound as typed.
    void setSearchString(const QString& pattern);
    void setStartDate(const QDateTime& date);
    void setEndDate(const QDateTime& date);
    void setRecordsPerPage(int n);
    // An owner's further condition for ${EXT_CONDITION} (" AND ..." with its
    // own bound values); an empty statement for none.
    void setExtraCondition(const SqlStatement& condition);
    // A further value marker of the template, e.g. "${DEVICE_TYPE}".
    void setTemplateValue(const QString& marker, const QVariant& value);
    void refresh();
    void setOrderByColumn(const QString& column);
    void setSortOrder(int descending);
    void setPage(int page);
    void setPassFailColouring(bool on);

    int getMaxPage() const;
    int getCurrentPage() const { return query.currentPage; }
    int getRecordsPerPage() const { return query.recordsPerPage; }
    int getNumRecords() const { return recordCount; }
    const ErrorCodeString& getLastError() const { return lastError; }
    // Why the search text is not searched for (too long for the listing,
    // the database not open), else that the search (or a read of the
    // owner's, setOwnerWaits()) waits for a lock another program holds;
    // empty otherwise.
    const QString& searchNotice() const { return notice; }
    // The owner's own reads of the file wait for a lock of it: the notice
    // says so while nothing else is said.
    void setOwnerWaits(bool waits);
    // Reads of the owner's for what the table shows (its cells' tags) are
    // on their way.
    void setOwnerReads(int count) { ownerReads = count; }
    bool ownerReadsPending() const { return ownerReads > 0; }
    static QString lockWaitText();
    // How long a search (or a read of the owner's) that found the file held
    // by another program waits before it is asked again.
    static constexpr int heldRetryMs = 500;
    const DatabaseTableQuery& currentQuery() const { return query; }
    KeyValueArray getSelectedRecords() const;

    void updateNumRecords();
    void updateRecords();
    // A search is on its way; its rows are not shown yet.
    bool isSearching() const { return runner && runner->isSearching(); }
    // A count of the rows is on its way: getMaxPage() is not the search's yet.
    bool isCounting() const { return countPending; }
    // The rows shown are of another search text (or listing, dates,
    // condition) than the one asked for, whose rows are on their way: they
    // are drawn in staleRowColour() a moment after the change (a quick
    // answer shows without the flicker) until rows of the text come.
    bool rowsStale() const { return stale; }
    static QColor staleRowColour();
    // Has `label`, the text after the pager's page box, say that the pages
    // are being counted while a count is on its way, and the pages found
    // once it is in (as PageCountText says).
    void showPageCountIn(QLabel* label);
    // Has `label` say when a search is under way and while the fast search
    // is being prepared (the search tables made), hidden otherwise.
    void showSearchStatusIn(QLabel* label);
    // Runs on the search thread between a page shown before its count and
    // the count (SearchRunner::setCountGate).
    void setCountGate(std::function<void()> gate)
    {
        if (runner)
            runner->setCountGate(std::move(gate));
    }

    // Query columns whose values are database times, shown as local time.
    static bool isDateColumn(const QString& column);
    // The widest a column gets from its cells; longer texts are elided.
    static constexpr int maxColumnWidth = 320;

signals:
    void dbRecordDoubleClicked(KeyValues record);
    void dbPageChanged(int pageNum, int maxPageNum);
    void searchingChanged(bool searching);
    // A count starts, or it ended and the table shows what it found.
    void countingChanged(bool counting);
    void searchNoticeChanged(const QString& notice);
    // A search's result (rows or error) is shown, with its count when it
    // counted (a page shown before its count does not signal).
    void dbSearchFinished();

private slots:
    void headerClicked(int colIndex);

private:
    // Starts a search in place of the one under way; nothing while paused.
    void search(DatabaseTablePaging paging);
    // A search that asks nothing of the file: no rows, `why` said.
    void refuse(const ErrorCodeString& why);
    void showResult(const SearchRunner::Result& result);
    void showSearchResult(const SearchRunner::Result& result);
    void setCounting(bool counting);
    void setNotice(const QString& text);
    void showNotice();
    void showRows();
    void setStale(bool on);
    // The rows' text colours: stale, pass/fail or the table's own.
    void paintRows();
    void capColumnWidths();
    QString rowText(const KeyValues& record, const QString& column) const;

    // None while the database is not open.
    std::unique_ptr<SearchRunner> runner;
    const QString notOpen;
    // The newest search's paging.
    DatabaseTablePaging searched;
    // A count asked for has not come back: a page asked for meanwhile
    // counts too.
    bool countPending = false;
    // The newest search's page is shown and its count is on its way.
    bool pageShownFirst = false;
    bool updatesPaused = true;
    QStringList displayColumns;
    DatabaseTableQuery query;
    bool passFailColouring = false;
    KeyValueArray pageRecords;
    // The query whose rows are shown.
    DatabaseTableQuery shownQuery;
    bool stale = false;
    QTimer staleMark;
    int recordCount = 0;
    ErrorCodeString lastError;
    // The search's own notice (setNotice()), and the one shown.
    QString refusal;
    QString notice;
    // While a search is under way: whether it waits for a lock.
    QTimer lockWatch;
    bool runnerWaits = false;
    bool ownerWaits = false;
    // The newest search found the file held; it is asked again by heldRetry.
    bool heldSearch = false;
    QTimer heldRetry;
    int ownerReads = 0;
};
