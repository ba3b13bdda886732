/*
 * Shows one page of database records at a time and keeps it in step with the query the setters
 * build up. Setters that change what is listed end in search(), which submits a request to the
 * SearchRunner; the result comes back through showResult, showSearchResult and showRows. `query`
 * is what is wanted and shownQuery what the rows on screen belong to; when they no longer match,
 * the rows are greyed after a short delay. Row r of the table belongs to pageRecords.at(r), which
 * selection and colouring rely on. A file held by another program leaves the rows standing and the
 * search is repeated by timer. Without a runner, each search ends in a refusal that carries the
 * reason.
 */
#include "ui/database/u_DatabaseTable.h"

#include "database/HeldFileWait.h"
#include "database/sqlite/BuildProgress.h"
#include "database/search/LocalSearch.h"
#include "records/DbText.h"
#include "ui/database/PageCountText.h"
#include "ui/database/PageNoticeLine.h"
#include "ui/database/SearchStatusText.h"

#include <QDebug>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidgetSelectionRange>

#include <algorithm>

u_DatabaseTable::u_DatabaseTable(QRect geometry, QString dbPath, QWidget* parent, const QString& notOpenText)
    : u_CustomTableWidget(geometry, parent)
    , runner(notOpenText.isEmpty() ? std::make_unique<SearchRunner>(dbPath) : nullptr)
    , notOpen(notOpenText)
{
    qRegisterMetaType<KeyValues>("KeyValues");
    // Until the owner sets other dates, the range runs from 1970 to the moment the table was made.
    query.startDate = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    query.endDate = QDateTime::currentDateTime();
    query.orderColumn = QStringLiteral("insertedDateTime");
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The first click on any column sorts it ascending.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    // With no section marked, Qt treats a click on any column as a new one and starts it
    // ascending; a second click on the same column turns the order round. headerClicked reads that
    // order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &u_DatabaseTable::headerClicked);
    // Sends the first selected record, or an empty one when the selection matches no record, so
    // receivers must be ready for an empty record.
    connect(this, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem*) {
        const KeyValueArray selected = getSelectedRecords();
        emit dbRecordDoubleClicked(selected.isEmpty() ? KeyValues() : selected.first());
    });
    // Rows are greyed only if the new ones take longer than 250 ms, so a quick search does not
    // make the table flicker.
    staleMark.setSingleShot(true);
    staleMark.setInterval(250);
    connect(&staleMark, &QTimer::timeout, this, [this] { setStale(true); });
    if (!runner) {
        // Said from the start, before any search; no menu leads to an
        // editor or a deletion.
        setContextMenuPolicy(Qt::NoContextMenu);
        // Both texts are set directly, as nobody can be connected to the signal yet. `refusal` has
        // to hold the text too, or the next showNotice would wipe it.
        refusal = notice = notOpen;
        lastError = ErrorCodeString(3, notOpen);
        return;
    }
    connect(runner.get(), &SearchRunner::finished, this, &u_DatabaseTable::showResult);
    connect(runner.get(), &SearchRunner::searchingChanged, this, &u_DatabaseTable::searchingChanged);
    heldRetry.setSingleShot(true);
    heldRetry.setInterval(heldRetryMs);
    // Repeats the paging last asked for. search() takes the current `query`, so changes made
    // meanwhile are included.
    connect(&heldRetry, &QTimer::timeout, this, [this] { search(searched); });
    lockWatch.setInterval(50);
    // The runner is asked every 50 ms whether it waits for a lock, as long as a search runs. The
    // notice is touched only when the answer changes.
    connect(&lockWatch, &QTimer::timeout, this, [this] {
        const bool waits = runner->waitsForLock();
        if (waits == runnerWaits)
            return;
        runnerWaits = waits;
        showNotice();
    });
    connect(runner.get(), &SearchRunner::searchingChanged, this, [this](bool searching) {
        if (searching) {
            lockWatch.start();
            return;
        }
        lockWatch.stop();
        // The search may end between two ticks of the watch, so the flag is lowered here;
        // otherwise the waiting text would stay.
        runnerWaits = false;
        showNotice();
    });
}

