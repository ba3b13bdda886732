-- The current tags, each with the number of items of every kind that carry it
-- (NULL for none), one page at a time. ${SEARCH_STR}: the LIKE pattern of the
-- tag name; other markers as in searchMeter.sql.
WITH
    CurrentTags AS
    (
        SELECT "tagName" FROM "Tag"
        GROUP BY "tagName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    MeterLinks AS
    (
        SELECT "tagName" FROM "ItemTag" WHERE "itemType" LIKE 'Meter'
        GROUP BY "itemId", "tagName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    CtLinks AS
    (
        SELECT "tagName" FROM "ItemTag" WHERE "itemType" LIKE 'Ct'
        GROUP BY "itemId", "tagName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    VtLinks AS
    (
        SELECT "tagName" FROM "ItemTag" WHERE "itemType" LIKE 'Vt'
        GROUP BY "itemId", "tagName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    StationLinks AS
    (
        SELECT "tagName" FROM "ItemTag" WHERE "itemType" LIKE 'MeterStation'
        GROUP BY "itemId", "tagName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    ChargerLinks AS
    (
        SELECT "tagName" FROM "ItemTag" WHERE "itemType" LIKE 'EvseCharger'
        GROUP BY "itemId", "tagName"
        HAVING MAX("insertedDateTime") AND "dirty" = 0
    ),
    TagCounts AS
    (
        SELECT t."tagName" AS "tagName",
               (SELECT COUNT(1) FROM MeterLinks l WHERE l."tagName" = t."tagName") AS mCount,
               (SELECT COUNT(1) FROM CtLinks l WHERE l."tagName" = t."tagName") AS cCount,
               (SELECT COUNT(1) FROM VtLinks l WHERE l."tagName" = t."tagName") AS vCount,
               (SELECT COUNT(1) FROM StationLinks l WHERE l."tagName" = t."tagName") AS sCount,
               (SELECT COUNT(1) FROM ChargerLinks l WHERE l."tagName" = t."tagName") AS eCount
        FROM CurrentTags t
    ),
    TagRows AS
    (
        SELECT "tagName",
               NULLIF(mCount, 0) AS "numMeters",
               NULLIF(cCount, 0) AS "numCts",
               NULLIF(vCount, 0) AS "numVts",
               NULLIF(sCount, 0) AS "numStations",
               NULLIF(eCount, 0) AS "numChargers"
        FROM TagCounts
    )
SELECT ${COLUMNS_LIST} FROM TagRows
WHERE "tagName" LIKE '${SEARCH_STR}'
ORDER BY TagRows.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "tagName" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
