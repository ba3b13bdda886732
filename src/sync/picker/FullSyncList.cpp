/*
 * Reads a paged list from the database and keeps its rows, count and check marks in step with what
 * was asked last. A request takes a QueryMaker from the source, bumps a counter and hands
 * FullSyncReads two functions: a job that fills a shared Answer, and a follow-up that changes the
 * list's members. The follow-up compares the counter it captured with the present one and gives up
 * when they differ. Columns and the query source must be set before the first recount.
 */
#include "sync/picker/FullSyncList.h"

#include "database/DatabaseHandle.h"

#include <QDebug>

#include <limits>
#include <memory>

// What one read of the list brings back; written by the job, read by its
// `done` once the job ran.
struct FullSyncList::Answer
{
    // True once the count statement ran and gave a usable row; `count` stays 0 and means nothing
    // until then.
    bool counted = false;
    qint64 count = 0;
    bool paged = false;
    KeyValueArray rows;
    bool keyed = false;
    QVector<qint64> keys;
};

namespace {
bool ranOk(const ErrorCodeString& r, const char* where)
{
    if (r.errorCode == 0)
        return true;
    qWarning().noquote() << where << r.toString();
    return false;
}
} // namespace

// The model points at `selection_`, which is declared before `model_` and so outlives it. A page
// size below 1 is raised to 1 to keep the division in pageCount valid.
FullSyncList::FullSyncList(FullSyncReads& reads, int pageSize)
    : reads_(reads)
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

void FullSyncList::readPage(DatabaseHandle& db, const QueryMaker& maker, int page, int pageSize, Answer& answer)
{
    const FullSyncQuery query = maker(db);
    KeyValueArray rows;
    // Page 3 with 50 rows a page starts at offset (3 - 1) * 50 = 100; widening to qint64 first
    // keeps a high page number from overflowing int.
    const ErrorCodeString r = db.querySqlite3(
        query.build(FullSyncQuery::Kind::Page, pageSize, qint64(qMax(1, page) - 1) * pageSize), &rows);
    if (!ranOk(r, "void FullSyncList::loadPage()"))
        return;
    answer.paged = true;
    answer.rows = rows;
}

void FullSyncList::recount()
{
    // The source is unset for an unsupported family, so the list then stays empty without an
    // error.
    if (!source_)
        return;
    const int counted = ++countAsked_;
    // Bumping the page counter as well drops a page answer of the old filter that is still on its
    // way.
    const int paged = ++pageAsked_;
    const int pageBefore = page_;
    page_ = 1;
    const QueryMaker maker = source_();
    const int pageSize = pageSize_;
    const auto answer = std::make_shared<Answer>();
    reads_.run(
        [answer, maker, pageSize](DatabaseHandle& db) {
            KeyValueArray rows;
            const ErrorCodeString r = db.querySqlite3(maker(db).build(FullSyncQuery::Kind::Count), &rows);
            if (!ranOk(r, "void FullSyncList::recount()"))
                return;
            // A result without `numRecords` counts as a failure: `counted` stays false and the old
            // count is kept.
            if (rows.isEmpty() || !rows.first().contains(QStringLiteral("numRecords"))) {
                qWarning() << "void FullSyncList::recount()"
                           << "Unexpected result shape" << "rows=" << rows.size()
                           << (rows.isEmpty() ? QStringList() : rows.first().keys());
                return;
            }
            answer->counted = true;
            answer->count = rows.first().value(QStringLiteral("numRecords")).toLongLong();
            readPage(db, maker, 1, pageSize, *answer);
        },
        [this, answer, counted, paged, pageBefore] {
            if (counted != countAsked_)
                return;
            lastOk_ = answer->counted && answer->paged;
            // The old page number comes back only if no page was asked since; otherwise `page_`
            // belongs to that later request.
            if (!answer->counted && paged == pageAsked_)
                page_ = pageBefore;
            if (answer->counted) {
                count_ = answer->count;
                // If page 5 was asked meanwhile and the new count is 60 at 50 a page, pages() is 2
                // and page 2 is asked instead. `count_` must be set before this test, since
                // pages() reads it.
                if (page_ > pages()) {
                    // A page asked meanwhile lies past the new count.
                    setPage(pages());
                } else if (paged == pageAsked_) {
                    showRows(*answer);
                }
            }
            tellAnswered();
        });
}

