-- The current meters, one page at a time. Values are bound: ${SEARCH_STR}
-- (a LIKE pattern, escape "\"), ${START_DATE}/${END_DATE} (the window on the
-- last update; "0" for no lower bound), ${LIMIT_NUM}, ${OFFSET_NUM}.
-- ${COLUMNS_LIST} and ${ORDER_BY_COLUMN} are quoted identifiers of the
-- columns of LatestMeters; ${EXT_CONDITION} is " AND ..." or nothing.
WITH
    LatestMeterRows AS MATERIALIZED
    (
        SELECT * FROM "Meter"
        GROUP BY "meterSerial"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    -- A result counts with its latest end when none of its revisions is dirty.
    MeterResultEnds AS
    (
        SELECT "meterSerial", MAX("endTime") AS "endTime"
        FROM "MeterSequenceResult"
        GROUP BY "sequenceResultId"
        HAVING MAX(COALESCE("dirty", 0)) = 0
    ),
    MeterLastTests AS MATERIALIZED
    (
        SELECT "meterSerial", MAX("endTime") AS "lastTest"
        FROM MeterResultEnds
        GROUP BY "meterSerial"
    ),
    LatestMeters AS
    (
        SELECT m."recordKey",
               m."meterSerial" AS "Meter Serial",
               COALESCE(m."meterForm", '') || COALESCE(m."meterBase", '') AS "Meter Form",
               m."meterUtilitySerial" AS "Utility Serial",
               m."meterComSerial" AS "Comm. Serial",
               m."meterModel" AS "Model",
               m."meterManufacturer" AS "Manufacturer",
               CASE WHEN m."hasDemand" = '1' THEN 'Yes' ELSE 'No' END AS "Demand Capable",
               m."meterKh" || '/' || m."meterKt" AS "Kh / Kt",
               m."meterTA" AS "TA",
               m."meterClass" AS "Class",
               m."meterAccuracyClass" AS "Acc. Class",
               t."lastTest" AS "Last Test Date",
               m."insertedDateTime" AS "Last Updated"
        FROM LatestMeterRows m
        LEFT JOIN MeterLastTests t ON t."meterSerial" = m."meterSerial"
    )
SELECT ${COLUMNS_LIST} FROM LatestMeters
WHERE ("Meter Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Utility Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Comm. Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Meter Form" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Model" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Manufacturer" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Demand Capable" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Kh / Kt" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "TA" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Class" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Acc. Class" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Last Test Date" LIKE '${SEARCH_STR}' ESCAPE '\')
  AND COALESCE(julianday("Last Updated"), 0) BETWEEN julianday('${START_DATE}') AND julianday('${END_DATE}')
  ${EXT_CONDITION}
ORDER BY LatestMeters.'${ORDER_BY_COLUMN}' ${ASC_DESC}, LatestMeters."recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
