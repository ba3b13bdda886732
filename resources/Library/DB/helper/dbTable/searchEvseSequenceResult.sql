-- The latest revision of every EVSE sequence result, one page at a time
-- (markers as in searchMeterSequenceResult.sql; ${INCLUDE_DELETED_ITEMS} 1 also
-- lists results of deleted chargers).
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
    LatestChargerRows AS
    (
        SELECT "recordKey", "chargerSerial", "siteName", "dirty", MAX("insertedDateTime") AS "latestTime"
        FROM "EvseCharger"
        GROUP BY "chargerSerial"
    ),
    Chargers AS
    (
        SELECT "recordKey", "chargerSerial", "siteName" FROM LatestChargerRows
        WHERE ${INCLUDE_DELETED_ITEMS} = 1 OR "dirty" = 0
    ),
    LatestResultRows AS
    (
        SELECT t.*, k."latestTime"
        FROM "EvseSequenceResult" t
        INNER JOIN (SELECT "recordKey", MAX("insertedDateTime") AS "latestTime"
                    FROM "EvseSequenceResult" GROUP BY "sequenceResultId") k ON t."recordKey" = k."recordKey"
    ),
    EvseResults AS
    (
        SELECT r."evseChargerSerial" AS "Charger Serial",
               c."siteName" AS "Site Name",
               s."fullAddress" AS "Site Address",
               s."siteLocationCode" AS "Location Code",
               r."endTime" AS "Date Performed",
               r."insertedBy" AS "Performed By",
               CASE WHEN p."portType" LIKE '%_DC' OR p."portType" LIKE 'CHAdeMO' THEN 'DC' ELSE 'AC' END AS "AC / DC",
               r."deviceModel" || ' - ' || r."deviceSerial" AS "Test Device",
               r."evsePortName" AS "Port Name",
               p."portType" AS "Port Type",
               r."recordKey" AS "evseSequenceResultKey"
        FROM LatestResultRows r
        INNER JOIN Chargers c ON c."chargerSerial" = r."evseChargerSerial"
        INNER JOIN "EvsePort" p ON p."evseChargerKey" = c."recordKey" AND p."portName" = r."evsePortName"
        LEFT JOIN Sites s ON s."siteName" = c."siteName"
        WHERE r."dirty" = 0
    )
SELECT ${COLUMNS_LIST} FROM EvseResults
WHERE ((${CRITERIA_ALL} = 0 AND "Charger Serial" LIKE ${SEARCH_STR})
       OR (${CRITERIA_ALL} = 1 AND ("Charger Serial" LIKE ${SEARCH_STR}
                                    OR "Site Name" LIKE ${SEARCH_STR}
                                    OR "Site Address" LIKE ${SEARCH_STR}
                                    OR "Location Code" LIKE ${SEARCH_STR}
                                    OR "Performed By" LIKE ${SEARCH_STR}
                                    OR "AC / DC" LIKE ${SEARCH_STR}
                                    OR "Test Device" LIKE ${SEARCH_STR}
                                    OR "Port Name" LIKE ${SEARCH_STR}
                                    OR "Port Type" LIKE ${SEARCH_STR})))
  AND julianday("Date Performed") BETWEEN julianday(${START_DATE}) AND julianday(${END_DATE})
  ${EXT_CONDITION}
ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, "evseSequenceResultKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
