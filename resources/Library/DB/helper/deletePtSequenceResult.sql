-- Deletes a VtSequenceResult with its test results and their measurements
DELETE FROM VtBurdenAndRatioMeasurement WHERE vtTestResultKey IN
    (SELECT recordKey FROM VtTestResult WHERE vtSequenceResultKey = '${RECORD_KEY}');
DELETE FROM VtTestResult WHERE vtSequenceResultKey = '${RECORD_KEY}';
DELETE FROM VtSequenceResult WHERE recordKey = '${RECORD_KEY}';
