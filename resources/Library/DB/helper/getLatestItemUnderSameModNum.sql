-- Get the latest record with the same modNum as the record with the given recordKey
WITH
    ItemWithIdAndModNum AS 
    (
        SELECT ${COL_ID}, modificationNum AS modNum FROM ${TABLE_NAME} WHERE recordKey = '${RECORD_KEY}'
    ),
    FilteredItems AS
    (
        SELECT ${TABLE_NAME}.* FROM ${TABLE_NAME}
            INNER JOIN ItemWithIdAndModNum
                ON ${TABLE_NAME}.${COL_ID} = ItemWithIdAndModNum.${COL_ID}
                AND ${TABLE_NAME}.modificationNum = ItemWithIdAndModNum.modNum
            GROUP BY ${TABLE_NAME}.${COL_ID}
                HAVING ${CONDITIONS}
                    AND MAX(${TABLE_NAME}.insertedDateTime || '#' || printf('%019d', 9223372036854775807 - ${TABLE_NAME}.recordKey))
                    AND ${TABLE_NAME}.dirty = 0
    )

SELECT ${COLUMNS_LIST} FROM FilteredItems
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, recordKey ${ASC_DESC} LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
