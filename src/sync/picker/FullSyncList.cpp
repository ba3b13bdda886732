#include "sync/picker/FullSyncList.h"

#include "database/DatabaseHandle.h"

#include <QDebug>

#include <limits>

FullSyncList::FullSyncList(DatabaseHandle& db, int pageSize)
    : db_(db)
    , pageSize_(qMax(1, pageSize))
    , model_(new FullSyncPageModel(&selection_))
{
}

FullSyncList::~FullSyncList() = default;

void FullSyncList::setColumns(const QStringList& columns, const QStringList& labels)
{
    columns_ = columns;
    labels_ = labels;
}

bool FullSyncList::recount()
{
    if (!source_)
        return false;
    KeyValueArray rows;
    const ErrorCodeString r = db_.querySqlite3(source_().build(FullSyncQuery::Kind::Count), &rows);
    if (r.errorCode != 0) {
        qWarning() << Q_FUNC_INFO << r.toString();
        return false;
    }
    if (rows.isEmpty() || !rows.first().contains(QStringLiteral("numRecords"))) {
        qWarning() << Q_FUNC_INFO << "Unexpected result shape" << "rows=" << rows.size()
                   << (rows.isEmpty() ? QStringList() : rows.first().keys());
        return false;
    }
    count_ = rows.first().value(QStringLiteral("numRecords")).toLongLong();
    page_ = 1;
    return loadPage();
}

bool FullSyncList::setPage(int v)
{
    page_ = v <= 0 ? 1 : qMin(v, pages());
    return loadPage();
}

bool FullSyncList::loadPage()
{
    if (!source_)
        return false;
    const int page = qMax(1, page_);
    KeyValueArray rows;
    const ErrorCodeString r = db_.querySqlite3(
        source_().build(FullSyncQuery::Kind::Page, pageSize_, qint64(page - 1) * pageSize_), &rows);
    if (r.errorCode != 0) {
        qWarning() << Q_FUNC_INFO << r.toString();
        return false;
    }
    lastFetched_ = rows.size();
    QVector<FullSyncPageModel::Row> out;
    out.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const KeyValues& row = rows.at(i);
        if (!row.contains(QStringLiteral("recordKey"))) {
            qWarning() << Q_FUNC_INFO << "row missing recordKey" << "rowIndex=" << i << "keys=" << row.keys();
            continue;
        }
        out.append({row.value(QStringLiteral("recordKey")).toLongLong(), rowText(row, columns_, labels_)});
    }
    model_->setRows(out);
    return true;
}

void FullSyncList::toggleVisible()
{
    bool allChecked = true;
    for (int i = 0; i < model_->rowCount(); ++i)
        allChecked = allChecked && model_->isChecked(i);
    model_->setAllChecked(!allChecked);
}

ErrorCodeString FullSyncList::selectAll(qint64 total, bool skipZero, const FullSyncQuery& matches)
{
    if (!selection_.selectAllSelects(total)) {
        selection_.clear();
        model_->selectionReset();
        return ErrorCodeString();
    }
    selection_.clear();
    for (const FullSyncPageModel::Row& row : model_->rows())
        selection_.add(row.key);
    model_->selectionReset();
    KeyValueArray rows;
    const ErrorCodeString r = db_.querySqlite3(matches.build(FullSyncQuery::Kind::Keys), &rows);
    if (r.errorCode != 0) {
        qWarning() << Q_FUNC_INFO << r.toString();
        return r;
    }
    for (const KeyValues& row : qAsConst(rows)) {
        const qint64 key = row.value(QStringLiteral("recordKey")).toLongLong();
        if (key != 0 || !skipZero)
            selection_.add(key);
    }
    return ErrorCodeString();
}

QVector<qint64> FullSyncList::readKeys(const FullSyncQuery& query, bool* ok)
{
    KeyValueArray rows;
    const ErrorCodeString r = db_.querySqlite3(query.build(FullSyncQuery::Kind::Keys), &rows);
    if (ok)
        *ok = r.errorCode == 0;
    QVector<qint64> keys;
    if (r.errorCode != 0) {
        qWarning() << Q_FUNC_INFO << r.toString();
        return keys;
    }
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

int FullSyncList::pageCount(qint64 count, int pageSize)
{
    const qint64 q = (count - 1) / qMax(1, pageSize);
    const qint64 pages = q + 1;
    return pages <= 0 ? 1 : int(qMin<qint64>(pages, std::numeric_limits<int>::max()));
}

QString FullSyncList::rowText(const KeyValues& row, const QStringList& columns, const QStringList& labels)
{
    QStringList lines;
    lines.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const QString label = i < labels.size() ? labels.at(i) : columns.at(i);
        lines.append(QStringLiteral("     %1: %2").arg(label, row.value(columns.at(i))));
    }
    return lines.join(QStringLiteral("\n        "));
}
