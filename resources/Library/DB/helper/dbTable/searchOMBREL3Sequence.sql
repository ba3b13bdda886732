-- The newest revision of every Ombrel3 sequence, one page at a time; a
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
        WHERE s."deviceType" = 'OMBREL3'
        GROUP BY s."sequenceName"
        HAVING IFNULL(s."dirty", 0) = 0
    ),
    LatestSeqWithTestDetails AS
    (
        SELECT l.*,
               IFNULL((SELECT GROUP_CONCAT(DISTINCT ' ' || x."xfrmTargetBurden") FROM "TestSetup" x
                       WHERE x."sequenceKey" = l."recordKey"
                         AND x."xfrmTargetBurden" IS NOT NULL AND x."xfrmTargetBurden" <> ''), '') AS "Burdens",
               IFNULL((SELECT GROUP_CONCAT(DISTINCT
                                  CASE WHEN x."xfrmTargetSec" = -1.0 THEN ' FL'
                                       WHEN x."xfrmTargetSec" = -0.1 THEN ' LL'
                                       WHEN x."xfrmTargetSec" = -99 THEN ' RF'
                                       WHEN x."xfrmTargetSec" < 0 THEN ' ' || (x."xfrmTargetSec" * -100.0) || '%FS'
                                       ELSE ' ' || x."xfrmTargetSec" || 'A' END)
                       FROM "TestSetup" x
                       WHERE x."sequenceKey" = l."recordKey" AND x."xfrmTargetSec" IS NOT NULL), '') AS "Test Amps",
               CASE WHEN EXISTS (SELECT 1 FROM "TestSetup" x WHERE x."sequenceKey" = l."recordKey"
                                   AND x."testType" = 'Ombrel3RatioAndBurden') THEN 'x' ELSE '' END AS "Ratio Test",
               CASE WHEN EXISTS (SELECT 1 FROM "TestSetup" x WHERE x."sequenceKey" = l."recordKey"
                                   AND x."testType" = 'Ombrel3Demagnetization') THEN 'x' ELSE '' END AS "Demag Test"
        FROM LatestSequences l
    )
SELECT ${COLUMNS_LIST} FROM LatestSeqWithTestDetails
WHERE ("Sequence Name" LIKE '${SEARCH_STR}'
       OR "# Of Tests" LIKE '${SEARCH_STR}'
       OR "Burdens" LIKE '${SEARCH_STR}'
       OR "Test Amps" LIKE '${SEARCH_STR}'
       OR "Ratio Test" LIKE '${SEARCH_STR}'
       OR "Demag Test" LIKE '${SEARCH_STR}')
ORDER BY LatestSeqWithTestDetails.'${ORDER_BY_COLUMN}' ${ASC_DESC}, "recordKey" ASC
LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};
