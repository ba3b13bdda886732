-- The latest revision of every CT sequence result, one page at a time
-- (markers as in searchMeterSequenceResult.sql; ${INCLUDE_DELETED_ITEMS} 1 also
-- lists results of deleted CTs; ${EXT_CONDITION} may limit "Device Model").
-- Rating data come from the CT's ratio row of the result's ratio, when it has one.
WITH
    LatestCtRows AS
    (
        SELECT t.*, k."latestTime"
        FROM "Ct" t
        INNER JOIN (SELECT "recordKey", MAX("insertedDateTime") AS "latestTime"
                    FROM "Ct" GROUP BY "ctSerial") k ON t."recordKey" = k."recordKey"
    ),
    Cts AS
    (
        SELECT "recordKey", "ctSerial", "ctModel", "ctManufacturer" FROM LatestCtRows
        WHERE ${INCLUDE_DELETED_ITEMS} = 1 OR "dirty" = 0
    ),
    LatestResultRows AS
    (
        SELECT t.*, k."latestTime"
        FROM "CtSequenceResult" t
        INNER JOIN (SELECT "recordKey", MAX("insertedDateTime") AS "latestTime"
                    FROM "CtSequenceResult" GROUP BY "sequenceResultId") k ON t."recordKey" = k."recordKey"
    ),
    CtResults AS
    (
        SELECT r."ctSerial" AS "CT Serial",
               r."endTime" AS "Date Performed",
               r."insertedBy" AS "Performed By",
               r."deviceModel" || ' - ' || r."deviceSerial" AS "Test Device",
               CAST(r."ctPriNoml" AS INTEGER) || ':' || CAST(r."ctSecNoml" AS INTEGER) AS "Ratio",
               c."ctModel" AS "Model",
               c."ctManufacturer" AS "Manufacturer",
               q."accClass" AS "Accuracy Class",
               q."burdenClass" AS "Burden Class",
               q."ratingFactor" AS "Rating Factor",
               q."maxTestBurden" AS "Max Test Burden",
               r."deviceModel" AS "Device Model",
               CASE WHEN EXISTS (SELECT 1 FROM "CtTestResult" t
                                 WHERE t."ctSequenceResultKey" = r."recordKey" AND t."testType" IN ('CtRatioAndBurden', 'Ombrel3RatioAndBurden'))
                    THEN 'x' ELSE '' END AS "Ratio Test",
               CASE WHEN EXISTS (SELECT 1 FROM "CtTestResult" t
                                 WHERE t."ctSequenceResultKey" = r."recordKey" AND t."testType" IN ('CtDemagnetization', 'Ombrel3Demagnetization'))
                    THEN 'x' ELSE '' END AS "Demag Test",
               (SELECT COUNT(1) FROM "CtTestResult" t WHERE t."ctSequenceResultKey" = r."recordKey") AS "No. of Tests",
               r."recordKey" AS "ctSequenceResultKey"
        FROM LatestResultRows r
        INNER JOIN Cts c ON c."ctSerial" = r."ctSerial"
        LEFT JOIN "CtRatio" q ON q."ctKey" = c."recordKey"
             AND q."ctRatioIndex" = (SELECT MIN(q2."ctRatioIndex") FROM "CtRatio" q2
                                     WHERE q2."ctKey" = c."recordKey" AND q2."priNoml" = r."ctPriNoml"
                                       AND q2."secNoml" = r."ctSecNoml")
        WHERE r."dirty" = 0
    )
SELECT ${COLUMNS_LIST} FROM CtResults
WHERE ((${CRITERIA_ALL} = 0 AND "CT Serial" LIKE ${SEARCH_STR})
       OR (${CRITERIA_ALL} = 1 AND ("CT Serial" LIKE ${SEARCH_STR}
                                    OR "Performed By" LIKE ${SEARCH_STR}
                                    OR "Test Device" LIKE ${SEARCH_STR}
                                    OR "Ratio" LIKE ${SEARCH_STR}
                                    OR "Manufacturer" LIKE ${SEARCH_STR}
                                    OR "Model" LIKE ${SEARCH_STR}
                                    OR "Accuracy Class" LIKE ${SEARCH_STR}
                                    OR "Burden Class" LIKE ${SEARCH_STR})))
  AND julianday("Date Performed") BETWEEN julianday(${START_DATE}) AND julianday(${END_DATE})
  ${EXT_CONDITION}
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, "ctSequenceResultKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
