-- The latest revision of every sequence of one device type, one page at a time.
-- ${DEVICE_TYPE}: the stored device type; other markers as in searchMeter.sql.
WITH
    LatestSequenceRows AS
    (
        SELECT * FROM "Sequence"
        WHERE "deviceType" = '${DEVICE_TYPE}'
        GROUP BY "sequenceName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    LatestSequences AS
    (
        SELECT q."recordKey",
               q."sequenceName" AS "Sequence Name",
               (SELECT COUNT(1) FROM "TestSetup" t WHERE t."sequenceKey" = q."recordKey") AS "# Of Tests",
               q."service" AS "Service",
               q."service" AS "AC / DC",
               q."tolerance" AS "Tolerance"
        FROM LatestSequenceRows q
    )
SELECT ${COLUMNS_LIST} FROM LatestSequences
WHERE ("Sequence Name" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Service" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR CAST("Tolerance" AS TEXT) LIKE '${SEARCH_STR}' ESCAPE '\')
ORDER BY LatestSequences.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
