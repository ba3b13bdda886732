-- Deletes a MeterSequenceResult with its test results, their targets and metrology results
DELETE FROM WfgTarget WHERE recordKey IN
    (SELECT wfgTargetKey FROM MeterTestResult WHERE meterSequenceResultKey = '${RECORD_KEY}');
DELETE FROM MetrologyResult WHERE recordKey IN
    (SELECT metrologyResultKey FROM MeterTestResult WHERE meterSequenceResultKey = '${RECORD_KEY}');
DELETE FROM MeterTestResult WHERE meterSequenceResultKey = '${RECORD_KEY}';
DELETE FROM MeterSequenceResult WHERE recordKey = '${RECORD_KEY}';
