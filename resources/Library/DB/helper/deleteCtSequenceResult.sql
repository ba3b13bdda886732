-- Deletes a CtSequenceResult with its test results and their measurements
DELETE FROM CtBurdenAndRatioMeasurement WHERE ctTestResultKey IN
    (SELECT recordKey FROM CtTestResult WHERE ctSequenceResultKey = '${RECORD_KEY}');
DELETE FROM CtTestResult WHERE ctSequenceResultKey = '${RECORD_KEY}';
DELETE FROM CtSequenceResult WHERE recordKey = '${RECORD_KEY}';
