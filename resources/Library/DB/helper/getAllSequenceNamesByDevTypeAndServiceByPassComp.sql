WITH
    LatestSequences AS
    (
        SELECT
            sequenceName                    AS 'Sequence Name',
            service                         AS 'Service',
            recordKey
        FROM Sequence
        WHERE deviceType = '${SEQ_DEV_TYPE}' GROUP BY sequenceName
        HAVING MAX(Sequence.insertedDateTime || '#' || printf('%019d', 9223372036854775807 - Sequence.recordKey)) AND Sequence.dirty = 0 AND service = '${SERVICE_NAME}'
    ),
    NonMeterDriveTestSetups AS
    (
        SELECT sequenceKey FROM TestSetup INNER JOIN LatestSequences ON TestSetup.sequenceKey = LatestSequences.recordKey WHERE testType != 'MeterDrive'
    )

SELECT * FROM LatestSequences WHERE LatestSequences.recordKey NOT IN NonMeterDriveTestSetups ORDER BY 'Sequence Name' ASC LIMIT -1 OFFSET 0;
