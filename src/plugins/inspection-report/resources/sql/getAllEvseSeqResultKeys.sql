SELECT
      recordKey
    , startTime
    , sequenceName
FROM EvseSequenceResult
WHERE evseChargerSerial = '%1'      --- Charger Serial
  AND evsePortName      = '%2'      --- Port Name
  AND recordKey IN (SELECT s.recordKey FROM EvseSequenceResult s WHERE COALESCE(s.dirty, 0) = 0 AND s.recordKey = (SELECT l.recordKey FROM EvseSequenceResult l WHERE l.sequenceResultId = s.sequenceResultId ORDER BY l.insertedDateTime DESC, l.recordKey ASC LIMIT 1))      --- latest revision, not deleted
ORDER BY insertedDateTime DESC, recordKey DESC