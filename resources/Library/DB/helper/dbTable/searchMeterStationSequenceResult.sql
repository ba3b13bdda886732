-- The latest revision of every meter-site sequence result, one page at a time
-- (markers as in searchMeterSequenceResult.sql; ${INCLUDE_DELETED_ITEMS} 1 also
-- lists results of deleted meter sites).
WITH
    LatestSiteRows AS
    (
        SELECT t.*, k."latestTime"
        FROM "Site" t
        INNER JOIN (SELECT "recordKey", MAX("insertedDateTime") AS "latestTime"
                    FROM "Site" GROUP BY "siteName") k ON t."recordKey" = k."recordKey"
    ),
    Sites AS
    (
        SELECT "siteName",
               COALESCE("siteAddress", '') || ' ' || COALESCE("siteAddress2", '') || ' '
                   || COALESCE("siteCity", '') || ' ' || COALESCE("siteState", '') || ' '
                   || COALESCE("siteZipCode", '') || ' ' || COALESCE("siteCountry", '') AS "fullAddress",
               "siteLocationCode"
        FROM LatestSiteRows
        WHERE "dirty" = 0
    ),
    LatestStationRows AS
    (
        SELECT "meterStationId", "siteName", "dirty", MAX("insertedDateTime") AS "latestTime"
        FROM "MeterStation"
        GROUP BY "meterStationId"
    ),
    Stations AS
    (
        SELECT "meterStationId", "siteName" FROM LatestStationRows
        WHERE ${INCLUDE_DELETED_ITEMS} = 1 OR "dirty" = 0
    ),
    LatestResultRows AS
    (
        SELECT t.*, k."latestTime"
        FROM "MeterStationSequenceResult" t
        INNER JOIN (SELECT "recordKey", MAX("insertedDateTime") AS "latestTime"
                    FROM "MeterStationSequenceResult" GROUP BY "sequenceResultId") k ON t."recordKey" = k."recordKey"
    ),
    SiteResults AS
    (
        SELECT r."meterStationId" AS "Meter Station ID",
               st."siteName" AS "Site Name",
               s."fullAddress" AS "Site Address",
               s."siteLocationCode" AS "Location Code",
               r."endTime" AS "Date Performed",
               r."insertedBy" AS "Performed By",
               r."service" AS "Service",
               r."deviceModel" || ' - ' || r."deviceSerial" AS "Test Device",
               CASE WHEN COALESCE(r."meterSequenceResultKey", 0) <> 0 THEN 'x' ELSE '' END AS "Meter Test Results",
               CASE WHEN COALESCE(r."ctSequenceResultKeyA", 0) <> 0 OR COALESCE(r."ctSequenceResultKeyB", 0) <> 0
                         OR COALESCE(r."ctSequenceResultKeyC", 0) <> 0
                    THEN 'x' ELSE '' END AS "CT Test Results",
               CASE WHEN COALESCE(r."vtSequenceResultKeyA", 0) <> 0 OR COALESCE(r."vtSequenceResultKeyB", 0) <> 0
                         OR COALESCE(r."vtSequenceResultKeyC", 0) <> 0
                    THEN 'x' ELSE '' END AS "VT Test Results",
               CASE WHEN EXISTS (SELECT 1 FROM "SiteScanTestResult" ss
                                 WHERE ss."meterStationSequenceResultKey" = r."recordKey")
                    THEN 'x' ELSE '' END AS "Site Scan Test Results",
               r."recordKey" AS "meterStationSequenceResultKey"
        FROM LatestResultRows r
        INNER JOIN Stations st ON st."meterStationId" = r."meterStationId"
        INNER JOIN Sites s ON s."siteName" = st."siteName"
        WHERE r."dirty" = 0
    )
SELECT ${COLUMNS_LIST} FROM SiteResults
WHERE ((${CRITERIA_ALL} = 0 AND "Meter Station ID" LIKE ${SEARCH_STR})
       OR (${CRITERIA_ALL} = 1 AND ("Meter Station ID" LIKE ${SEARCH_STR}
                                    OR "Site Name" LIKE ${SEARCH_STR}
                                    OR "Site Address" LIKE ${SEARCH_STR}
                                    OR "Location Code" LIKE ${SEARCH_STR}
                                    OR "Performed By" LIKE ${SEARCH_STR}
                                    OR "Service" LIKE ${SEARCH_STR}
                                    OR "Test Device" LIKE ${SEARCH_STR})))
  AND julianday("Date Performed") BETWEEN julianday(${START_DATE}) AND julianday(${END_DATE})
  ${EXT_CONDITION}
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, "meterStationSequenceResultKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