QString u_DatabaseTable::lockWaitText()
{
    return HeldFileWait::waitText();
}

void u_DatabaseTable::setOwnerWaits(bool waits)
{
    ownerWaits = waits;
    showNotice();
}

void u_DatabaseTable::showSearchStatusIn(QLabel* label)
{
    const QString build = LocalSearch::build().name;
    // The label belongs to the page and may be deleted before the table; the guarded pointer turns
    // null then and the update is skipped.
    const QPointer<QLabel> shown(label);
    const auto show = [this, shown, build] {
        if (!shown)
            return;
        const int percent = BuildProgress::instance().percent(build);
        PageNoticeLine::show(shown, SearchStatusText::text(isSearching(), percent, notice));
        shown->setVisible(SearchStatusText::visible(isSearching(), percent, notice));
    };
    connect(this, &u_DatabaseTable::searchingChanged, this, show);
    connect(this, &u_DatabaseTable::searchNoticeChanged, this, show);
    connect(&BuildProgress::instance(), &BuildProgress::changed, this, [show, build](const QString& name, int) {
        if (name == build)
            show();
    });
    // Shows the present state at once: a table that could not be opened has set its notice already
    // in the constructor, before anyone could hear of it.
    show();
}

void u_DatabaseTable::showPageCountIn(QLabel* label)
{
    const QPointer<QLabel> shown(label);
    // The total is read when countingChanged arrives. That works because showResult and refuse
    // send the signal after recordCount and the rows are in place.
    connect(this, &u_DatabaseTable::countingChanged, this, [this, shown](bool counting) {
        if (shown)
            shown->setText(PageCountText::of(getMaxPage(), counting));
    });
}

void u_DatabaseTable::setCounting(bool counting)
{
    if (counting == countPending)
        return;
    countPending = counting;
    emit countingChanged(counting);
}

void u_DatabaseTable::setNotice(const QString& text)
{
    refusal = text;
    showNotice();
}

void u_DatabaseTable::showNotice()
{
    // A refusal goes before the waiting text. The three waits, by the runner, by the owner and for
    // a held file, share one text, so it disappears only when all of them have ended.
    const QString text = refusal.isEmpty() && (runnerWaits || ownerWaits || heldSearch) ? lockWaitText() : refusal;
    if (text == notice)
        return;
    notice = text;
    emit searchNoticeChanged(notice);
}

// Lets the owner change several parts of the query for the price of one search: three setters
// called while paused start nothing, and resuming counts anew and shows page 1. A repeated call
// with the same value does nothing.
void u_DatabaseTable::setUpdatesPaused(bool paused)
{
    if (paused == updatesPaused)
        return;
    updatesPaused = paused;
    if (!paused) {
        updateNumRecords();
        return;
    }
    // What the owner changes now must not meet the rows of an older search.
    if (runner)
        runner->cancel();
    // A retry that is due would do nothing while paused, but its notice and the count under way
    // have to be taken back too.
    heldRetry.stop();
    heldSearch = false;
    showNotice();
    setCounting(false);
}

void u_DatabaseTable::setSqlTemplate(const QString& sql)
{
    query = query.forListing(sql);
    updateNumRecords();
}

void u_DatabaseTable::setQueryColumns(const QStringList& columns)
{
    query.queryColumns = columns;
    updateNumRecords();
}

