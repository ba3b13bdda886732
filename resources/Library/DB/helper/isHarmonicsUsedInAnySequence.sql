-- Whether any current sequence names a library waveform, exactly and
-- case-sensitively, on one of the six channels of the waveform set-up of
-- one of its tests. A sequence is current when the newest revision of its
-- name and device type is not dirty; the built-in defaults (negative keys)
-- do not count. The waveform name is the one bound value.
WITH
    LatestSequences AS (
        SELECT recordKey, dirty, MAX(insertedDateTime || '#' || printf('%019d', 9223372036854775807 - recordKey)) AS latestRevision
        FROM Sequence
        GROUP BY sequenceName, deviceType
    ),
    CurrentSequences AS (
        SELECT recordKey FROM LatestSequences
        WHERE COALESCE(dirty, 0) = 0 AND recordKey > 0
    )
SELECT CASE WHEN EXISTS (
        SELECT 1
        FROM CurrentSequences
        JOIN TestSetup ON TestSetup.sequenceKey = CurrentSequences.recordKey
        JOIN WfgSetup ON WfgSetup.recordKey = TestSetup.wfgSetupKey
        WHERE ${HARM_FILE} IN (WfgSetup.waveformVa, WfgSetup.waveformVb, WfgSetup.waveformVc,
                               WfgSetup.waveformIa, WfgSetup.waveformIb, WfgSetup.waveformIc)
    ) THEN 1 ELSE 0 END AS isHarmUsed;
