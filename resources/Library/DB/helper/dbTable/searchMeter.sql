-- The latest revision of every meter, one page at a time.
-- ${COLUMNS_LIST}: the result columns; ${SEARCH_STR}: the LIKE pattern (escape "\");
-- ${START_DATE}, ${END_DATE}: range of the last update; ${EXT_CONDITION}: " AND ..." or nothing.
WITH
    LatestMeterRows AS
    (
        SELECT * FROM "Meter"
        GROUP BY "meterSerial"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    LatestMeters AS
    (
        SELECT "recordKey",
               "meterSerial" AS "Meter Serial",
               "meterForm" AS "Meter Form",
               "meterKh" || ' / ' || "meterKt" AS "Kh / Kt",
               "insertedDateTime" AS "lastUpdated"
        FROM LatestMeterRows
    )
SELECT ${COLUMNS_LIST} FROM LatestMeters
WHERE ("Meter Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Meter Form" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Kh / Kt" LIKE '${SEARCH_STR}' ESCAPE '\')
  AND julianday("lastUpdated") >= julianday('${START_DATE}')
  AND julianday("lastUpdated") <= julianday('${END_DATE}')
  ${EXT_CONDITION}
ORDER BY LatestMeters.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
