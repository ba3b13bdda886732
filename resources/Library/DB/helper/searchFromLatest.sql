---------------------------------------------------------------------------------------------------
-- Returns all the latest non-dirty items which satisfies the given condition.
-- The scope for the [CONDITIONS] is only within the specified table.
--
-- Replace [CONDITIONS] with something like this (prepend with tableName when using [COL_ID]):
-- EvseCharger.siteName LIKE '%MAR%' AND customerName != ''
--
-- Or, if there are no conditions:
-- recordKey = recordKey
-- The group's row is the one with the newest stamp; of equal stamps, the one with the smaller
-- recordKey. Rows sharing the ordered value come in recordKey order.
---------------------------------------------------------------------------------------------------
WITH
    FilteredItems AS
    (
        SELECT * FROM ${TABLE_NAME}
        GROUP BY ${COL_ID}
        HAVING MAX(insertedDateTime || '#' || printf('%019d', 9223372036854775807 - recordKey))
        AND dirty = 0
    )

SELECT ${COLUMNS_LIST} FROM FilteredItems WHERE ${CONDITIONS}
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, recordKey ${ASC_DESC} LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