// Starts no search. The number of headers must equal that of the query columns: showRows builds
// one text per query column, and setRows drops rows of another size, so a mismatch leaves the
// table empty.
void u_DatabaseTable::setDisplayColumns(const QStringList& headers)
{
    displayColumns = headers;
    clearTable();
    setColumnHeaders(headers);
    // Whole headers while the first rows are on their way.
    horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

void u_DatabaseTable::setSearchString(const QString& pattern)
{
    query.searchString = pattern;
    updateNumRecords();
}

void u_DatabaseTable::setStartDate(const QDateTime& date)
{
    query.startDate = date;
    updateNumRecords();
}

void u_DatabaseTable::setEndDate(const QDateTime& date)
{
    query.endDate = date;
    updateNumRecords();
}

void u_DatabaseTable::setRecordsPerPage(int n)
{
    // Zero and negative sizes become 1, so a page holds at least one record.
    query.recordsPerPage = n <= 0 ? 1 : n;
    updateNumRecords();
}

void u_DatabaseTable::setExtraCondition(const SqlStatement& condition)
{
    query.extraCondition = condition;
    updateNumRecords();
}

void u_DatabaseTable::setTemplateValue(const QString& marker, const QVariant& value)
{
    query.markerValues.insert(marker, value);
    updateNumRecords();
}

void u_DatabaseTable::refresh()
{
    updateNumRecords();
}

// Another order leaves the number of records as it is, so only the page is read again, starting
// from page 1. setSortOrder works the same way.
void u_DatabaseTable::setOrderByColumn(const QString& column)
{
    query.orderColumn = column;
    query.currentPage = 1;
    updateRecords();
}

void u_DatabaseTable::setSortOrder(int descending)
{
    query.currentPage = 1;
    query.descending = descending != 0;
    updateRecords();
}

// Pages below 1 become 1 and pages past the end become the last: with 7 pages, 0 gives 1 and 12
// gives 7.
void u_DatabaseTable::setPage(int page)
{
    // The page shown, asked for again, is a refresh: its rows may have
    // changed, and a page asks for no more rows than were counted.
    const int wanted = std::max(page, 1);
    if (wanted == query.currentPage) {
        search({true, false, wanted});
        return;
    }
    // While a count is on its way, the page is placed when it comes.
    query.currentPage = countPending ? wanted : std::min(wanted, getMaxPage());
    updateRecords();
}

void u_DatabaseTable::setPassFailColouring(bool on)
{
    passFailColouring = on;
}

int u_DatabaseTable::getMaxPage() const
{
    return DatabaseTablePaging::maxPage(recordCount, query.recordsPerPage);
}

KeyValueArray u_DatabaseTable::getSelectedRecords() const
{
    KeyValueArray records;
    for (const QTableWidgetSelectionRange& range : selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            // pageRecords can be shorter than the table, for example after a failed search that
            // cleared it while its rows stayed, so each row is checked before it is looked up.
            if (row >= 0 && row < pageRecords.size())
                records.append(pageRecords.at(row));
        }
    }
    return records;
}

bool u_DatabaseTable::isDateColumn(const QString& column)
{
    static const QStringList markers{QStringLiteral("Date Performed"), QStringLiteral("Last Updated"),
                                     QStringLiteral("Last Visit"), QStringLiteral("Last Test Date"),
                                     QStringLiteral("Latest Test Date")};
    // The marker may stand anywhere in the name, but case counts: "Last Updated (local)" is a date
    // column, "last updated" is not.
    return std::any_of(markers.begin(), markers.end(),
                       [&column](const QString& m) { return column.contains(m, Qt::CaseSensitive); });
}

void u_DatabaseTable::updateNumRecords()
{
    search({true, true, 1});
}

void u_DatabaseTable::updateRecords()
{
    search({false, false, query.currentPage});
}

