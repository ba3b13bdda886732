#pragma once

#include "core/ErrorCodeString.h"
#include "records/KeyValues.h"
#include "ui/database/DatabaseTableQuery.h"

// What one search of a paged table asks for: whether it counts the rows
// again, and which page it then shows. Used on the search thread to build
// the page's statement and on the table's thread to show the result, so
// both place the page alike.
class DatabaseTablePaging
{
public:
    bool count = false;
    // After a count: page 1 (a new search), else `page` within the pages found.
    bool firstPage = false;
    int page = 1;

    // The count of a count statement's rows ("numRecords"): code 1113 when
    // they are not one row; -1 when its value is not a number.
    static ErrorCodeString readCount(const KeyValueArray& rows, qint64* count);
    // Pages of `perPage` rows that `count` rows fill, at least one.
    static int maxPage(qint64 count, int perPage);
    // `query` with the count found and the page placed within it.
    DatabaseTableQuery placed(DatabaseTableQuery query, qint64 found) const;
    // The page can come before its count: it is page 1 whatever the count
    // finds, and its statement does not depend on it. `making`: the search
    // tables are being made, so the template answers; its first page then
    // comes first (it does not depend on the count, and the count of a
    // large file takes long beside the making).
    bool pageBeforeCount(const DatabaseTableQuery& query, bool making = false) const;
};
