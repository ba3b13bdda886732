-- The current EVSE chargers, one page at a time (markers as in
-- searchMeter.sql; the window is on the last update). "Latest Test Date" is
-- the newest current result revision of the charger.
WITH
    LatestChargerRows AS MATERIALIZED
    (
        SELECT * FROM "EvseCharger"
        GROUP BY "chargerSerial"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    LatestSiteRows AS MATERIALIZED
    (
        SELECT * FROM "Site"
        GROUP BY "siteName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    CurrentEvseResults AS
    (
        SELECT "evseChargerSerial", "insertedDateTime"
        FROM "EvseSequenceResult"
        GROUP BY "sequenceResultId"
        HAVING MAX("insertedDateTime") AND COALESCE("dirty", 0) = 0
    ),
    ChargerLastTests AS MATERIALIZED
    (
        SELECT "evseChargerSerial", MAX("insertedDateTime") AS "lastTest"
        FROM CurrentEvseResults
        GROUP BY "evseChargerSerial"
    ),
    LatestChargers AS
    (
        SELECT c."recordKey",
               c."chargerSerial" AS "Charger Serial",
               c."chargerModel" AS "Model",
               c."chargerManufacturer" AS "Manufacturer",
               c."customerName" AS "Customer",
               (SELECT NULLIF(COUNT(1), 0) FROM "EvsePort" p WHERE p."evseChargerKey" = c."recordKey")
                   AS "Number of Ports",
               t."lastTest" AS "Latest Test Date",
               site."siteName" AS "Site Name",
               CASE WHEN site."siteName" IS NULL THEN NULL
                    ELSE COALESCE(site."siteAddress", '') || ' ' || COALESCE(site."siteAddress2", '') || ' '
                         || COALESCE(site."siteCity", '') || ' ' || COALESCE(site."siteState", '') || ' '
                         || COALESCE(site."siteZipCode", '') || ' ' || COALESCE(site."siteCountry", '')
               END AS "Site Address",
               site."siteLocationCode" AS "Location Code",
               c."insertedDateTime" AS "Last Updated"
        FROM LatestChargerRows c
        LEFT JOIN LatestSiteRows site ON site."siteName" = c."siteName"
        LEFT JOIN ChargerLastTests t ON t."evseChargerSerial" = c."chargerSerial"
    )
SELECT ${COLUMNS_LIST} FROM LatestChargers
WHERE ("Charger Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Model" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Manufacturer" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Customer" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Number of Ports" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Latest Test Date" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Site Name" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Site Address" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Location Code" LIKE '${SEARCH_STR}' ESCAPE '\')
  AND COALESCE(julianday("Last Updated"), 0) BETWEEN julianday('${START_DATE}') AND julianday('${END_DATE}')
  ${EXT_CONDITION}
ORDER BY LatestChargers.'${ORDER_BY_COLUMN}' ${ASC_DESC}, LatestChargers."recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
