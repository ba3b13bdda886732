-- Counts the current MeterStationSequenceResults holding a given CtSequenceResult
WITH
    LatestNonDirty AS (
        SELECT * FROM MeterStationSequenceResult
        GROUP BY sequenceResultId
        HAVING MAX(insertedDateTime || '#' || printf('%019d', 9223372036854775807 - recordKey)) AND dirty = 0
    )

    SELECT COUNT(1) AS total FROM LatestNonDirty
    WHERE LatestNonDirty.ctSequenceResultKeyA = '${SEARCH_STR}'
    OR    LatestNonDirty.ctSequenceResultKeyB = '${SEARCH_STR}'
    OR    LatestNonDirty.ctSequenceResultKeyC = '${SEARCH_STR}';
