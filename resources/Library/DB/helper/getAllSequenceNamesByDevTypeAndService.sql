SELECT
    sequenceName                    AS 'Sequence Name',
    service                         AS 'Service'
FROM Sequence
WHERE deviceType = '${SEQ_DEV_TYPE}' GROUP BY sequenceName
HAVING MAX(Sequence.insertedDateTime) AND Sequence.dirty = 0 AND service = '${SERVICE_NAME}'
ORDER BY 'Sequence Name' ASC LIMIT -1 OFFSET 0;
