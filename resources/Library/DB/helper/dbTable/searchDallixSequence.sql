-- The newest revision of every Dallix sequence, one page at a time; a
-- name whose newest revision is dirty (deleted) is left out.
-- ${COLUMNS_LIST}: the result columns; ${SEARCH_STR}: the LIKE pattern, "%" and "_"
-- as typed; ${ORDER_BY_COLUMN}: one of the result columns; ${ASC_DESC}: the direction.
WITH
    LatestSequences AS
    (
        SELECT s."sequenceName" AS "Sequence Name",
               IFNULL(t."numTestSetups", 0) AS "# Of Tests",
               s."service" AS "AC / DC",
               t."evseTolerance" AS "Tolerance",
               s."recordKey" AS "recordKey",
               MAX(s."insertedDateTime") AS "lastInserted"
        FROM "Sequence" s
        LEFT JOIN (SELECT "sequenceKey", COUNT(1) AS "numTestSetups", MAX("evseTolerance") AS "evseTolerance"
                   FROM "TestSetup" GROUP BY "sequenceKey") t
            ON s."recordKey" = t."sequenceKey"
        WHERE s."deviceType" = 'W7180'
        GROUP BY s."sequenceName"
        HAVING IFNULL(s."dirty", 0) = 0
    )
SELECT ${COLUMNS_LIST} FROM LatestSequences
WHERE ("Sequence Name" LIKE '${SEARCH_STR}'
       OR "# Of Tests" LIKE '${SEARCH_STR}'
       OR "AC / DC" LIKE '${SEARCH_STR}'
       OR "Tolerance" LIKE '${SEARCH_STR}')
ORDER BY LatestSequences.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