// The one way to the runner. It returns at once while paused, refuses without a runner or with too
// long a text, and otherwise submits a request whose statements are built later on the search
// thread.
void u_DatabaseTable::search(DatabaseTablePaging paging)
{
    if (updatesPaused)
        return;
    // A page asked for while the total is still due becomes a search with a count. Sorting before
    // the total has come turns {false, false, 1} into {true, false, 1}, so the total is not lost.
    if (countPending && !paging.count)
        paging = {true, false, query.currentPage};
    searched = paging;
    if (!runner) {
        refuse(ErrorCodeString(3, notOpen));
        return;
    }
    if (!query.searchFits()) {
        // Neither the search file nor the template could take it: nothing
        // is asked of the file, and the page says why it shows no rows.
        refuse(ErrorCodeString(4, tr("Search text too long")));
        return;
    }
    // Takes back the refusal of an earlier search; a waiting text stays while one of the waits
    // lasts.
    setNotice(QString());
    SearchRunner::Request request;
    // Whether the file has the local search tables is known on the search
    // thread; the statements are built there.
    request.prepare = [paging, asked = query](SearchRunner::Request& r, bool localSearch) {
        // Works on a copy of the query taken when the search was asked for, since the setters may
        // change `query` on the window's thread meanwhile.
        DatabaseTableQuery q = asked;
        q.localSearch = localSearch;
        q.mainIndexes = r.mainIndexes;
        // The count, the page and the searches ahead, built from `q`.
        const auto fill = [paging](SearchRunner::Request& r, const DatabaseTableQuery& q) {
            if (paging.count)
                r.count = q.countStatement();
            // While the user reads the page: the searches of the text typed on.
            if (paging.count && q.localSearch)
                r.ahead = [q](const KeyValueArray& counted) {
                    return (counted.isEmpty() ? q : q.counted(counted, -1)).statementsAhead();
                };
            // Page 1, asked as if nothing were counted yet.
            r.pageFirst = paging.pageBeforeCount(q, r.making);
            // Three cases: without a count the page is asked for as it stands; a page that goes
            // first is placed with -1, meaning not counted; otherwise the count just read decides
            // where the page lies.
            r.page = [paging, q, first = r.pageFirst](const KeyValueArray& counted) {
                if (!paging.count)
                    return q.pageStatement();
                if (first)
                    return paging.placed(q.counted(KeyValueArray(), -1), -1).pageStatement();
                qint64 found = -1;
                // A count that cannot be read gives no page statement. showSearchResult reads the
                // same rows again and reports the error.
                if (DatabaseTablePaging::readCount(counted, &found).errorCode != 0)
                    return SqlStatement();
                return paging.placed(q.counted(counted, found), found).pageStatement();
            };
        };
        // Where the count or the page is chosen from a fact of the listing
        // not known yet: the facts first, in the same request.
        r.facts = q.factsStatement();
        // With no facts to fetch, the statements are ready now. Otherwise the runner calls
        // withFacts after prepare has returned, hence the captures by value.
        if (r.facts.isEmpty())
            fill(r, q);
        else
            r.withFacts = [fill, q](SearchRunner::Request& r, const KeyValueArray& facts) { fill(r, q.withFacts(facts)); };
    };
    pageShownFirst = false;
    setCounting(paging.count);
    // A retry still due belongs to the older search and would only repeat what is submitted next.
    heldRetry.stop();
    runner->submit(request);
    // Rows of another text must not stand unmarked under the one asked for.
    if (query.matchesSameRows(shownQuery)) {
        // The rows on screen fit again, for example when a typed letter was taken back before its
        // result came, so the grey is removed.
        staleMark.stop();
        setStale(false);
    } else if (!stale && !staleMark.isActive()) {
        // Not restarted while it runs: with a letter every 100 ms, a restarted timer would never
        // reach 250 ms and outdated rows would stay unmarked while the user types.
        staleMark.start();
    }
}

// Puts the table into a settled empty state: search cancelled, no records, page 1. The flag is
// lowered without setCounting so that countingChanged goes out after the rows are gone, and
// dbSearchFinished comes last.
void u_DatabaseTable::refuse(const ErrorCodeString& why)
{
    if (runner)
        runner->cancel();
    lastError = why;
    setNotice(why.errorString);
    pageRecords.clear();
    recordCount = 0;
    query.foundCount = -1;
    query.currentPage = 1;
    showRows();
    const bool wasCounting = countPending;
    countPending = false;
    if (wasCounting)
        emit countingChanged(false);
    emit dbSearchFinished();
}

