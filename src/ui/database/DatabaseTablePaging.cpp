/*
 * Turns a count result into a page number within the pages found, and decides whether that page
 * may be read before the count.
 */
#include "ui/database/DatabaseTablePaging.h"

#include <algorithm>

ErrorCodeString DatabaseTablePaging::readCount(const KeyValueArray& rows, qint64* count)
{
    *count = -1;
    if (rows.size() != 1)
        return ErrorCodeString(1113, QStringLiteral("Unknown err"));
    bool ok = false;
    const int n = rows.first().value(QStringLiteral("numRecords")).toInt(&ok);
    if (ok)
        *count = n;
    return ErrorCodeString();
}

int DatabaseTablePaging::maxPage(qint64 count, int perPage)
{
    // With 50 per page, 100 rows give 99 / 50 + 1 = 2 pages and 101 give 3; for 0 rows, -1 / 50
    // truncates to 0, giving 1.
    const qint64 pages = (std::max<qint64>(count, 0) - 1) / std::max(perPage, 1) + 1;
    return int(std::max<qint64>(1, pages));
}

DatabaseTableQuery DatabaseTablePaging::placed(DatabaseTableQuery query, qint64 found) const
{
    query.foundCount = found;
    // Asking for page 9 when 3 exist gives page 3.
    if (firstPage || page <= 0)
        query.currentPage = 1;
    else
        query.currentPage = std::min(page, maxPage(found, query.recordsPerPage));
    return query;
}

bool DatabaseTablePaging::pageBeforeCount(const DatabaseTableQuery& query, bool making) const
{
    return count && (firstPage || page <= 1) && ((making && !query.localSearch) || !query.pageNeedsCount());
}
