-- The latest revision of every meter sequence result, one page at a time.
-- ${COLUMNS_LIST}: the result columns; ${SEARCH_STR}: the LIKE pattern;
-- ${CRITERIA_ALL}: 1 searches every searchable column, 0 the meter serial only;
-- ${INCLUDE_DELETED_ITEMS}: 1 also lists results of deleted meters;
-- ${START_DATE}, ${END_DATE}: range of "Date Performed", both ends included
-- (a result without an end time counts as day 0).
WITH
    LatestMeterRows AS
    (
        SELECT "meterSerial", "dirty", MAX("insertedDateTime") AS "latestTime"
        FROM "Meter"
        GROUP BY "meterSerial"
    ),
    Meters AS
    (
        SELECT "meterSerial" FROM LatestMeterRows
        WHERE ${INCLUDE_DELETED_ITEMS} = 1 OR "dirty" = 0
    ),
    LatestResultRows AS
    (
        SELECT t.*, k."latestTime"
        FROM "MeterSequenceResult" t
        INNER JOIN (SELECT "recordKey", MAX("insertedDateTime") AS "latestTime"
                    FROM "MeterSequenceResult" GROUP BY "sequenceResultId") k ON t."recordKey" = k."recordKey"
    ),
    MeterResults AS
    (
        SELECT r."meterSerial" AS "Meter Serial",
               r."endTime" AS "Date Performed",
               r."insertedBy" AS "Performed By",
               r."service" AS "Service",
               r."deviceModel" || ' - ' || r."deviceSerial" AS "Test Device",
               ROUND(r."tolerance", 3) || ' %' AS "Tolerance",
               ROUND(r."averageError", 3) || ' %' AS "Average Error",
               CASE WHEN CAST(r."passed" AS INTEGER) = 1 THEN 'Passed' ELSE 'Failed' END AS "Pass / Fail",
               r."recordKey" AS "meterSequenceResultKey"
        FROM LatestResultRows r
        INNER JOIN Meters m ON m."meterSerial" = r."meterSerial"
        WHERE r."dirty" = 0
    )
SELECT ${COLUMNS_LIST} FROM MeterResults
WHERE ((${CRITERIA_ALL} = 0 AND "Meter Serial" LIKE ${SEARCH_STR})
       OR (${CRITERIA_ALL} = 1 AND ("Meter Serial" LIKE ${SEARCH_STR}
                                    OR "Performed By" LIKE ${SEARCH_STR}
                                    OR "Service" LIKE ${SEARCH_STR}
                                    OR "Test Device" LIKE ${SEARCH_STR}
                                    OR "Tolerance" LIKE ${SEARCH_STR}
                                    OR "Average Error" LIKE ${SEARCH_STR}
                                    OR "Pass / Fail" LIKE ${SEARCH_STR})))
  AND COALESCE(julianday("Date Performed"), 0) BETWEEN julianday(${START_DATE}) AND julianday(${END_DATE})
  ${EXT_CONDITION}
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, "meterSequenceResultKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
