-- The current CTs, one page at a time (markers as in searchMeter.sql). "Ratio"
-- and the classes come from the default ratio; the window is on the last
-- test, a CT never tested counting as tested at the start of the window
-- (Julian day 0 with the start "0").
WITH
    LatestCtRows AS MATERIALIZED
    (
        SELECT * FROM "Ct"
        GROUP BY "ctSerial"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    CtResultEnds AS
    (
        SELECT "ctSerial", MAX("endTime") AS "endTime"
        FROM "CtSequenceResult"
        GROUP BY "sequenceResultId"
        HAVING MAX(COALESCE("dirty", 0)) = 0
    ),
    CtLastTests AS MATERIALIZED
    (
        SELECT "ctSerial", MAX("endTime") AS "lastTest"
        FROM CtResultEnds
        GROUP BY "ctSerial"
    ),
    LatestCts AS
    (
        SELECT c."recordKey",
               c."ctSerial" AS "CT Serial",
               COALESCE(CAST(r."priNoml" AS INTEGER) || ':' || CAST(r."secNoml" AS INTEGER), '') AS "Ratio",
               r."accClass" AS "Acc. Class",
               r."burdenClass" AS "Burden Class",
               r."ratingFactor" AS "Rating Factor",
               c."ctModel" AS "Model",
               c."ctManufacturer" AS "Manufacturer",
               t."lastTest" AS "Last Test Date",
               c."insertedDateTime" AS "Last Updated"
        FROM LatestCtRows c
        LEFT JOIN "CtRatio" r ON r."ctKey" = c."recordKey" AND r."ctRatioIndex" = c."ctDefaultRatioIndex"
        LEFT JOIN CtLastTests t ON t."ctSerial" = c."ctSerial"
    )
SELECT ${COLUMNS_LIST} FROM LatestCts
WHERE ("CT Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Ratio" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Acc. Class" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Burden Class" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Rating Factor" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Model" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Manufacturer" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Last Test Date" LIKE '${SEARCH_STR}' ESCAPE '\')
  AND COALESCE(julianday("Last Test Date"), julianday('${START_DATE}'))
      BETWEEN julianday('${START_DATE}') AND julianday('${END_DATE}')
  ${EXT_CONDITION}
ORDER BY LatestCts.'${ORDER_BY_COLUMN}' ${ASC_DESC}, LatestCts."recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