void FullSyncList::setPage(int v)
{
    // The upper bound comes from the last count received, which may be older than the filter now
    // in force.
    page_ = v <= 0 ? 1 : qMin(v, pages());
    loadPage();
}

void FullSyncList::loadPage()
{
    if (!source_)
        return;
    const int paged = ++pageAsked_;
    const QueryMaker maker = source_();
    const int page = qMax(1, page_);
    const int pageSize = pageSize_;
    const auto answer = std::make_shared<Answer>();
    reads_.run(
        [answer, maker, page, pageSize](DatabaseHandle& db) { readPage(db, maker, page, pageSize, *answer); },
        [this, answer, paged] {
            if (paged != pageAsked_)
                return;
            lastOk_ = answer->paged;
            showRows(*answer);
            tellAnswered();
        });
}

void FullSyncList::showRows(const Answer& answer)
{
    if (!answer.paged)
        return;
    // Counts the rows as returned, including those skipped below for want of a key.
    lastFetched_ = answer.rows.size();
    QVector<FullSyncPageModel::Row> out;
    out.reserve(answer.rows.size());
    for (int i = 0; i < answer.rows.size(); ++i) {
        const KeyValues& row = answer.rows.at(i);
        if (!row.contains(QStringLiteral("recordKey"))) {
            qWarning() << Q_FUNC_INFO << "row missing recordKey" << "rowIndex=" << i << "keys=" << row.keys();
            continue;
        }
        out.append({row.value(QStringLiteral("recordKey")).toLongLong(), rowText(row, columns_, labels_)});
    }
    model_->setRows(out);
}

void FullSyncList::tellAnswered()
{
    if (answered_)
        answered_();
}

void FullSyncList::toggleVisible()
{
    // An empty page leaves this true, so it takes the uncheck branch.
    bool allChecked = true;
    for (int i = 0; i < model_->rowCount(); ++i)
        allChecked = allChecked && model_->isChecked(i);
    model_->setAllChecked(!allChecked);
}

void FullSyncList::selectAll(qint64 total, bool skipZero, const QueryMaker& matches)
{
    // Bumped before the choice below, so that an earlier select-all cannot refill a selection just
    // cleared.
    const int asked = ++selectAsked_;
    if (!selection_.selectAllSelects(total)) {
        selection_.clear();
        model_->selectionReset();
        return;
    }
    // The page's rows are checked at once, ahead of the answer; if the read fails they stay
    // selected.
    selection_.clear();
    for (const FullSyncPageModel::Row& row : model_->rows())
        selection_.add(row.key);
    model_->selectionReset();
    const auto answer = std::make_shared<Answer>();
    reads_.run(
        [answer, matches](DatabaseHandle& db) { answer->keys = readKeys(db, matches(db), &answer->keyed); },
        [this, answer, asked, skipZero] {
            if (asked != selectAsked_)
                return;
            lastOk_ = answer->keyed;
            if (!answer->keyed)
                return;
            for (qint64 key : qAsConst(answer->keys)) {
                // With `skipZero`, the keys 4, 0, 9 add just 4 and 9.
                if (key != 0 || !skipZero)
                    selection_.add(key);
            }
            model_->selectionReset();
            tellAnswered();
        });
}

// An error and a result without matches both give an empty list; `ok` tells them apart.
QVector<qint64> FullSyncList::readKeys(DatabaseHandle& db, const FullSyncQuery& query, bool* ok)
{
    KeyValueArray rows;
    const ErrorCodeString r = db.querySqlite3(query.build(FullSyncQuery::Kind::Keys), &rows);
    if (ok)
        *ok = r.errorCode == 0;
    QVector<qint64> keys;
    if (!ranOk(r, "QVector<qint64> FullSyncList::readKeys(DatabaseHandle&, const FullSyncQuery&, bool*)"))
        return keys;
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

int FullSyncList::pageCount(qint64 count, int pageSize)
{
    // 101 matches at 50 a page give 100 / 50 + 1 = 3, and 100 give 99 / 50 + 1 = 2. No matches
    // still make one page.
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
        // Both texts go in through one arg call, so a "%2" inside a label taken from the
        // preferences is not replaced by the value.
        lines.append(QStringLiteral("     %1: %2").arg(label, row.value(columns.at(i))));
    }
    return lines.join(QStringLiteral("\n        "));
}
