-- The current meter sites, one page at a time (markers as in searchMeter.sql;
-- the window is on the last update).
WITH
    LatestStationRows AS MATERIALIZED
    (
        SELECT * FROM "MeterStation"
        GROUP BY "meterStationId"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    LatestSiteRows AS MATERIALIZED
    (
        SELECT * FROM "Site"
        GROUP BY "siteName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    LatestMeterRows AS MATERIALIZED
    (
        SELECT "meterSerial", "meterUtilitySerial", "meterComSerial" FROM "Meter"
        GROUP BY "meterSerial"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    StationResultEnds AS
    (
        SELECT "meterStationId", MAX("endTime") AS "endTime"
        FROM "MeterStationSequenceResult"
        GROUP BY "sequenceResultId"
        HAVING MAX(COALESCE("dirty", 0)) = 0
    ),
    StationLastVisits AS MATERIALIZED
    (
        SELECT "meterStationId", MAX("endTime") AS "lastVisit"
        FROM StationResultEnds
        GROUP BY "meterStationId"
    ),
    LatestMeterStations AS
    (
        SELECT s."recordKey",
               s."meterStationId" AS "Station ID",
               m."meterSerial" AS "Meter Serial",
               m."meterUtilitySerial" AS "Utility Serial",
               m."meterComSerial" AS "Comm. Serial",
               site."siteName" AS "Site Name",
               CASE WHEN site."siteName" IS NULL THEN NULL
                    ELSE COALESCE(site."siteAddress", '') || ' ' || COALESCE(site."siteAddress2", '') || ' '
                         || COALESCE(site."siteCity", '') || ' ' || COALESCE(site."siteState", '') || ' '
                         || COALESCE(site."siteZipCode", '') || ' ' || COALESCE(site."siteCountry", '')
               END AS "Site Address",
               site."siteLocationCode" AS "Location Code",
               s."stationService" AS "Service",
               v."lastVisit" AS "Last Visit",
               s."ctSerialA" AS "CT A Serial",
               s."ctSerialB" AS "CT B Serial",
               s."ctSerialC" AS "CT C Serial",
               s."vtSerialA" AS "VT A Serial",
               s."vtSerialB" AS "VT B Serial",
               s."vtSerialC" AS "VT C Serial",
               s."customerName" AS "Customer",
               s."insertedDateTime" AS "Last Updated"
        FROM LatestStationRows s
        LEFT JOIN LatestSiteRows site ON site."siteName" = s."siteName"
        LEFT JOIN LatestMeterRows m ON m."meterSerial" = s."meterSerial"
        LEFT JOIN StationLastVisits v ON v."meterStationId" = s."meterStationId"
    )
SELECT ${COLUMNS_LIST} FROM LatestMeterStations
WHERE ("Station ID" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Meter Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Utility Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Comm. Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Site Name" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Site Address" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Location Code" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Service" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Last Visit" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "CT A Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "CT B Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "CT C Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "VT A Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "VT B Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "VT C Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Customer" LIKE '${SEARCH_STR}' ESCAPE '\')
  AND COALESCE(julianday("Last Updated"), 0) BETWEEN julianday('${START_DATE}') AND julianday('${END_DATE}')
  ${EXT_CONDITION}
ORDER BY LatestMeterStations.'${ORDER_BY_COLUMN}' ${ASC_DESC}, LatestMeterStations."recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
