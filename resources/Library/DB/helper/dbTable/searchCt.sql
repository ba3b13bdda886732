-- The latest revision of every CT, one page at a time (markers as in searchMeter.sql).
-- "Ratio" is the default ratio as whole numbers "primary:secondary"; "Last Test Date"
-- the end of the CT's latest sequence result, NULL when it has none. The date
-- range applies to the last test, or to the last update of a CT never tested.
WITH
    LatestCtRows AS
    (
        SELECT * FROM "Ct"
        GROUP BY "ctSerial"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    LatestCts AS
    (
        SELECT c."recordKey",
               c."ctSerial" AS "CT Serial",
               COALESCE((SELECT CAST(r."priNoml" AS INTEGER) || ':' || CAST(r."secNoml" AS INTEGER)
                         FROM "CtRatio" r
                         WHERE r."ctKey" = c."recordKey" AND r."ctRatioIndex" = c."ctDefaultRatioIndex"
                         LIMIT 1), '') AS "Ratio",
               (SELECT MAX(res."endTime") FROM "CtSequenceResult" res
                WHERE res."ctSerial" = c."ctSerial" AND COALESCE(res."dirty", 0) = 0) AS "Last Test Date",
               c."insertedDateTime" AS "lastUpdated"
        FROM LatestCtRows c
    )
SELECT ${COLUMNS_LIST} FROM LatestCts
WHERE ("CT Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Ratio" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR COALESCE("Last Test Date", '') LIKE '${SEARCH_STR}' ESCAPE '\')
  AND julianday(COALESCE(NULLIF("Last Test Date", ''), "lastUpdated")) >= julianday('${START_DATE}')
  AND julianday(COALESCE(NULLIF("Last Test Date", ''), "lastUpdated")) <= julianday('${END_DATE}')
  ${EXT_CONDITION}
ORDER BY LatestCts.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
