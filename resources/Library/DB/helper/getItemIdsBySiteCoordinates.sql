-- Get Site Ids which fall inside the given min/max coordinates
WITH
    ItemGreatestModNums AS 
    (
        SELECT ${COL_ID}, modificationNum AS modNum, MAX(modificationNum) FROM ${TABLE_NAME} GROUP BY ${COL_ID}
    ),
    FilteredItems AS
    (
        SELECT ${TABLE_NAME}.* FROM ${TABLE_NAME}
            INNER JOIN ItemGreatestModNums
                ON ${TABLE_NAME}.${COL_ID} = ItemGreatestModNums.${COL_ID}
                AND ${TABLE_NAME}.modificationNum = ItemGreatestModNums.modNum
            GROUP BY ${TABLE_NAME}.${COL_ID}
                HAVING MAX(${TABLE_NAME}.insertedDateTime || '#' || printf('%019d', 9223372036854775807 - ${TABLE_NAME}.recordKey))
                    AND ${TABLE_NAME}.dirty = 0
    ),
    SitesWithinRange AS
    (
        SELECT * FROM Site
        WHERE dirty = '0'
            AND (sitelatitude >= '${MIN_LATITUDE}' AND sitelatitude <= '${MAX_LATITUDE}')
            AND (sitelongitude >= '${MIN_LONGITUDE}' AND sitelongitude <= '${MAX_LONGITUDE}')
    )

SELECT FilteredItems.* FROM FilteredItems
INNER JOIN SitesWithinRange ON FilteredItems.siteKey = SitesWithinRange.recordKey
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, FilteredItems.recordKey ${ASC_DESC} LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
