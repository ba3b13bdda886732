-- The latest revision of every EVSE charger, one page at a time (markers as in searchMeter.sql).
WITH
    LatestChargerRows AS
    (
        SELECT * FROM "EvseCharger"
        GROUP BY "chargerSerial"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    LatestChargers AS
    (
        SELECT c."recordKey",
               c."chargerSerial" AS "Charger Serial",
               COALESCE(c."chargerModel", '') AS "Model",
               COALESCE(site."siteAddress", '') AS "Site Address",
               c."insertedDateTime" AS "lastUpdated"
        FROM LatestChargerRows c
        LEFT JOIN "Site" site ON site."recordKey" = c."siteKey"
    )
SELECT ${COLUMNS_LIST} FROM LatestChargers
WHERE ("Charger Serial" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Model" LIKE '${SEARCH_STR}' ESCAPE '\'
       OR "Site Address" LIKE '${SEARCH_STR}' ESCAPE '\')
  AND julianday("lastUpdated") >= julianday('${START_DATE}')
  AND julianday("lastUpdated") <= julianday('${END_DATE}')
  ${EXT_CONDITION}
ORDER BY LatestChargers.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
