-- The latest revision of every VT sequence result, one page at a time
-- (markers as in searchMeterSequenceResult.sql; ${INCLUDE_DELETED_ITEMS} 1 also
-- lists deleted VT results). Model, maker and classes come from the latest
-- revision of the VT and its ratio row of the result's ratio, when there are
-- any; VT ratios hold no rating factor or test burden, so those stay empty.
WITH
    LatestVtRows AS
    (
        SELECT t.*, k."latestTime"
        FROM "Vt" t
        INNER JOIN (SELECT "recordKey", MAX("insertedDateTime") AS "latestTime"
                    FROM "Vt" GROUP BY "vtSerial") k ON t."recordKey" = k."recordKey"
    ),
    LatestResultRows AS
    (
        SELECT t.*, k."latestTime"
        FROM "VtSequenceResult" t
        INNER JOIN (SELECT "recordKey", MAX("insertedDateTime") AS "latestTime"
                    FROM "VtSequenceResult" GROUP BY "sequenceResultId") k ON t."recordKey" = k."recordKey"
    ),
    VtResults AS
    (
        SELECT r."vtSerial" AS "VT Serial",
               r."endTime" AS "Date Performed",
               r."insertedBy" AS "Performed By",
               r."deviceModel" || ' - ' || r."deviceSerial" AS "Test Device",
               CAST(r."vtPriNoml" AS INTEGER) || ':' || CAST(r."vtSecNoml" AS INTEGER) AS "Ratio",
               COALESCE(v."vtModel", '') AS "Model",
               COALESCE(v."vtManufacturer", '') AS "Manufacturer",
               COALESCE(q."accClass", '') AS "Accuracy Class",
               COALESCE(q."burdenClass", '') AS "Burden Class",
               '' AS "Rating Factor",
               '' AS "Max Test Burden",
               r."deviceModel" AS "Device Model",
               r."recordKey" AS "vtSequenceResultKey"
        FROM LatestResultRows r
        LEFT JOIN LatestVtRows v ON v."vtSerial" = r."vtSerial"
        LEFT JOIN "VtRatio" q ON q."vtKey" = v."recordKey"
             AND q."vtRatioIndex" = (SELECT MIN(q2."vtRatioIndex") FROM "VtRatio" q2
                                     WHERE q2."vtKey" = v."recordKey" AND q2."priNoml" = r."vtPriNoml"
                                       AND q2."secNoml" = r."vtSecNoml")
        WHERE ${INCLUDE_DELETED_ITEMS} = 1 OR r."dirty" = 0
    )
SELECT ${COLUMNS_LIST} FROM VtResults
WHERE ((${CRITERIA_ALL} = 0 AND "VT Serial" LIKE ${SEARCH_STR})
       OR (${CRITERIA_ALL} = 1 AND ("VT Serial" LIKE ${SEARCH_STR}
                                    OR "Performed By" LIKE ${SEARCH_STR}
                                    OR "Test Device" LIKE ${SEARCH_STR}
                                    OR "Ratio" LIKE ${SEARCH_STR})))
  AND julianday("Date Performed") BETWEEN julianday(${START_DATE}) AND julianday(${END_DATE})
  ${EXT_CONDITION}
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, "vtSequenceResultKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