void u_DatabaseTable::showResult(const SearchRunner::Result& result)
{
    // Another program holds the file: the rows shown stay, the table says
    // why it waits, and the search is asked again a moment later.
    const bool held = DatabaseHandle::failedRead(result.error) == DatabaseHandle::FailedRead::Held;
    // Compared with the previous outcome, so the notice changes once when the file becomes held
    // and once when it is free, not at every retry.
    if (held != heldSearch) {
        heldSearch = held;
        showNotice();
    }
    if (held) {
        // dbSearchFinished is not sent here and countPending stays as it is: for listeners the
        // search still goes on.
        heldRetry.start();
        return;
    }
    const bool wasCounting = countPending;
    showSearchResult(result);
    // Told once the pages found and their rows are shown.
    if (wasCounting && !countPending)
        emit countingChanged(false);
}

void u_DatabaseTable::showSearchResult(const SearchRunner::Result& result)
{
    // Handles three kinds of result: a first page whose count is still to come, a count with or
    // without its page, and a page alone. The first kind does not send dbSearchFinished; the
    // others do, on success as on failure.
    if (result.countFollows) {
        // The first page of a search whose count is on its way.
        query = query.withFacts(result.facts);
        lastError = result.error;
        query.currentPage = 1;
        pageShownFirst = true;
        pageRecords = result.rows;
        showRows();
        return;
    }
    if (result.counted) {
        countPending = false; // countingChanged follows the result shown
        qint64 found = -1;
        lastError = result.error;
        if (lastError.errorCode == 0)
            lastError = DatabaseTablePaging::readCount(result.countRows, &found);
        if (lastError.errorCode != 0) {
            // Error 1113 is left out of the log; apart from that it is treated like any other
            // failed count.
            if (lastError.errorCode != 1113)
                qInfo().noquote() << "void u_DatabaseTable::updateNumRecords()" << "--queryError: "
                                  << lastError.toString() << "\n; query: " << result.statement.sql;
            recordCount = 0;
            query.foundCount = -1;
            emit dbSearchFinished();
            return;
        }
        // A negative count is taken as 0 records.
        recordCount = int(std::max<qint64>(found, 0));
        // The facts read with the count are kept past what it resets.
        query = query.counted(result.countRows, found).withFacts(result.facts);
        // Uses the same placed() rule as the page statement built in search(), so the page number
        // shown is the one the rows were read for. Change both together.
        query.currentPage = searched.placed(query, found).currentPage;
        // The rows are on screen already and only the total is new. Leaving showRows out keeps the
        // user's selection and scroll position.
        if (pageShownFirst && !result.paged) {
            // The count of the page shown before it.
            emit dbPageChanged(query.currentPage, getMaxPage());
            emit dbSearchFinished();
            return;
        }
    }
    lastError = result.error;
    if (lastError.errorCode != 0) {
        qInfo().noquote() << "void u_DatabaseTable::updateRecords()" << "--queryError: " << lastError.toString()
                          << "\nquery: " << result.statement.sql;
        pageRecords.clear();
        recordCount = 0;
        emit dbSearchFinished();
        return;
    }
    query = query.withFacts(result.facts);
    pageRecords = result.rows;
    showRows();
    emit dbSearchFinished();
}

