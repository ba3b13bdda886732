#include "ui/database/u_DatabaseTable.h"

#include "records/DbText.h"

#include <QDebug>
#include <QHeaderView>
#include <QTableWidgetSelectionRange>

#include <algorithm>

u_DatabaseTable::u_DatabaseTable(QRect geometry, QString dbPath, QWidget* parent)
    : u_CustomTableWidget(geometry, parent)
    , db(dbPath, true)
{
    qRegisterMetaType<KeyValues>("KeyValues");
    query.startDate = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    query.endDate = QDateTime::currentDateTime();
    query.orderColumn = QStringLiteral("insertedDateTime");
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The first click on any column sorts it ascending.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &u_DatabaseTable::headerClicked);
    connect(this, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem*) {
        const KeyValueArray selected = getSelectedRecords();
        emit dbRecordDoubleClicked(selected.isEmpty() ? KeyValues() : selected.first());
    });
}

void u_DatabaseTable::setUpdatesPaused(bool paused)
{
    if (paused == updatesPaused)
        return;
    updatesPaused = paused;
    if (!paused)
        updateNumRecords();
}

void u_DatabaseTable::setSqlTemplate(const QString& sql)
{
    query.sqlTemplate = sql;
    updateNumRecords();
}

void u_DatabaseTable::setQueryColumns(const QStringList& columns)
{
    query.queryColumns = columns;
    updateNumRecords();
}

void u_DatabaseTable::setDisplayColumns(const QStringList& headers)
{
    displayColumns = headers;
    clearTable();
    setColumnHeaders(headers);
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

void u_DatabaseTable::setPage(int page)
{
    // The page shown, asked for again, is a refresh: its rows may have
    // changed, and a page asks for no more rows than were counted.
    if (std::max(page, 1) == query.currentPage && !countRecords())
        return;
    query.currentPage = page <= 0 ? 1 : std::min(page, getMaxPage());
    updateRecords();
}

void u_DatabaseTable::setPassFailColouring(bool on)
{
    passFailColouring = on;
}

int u_DatabaseTable::getMaxPage() const
{
    return std::max(1, (recordCount - 1) / query.recordsPerPage + 1);
}

KeyValueArray u_DatabaseTable::getSelectedRecords() const
{
    KeyValueArray records;
    for (const QTableWidgetSelectionRange& range : selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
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
    return std::any_of(markers.begin(), markers.end(),
                       [&column](const QString& m) { return column.contains(m, Qt::CaseSensitive); });
}

void u_DatabaseTable::updateNumRecords()
{
    if (!countRecords())
        return;
    query.currentPage = 1;
    updateRecords();
}

bool u_DatabaseTable::countRecords()
{
    if (updatesPaused)
        return false;
    query.localSearch = db.hasLocalSearch();
    const SqlStatement statement = query.countStatement();
    KeyValueArray rows;
    lastError = db.querySqlite3(statement, &rows);
    if (lastError.errorCode != 0) {
        qInfo().noquote() << "void u_DatabaseTable::updateNumRecords()" << "--queryError: " << lastError.toString()
                          << "\n; query: " << statement.sql;
        recordCount = 0;
        query.foundCount = -1;
        return false;
    }
    if (rows.size() != 1) {
        lastError = ErrorCodeString(1113, QStringLiteral("Unknown err"));
        recordCount = 0;
        query.foundCount = -1;
        return false;
    }
    bool ok = false;
    const int n = rows.first().value(QStringLiteral("numRecords")).toInt(&ok);
    recordCount = ok ? n : 0;
    query.foundCount = ok ? n : -1;
    return true;
}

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

void u_DatabaseTable::updateRecords()
{
    if (updatesPaused)
        return;
    const SqlStatement statement = query.pageStatement();
    pageRecords.clear();
    lastError = db.querySqlite3(statement, &pageRecords);
    if (lastError.errorCode != 0) {
        qInfo().noquote() << "void u_DatabaseTable::updateRecords()" << "--queryError: " << lastError.toString()
                          << "\nquery: " << statement.sql;
        pageRecords.clear();
        recordCount = 0;
        return;
    }
    QVector<QStringList> rows;
    rows.reserve(pageRecords.size() + 1);
    for (const KeyValues& record : qAsConst(pageRecords)) {
        QStringList texts;
        for (int i = 0; i < customWidgetColumns.size(); ++i)
            texts.append(QStringLiteral(" "));
        for (const QString& column : qAsConst(query.queryColumns))
            texts.append(rowText(record, column));
        rows.append(texts);
    }
    // Every column at least as wide as its result column name.
    rows.append(customWidgetColumns + query.queryColumns);
    setRows(rows);
    horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    if (rowCount() > 0 && rowCount() > pageRecords.size())
        QTableWidget::removeRow(rowCount() - 1);
    if (passFailColouring) {
        const QTableWidgetItem* first = item(0, 0);
        const QFont font = first ? first->font() : QFont();
        for (int r = 0; r < pageRecords.size() && r < rowCount(); ++r) {
            const KeyValues& record = pageRecords.at(r);
            if (!record.contains(QStringLiteral("Pass / Fail")))
                continue;
            const QColor colour =
                record.value(QStringLiteral("Pass / Fail")) == QLatin1String("Passed") ? Qt::black : Qt::red;
            setRowStyle(r, font, colour, Qt::AlignHCenter | Qt::AlignVCenter, Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
    }
    emit dbPageChanged(query.currentPage, getMaxPage());
}

void u_DatabaseTable::headerClicked(int colIndex)
{
    if (updatesPaused)
        return;
    const int custom = customWidgetColumns.size();
    if (colIndex < custom || colIndex - custom >= query.queryColumns.size())
        return;
    query.orderColumn = query.queryColumns.at(colIndex - custom);
    query.descending = horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
    query.currentPage = 1;
    updateRecords();
}
