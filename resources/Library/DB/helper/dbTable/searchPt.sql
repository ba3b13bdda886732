-- The current VTs, one page at a time (markers as in searchMeter.sql; no date
-- window). "Last Test Date" is the newest
-- current result revision of the VT.
WITH
    LatestVtRows AS MATERIALIZED
    (
        SELECT * FROM "Vt"
        GROUP BY "vtSerial"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    CurrentVtResults AS
    (
        SELECT "vtSerial", "insertedDateTime"
        FROM "VtSequenceResult"
        GROUP BY "sequenceResultId"
        HAVING MAX("insertedDateTime") AND COALESCE("dirty", 0) = 0
    ),
    VtLastTests AS MATERIALIZED
    (
        SELECT "vtSerial", MAX("insertedDateTime") AS "lastTest"
        FROM CurrentVtResults
        GROUP BY "vtSerial"
    ),
    LatestVts AS
    (
        SELECT v."recordKey",
               v."vtSerial" AS "VT Serial",
               COALESCE(CAST(r."priNoml" AS INTEGER) || ':' || CAST(r."secNoml" AS INTEGER), '') AS "Ratio",
               r."accClass" AS "Acc. Class",
               r."burdenClass" AS "Burden Class",
               v."vtModel" AS "Model",
               v."vtManufacturer" AS "Manufacturer",
               t."lastTest" AS "Last Test Date",
               v."insertedDateTime" AS "Last Updated"
        FROM LatestVtRows v
        LEFT JOIN "VtRatio" r ON r."vtKey" = v."recordKey" AND r."vtRatioIndex" = v."vtDefaultRatioIndex"
        LEFT JOIN VtLastTests t ON t."vtSerial" = v."vtSerial"
    )
SELECT ${COLUMNS_LIST} FROM LatestVts
WHERE ("VT Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Ratio" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Acc. Class" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Burden Class" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Model" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Manufacturer" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Last Test Date" LIKE '${SEARCH_STR}' ESCAPE '\')
  ${EXT_CONDITION}
ORDER BY LatestVts.'${ORDER_BY_COLUMN}' ${ASC_DESC}, LatestVts."recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