// Date columns are rewritten in local time with milliseconds. An empty value or one that does not
// parse gives an empty cell instead of raw text; other columns pass unchanged.
QString u_DatabaseTable::rowText(const KeyValues& record, const QString& column) const
{
    const QString value = record.value(column);
    if (!isDateColumn(column))
        return value;
    if (value.isEmpty())
        return QString();
    QDateTime time;
    fromDbText(value, time);
    if (!time.isValid())
        return QString();
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QColor u_DatabaseTable::staleRowColour()
{
    return QColor(0xa0, 0xa0, 0xa0);
}

void u_DatabaseTable::setStale(bool on)
{
    if (on == stale)
        return;
    stale = on;
    paintRows();
}

void u_DatabaseTable::showRows()
{
    // The grey state is cleared without setStale, because paintRows at the end of this method
    // colours the new rows anyway.
    staleMark.stop();
    stale = false;
    shownQuery = query;
    QVector<QStringList> rows;
    rows.reserve(pageRecords.size() + 1);
    for (const KeyValues& record : qAsConst(pageRecords)) {
        QStringList texts;
        // fillRow does not use these placeholders, but without them the row would be shorter than
        // the column count and setRows would drop it.
        for (int i = 0; i < customWidgetColumns.size(); ++i)
            texts.append(QStringLiteral(" "));
        for (const QString& column : qAsConst(query.queryColumns))
            texts.append(rowText(record, column));
        rows.append(texts);
    }
    // Every column at least as wide as its result column name.
    rows.append(customWidgetColumns + query.queryColumns);
    // The last row, made of the column names, is there only to be measured by resizeSections. On a
    // short page the owner is asked for its widget cells too, with the names as rowData.
    setRows(rows);
    horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    // With 20 records the table holds 21 rows and row 20 goes. If setRows dropped all rows for
    // their size, there is nothing to remove, which the comparison detects.
    if (rowCount() > 0 && rowCount() > pageRecords.size())
        QTableWidget::removeRow(rowCount() - 1);
    // Has to follow the resizing, which would undo the cap, and the removal, so that the measuring
    // row gets no tooltip.
    capColumnWidths();
    paintRows();
    emit dbPageChanged(query.currentPage, getMaxPage());
}

void u_DatabaseTable::paintRows()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            // An empty QVariant removes the colour of an earlier state, so the cell returns to the
            // default text colour.
            if (QTableWidgetItem* cell = item(r, c))
                cell->setData(Qt::ForegroundRole, stale ? QVariant(QBrush(staleRowColour())) : QVariant());
        }
    }
    // Grey goes before pass and fail: outdated rows must not look like valid results.
    if (stale || !passFailColouring)
        return;
    const QTableWidgetItem* first = item(0, 0);
    // setRowStyle always sets a font, so that of the first cell is handed back to it.
    const QFont font = first ? first->font() : QFont();
    for (int r = 0; r < pageRecords.size() && r < rowCount(); ++r) {
        const KeyValues& record = pageRecords.at(r);
        if (!record.contains(QStringLiteral("Pass / Fail")))
            continue;
        // Only the exact text "Passed" is black; "passed", "Failed" and an empty value are all
        // red. Records without this column were skipped above.
        const QColor colour =
            record.value(QStringLiteral("Pass / Fail")) == QLatin1String("Passed") ? Qt::black : Qt::red;
        setRowStyle(r, font, colour, Qt::AlignHCenter | Qt::AlignVCenter, Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
}

void u_DatabaseTable::capColumnWidths()
{
    // One long cell (a 300-character serial) must not push the other
    // columns out of sight: the column stops at the cap, the cell is elided
    // and its tooltip holds the whole text.
    for (int c = 0; c < columnCount(); ++c) {
        if (horizontalHeader()->sectionSize(c) <= maxColumnWidth)
            continue;
        horizontalHeader()->resizeSection(c, maxColumnWidth);
        for (int r = 0; r < rowCount(); ++r) {
            QTableWidgetItem* cell = item(r, c);
            // Only cells whose own content exceeds the cap get a tooltip; short cells in the same
            // column show their whole text.
            if (cell && sizeHintForIndex(indexFromItem(cell)).width() > maxColumnWidth)
                cell->setToolTip(cell->text());
        }
    }
}

// Ignored while paused, so a click then does not change the order.
void u_DatabaseTable::headerClicked(int colIndex)
{
    if (updatesPaused)
        return;
    const int custom = customWidgetColumns.size();
    if (colIndex < custom || colIndex - custom >= query.queryColumns.size())
        return;
    // Widget columns come first in the table but not in queryColumns: with one of them, a click on
    // column 3 sorts by queryColumns.at(2). Clicks on the widget columns themselves were turned
    // away above.
    query.orderColumn = query.queryColumns.at(colIndex - custom);
    query.descending = horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
    query.currentPage = 1;
    updateRecords();
}
