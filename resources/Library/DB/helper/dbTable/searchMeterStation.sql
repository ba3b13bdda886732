-- The latest revision of every meter site, one page at a time (markers as in searchMeter.sql).
WITH
    LatestStationRows AS
    (
        SELECT * FROM "MeterStation"
        GROUP BY "meterStationId"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    LatestMeterStations AS
    (
        SELECT s."recordKey",
               s."meterStationId" AS "Station ID",
               s."stationService" AS "Service",
               s."siteName" AS "Site Name",
               COALESCE(site."siteAddress", '') AS "Site Address",
               s."insertedDateTime" AS "lastUpdated"
        FROM LatestStationRows s
        LEFT JOIN "Site" site ON site."recordKey" = s."siteKey"
    )
SELECT ${COLUMNS_LIST} FROM LatestMeterStations
WHERE ("Station ID" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Service" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Site Name" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Site Address" LIKE '${SEARCH_STR}' ESCAPE '\')
  AND julianday("lastUpdated") >= julianday('${START_DATE}')
  AND julianday("lastUpdated") <= julianday('${END_DATE}')
  ${EXT_CONDITION}
ORDER BY LatestMeterStations.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
