-- Deletes an EvseSequenceResult with its test results
DELETE FROM EvseTestResult WHERE evseSequenceResultKey = '${RECORD_KEY}'
    AND EXISTS (SELECT 1 FROM EvseSequenceResult WHERE recordKey = '${RECORD_KEY}');
DELETE FROM EvseSequenceResult WHERE recordKey = '${RECORD_KEY}';
