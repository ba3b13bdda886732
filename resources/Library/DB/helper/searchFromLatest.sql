---------------------------------------------------------------------------------------------------
-- Returns all the latest non-dirty items which satisfies the given condition.
-- The scope for the [CONDITIONS] is only within the specified table.
--
-- Replace [CONDITIONS] with something like this (prepend with tableName when using [COL_ID]):
-- EvseCharger.siteName LIKE '%MAR%' AND customerName != ''
--
-- Or, if there are no conditions:
-- recordKey = recordKey
---------------------------------------------------------------------------------------------------
WITH
    FilteredItems AS
    (
        SELECT * FROM ${TABLE_NAME}
        GROUP BY ${COL_ID}
        HAVING MAX(insertedDateTime)
        AND dirty = 0
    )

SELECT ${COLUMNS_LIST} FROM FilteredItems WHERE ${CONDITIONS}
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC} LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
