---------------------------------------------------------------------------------------------------
-- Returns each value of a column that the latest non-dirty row of some item holds (the row
-- searchFromLatest.sql takes for the item), once, in ascending order, where it meets the
-- conditions.
--
-- The values are walked in the column's index, one step from each to the next, and a value
-- stands at the first of its rows that is the latest of its item: the cost follows the values
-- and their rows, never the whole table.
--
-- The items are those searchFromLatest.sql keeps: an item whose latest date, read as a number, is
-- zero (empty, or no date at all) has no latest row.
--
-- ${CONDITIONS} names only the column (it is tested on the value), like:
-- meterManufacturer LIKE '%MAR%'
---------------------------------------------------------------------------------------------------
WITH RECURSIVE
    Walk(${COLUMN}) AS
    (
        SELECT (SELECT MIN(${COLUMN}) FROM ${TABLE_NAME} INDEXED BY ${COLUMN_INDEX})
        UNION ALL
        SELECT (SELECT MIN(${COLUMN}) FROM ${TABLE_NAME} INDEXED BY ${COLUMN_INDEX} WHERE ${COLUMN} > Walk.${COLUMN})
        FROM Walk WHERE Walk.${COLUMN} IS NOT NULL
    )

SELECT ${COLUMN} FROM Walk
WHERE ${COLUMN} IS NOT NULL AND ${CONDITIONS}
AND EXISTS
(
    SELECT 1 FROM ${TABLE_NAME} AS Held INDEXED BY ${COLUMN_INDEX}
    WHERE Held.${COLUMN} = Walk.${COLUMN} AND Held.dirty = 0 AND CAST(Held.insertedDateTime AS REAL) <> 0
    AND NOT EXISTS
    (
        SELECT 1 FROM ${TABLE_NAME} AS Later
        WHERE Later.${COL_ID} IS Held.${COL_ID}
        AND Later.insertedDateTime || '#' || printf('%019d', 9223372036854775807 - Later.recordKey)
            > Held.insertedDateTime || '#' || printf('%019d', 9223372036854775807 - Held.recordKey)
    )
)
ORDER BY ${COLUMN} ASC;
