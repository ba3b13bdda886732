-- The newest revision of every Quibex sequence, one page at a time; a
-- name whose newest revision is dirty (deleted) is left out.
-- ${COLUMNS_LIST}: the result columns; ${SEARCH_STR}: the LIKE pattern, "%" and "_"
-- as typed; ${ORDER_BY_COLUMN}: one of the result columns; ${ASC_DESC}: the direction.
WITH
    LatestSequences AS
    (
        SELECT s."sequenceName" AS "Sequence Name",
               IFNULL(t."numTestSetups", 0) AS "# Of Tests",
               s."service" AS "Service",
               s."tolerance" AS "Tolerance",
               s."recordKey" AS "recordKey",
               MAX(s."insertedDateTime") AS "lastInserted"
        FROM "Sequence" s
        LEFT JOIN (SELECT "sequenceKey", COUNT(1) AS "numTestSetups"
                   FROM "TestSetup" GROUP BY "sequenceKey") t
            ON s."recordKey" = t."sequenceKey"
        WHERE s."deviceType" = 'Quibex'
        GROUP BY s."sequenceName"
        HAVING IFNULL(s."dirty", 0) = 0
    )
SELECT ${COLUMNS_LIST} FROM LatestSequences
WHERE ("Sequence Name" LIKE '${SEARCH_STR}'
       OR "# Of Tests" LIKE '${SEARCH_STR}'
       OR "Service" LIKE '${SEARCH_STR}'
       OR "Tolerance" LIKE '${SEARCH_STR}')
ORDER BY LatestSequences.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
