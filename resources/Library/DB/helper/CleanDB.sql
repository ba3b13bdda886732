-- Removes rows whose parent rows are gone and names unknown loads ADV.
-- Run at every initialisation, after the built-in sequences are rebuilt.
-- ${LOAD_POINT_CODES}: the known loads, ADV among them, so a stored result
-- of a known load (or already ADV) is never rewritten.

UPDATE MeterTestResult SET wfgTargetName = 'ADV'
    WHERE wfgTargetName NOT IN (${LOAD_POINT_CODES});

DELETE FROM TestSetup
    WHERE wfgSetupKey IS NOT NULL
    AND (wfgSetupName != 'ADV' OR wfgSetupKey NOT IN (SELECT recordKey FROM WfgSetup));

DELETE FROM MeterStation
    WHERE siteKey NOT IN (SELECT recordKey FROM Site)
    OR meterKey NOT IN (SELECT recordKey FROM Meter)
    OR (ctKeyA != 0 AND ctKeyA NOT IN (SELECT recordKey FROM Ct))
    OR (ctKeyB != 0 AND ctKeyB NOT IN (SELECT recordKey FROM Ct))
    OR (ctKeyC != 0 AND ctKeyC NOT IN (SELECT recordKey FROM Ct))
    OR (vtKeyA != 0 AND vtKeyA NOT IN (SELECT recordKey FROM Vt))
    OR (vtKeyB != 0 AND vtKeyB NOT IN (SELECT recordKey FROM Vt))
    OR (vtKeyC != 0 AND vtKeyC NOT IN (SELECT recordKey FROM Vt));

DELETE FROM MeterStationSequenceResult WHERE meterStationKey NOT IN (SELECT recordKey FROM MeterStation);
DELETE FROM MeterSequenceResult WHERE meterKey NOT IN (SELECT recordKey FROM Meter);
DELETE FROM MeterStationSequenceResult
    WHERE meterSequenceResultKey != 0 AND meterSequenceResultKey NOT IN (SELECT recordKey FROM MeterSequenceResult);
DELETE FROM CtSequenceResult WHERE ctKey NOT IN (SELECT recordKey FROM Ct);
DELETE FROM CtTestResult WHERE ctSequenceResultKey NOT IN (SELECT recordKey FROM CtSequenceResult);
DELETE FROM CtBurdenAndRatioMeasurement WHERE ctTestResultKey NOT IN (SELECT recordKey FROM CtTestResult);
DELETE FROM VtSequenceResult WHERE vtKey NOT IN (SELECT recordKey FROM Vt);
DELETE FROM VtTestResult WHERE vtSequenceResultKey NOT IN (SELECT recordKey FROM VtSequenceResult);
DELETE FROM VtBurdenAndRatioMeasurement WHERE vtTestResultKey NOT IN (SELECT recordKey FROM VtTestResult);
DELETE FROM MeterTestResult WHERE wfgTargetKey NOT IN (SELECT recordKey FROM WfgTarget);
DELETE FROM MeterTestResult WHERE metrologyResultKey NOT IN (SELECT recordKey FROM MetrologyResult);
DELETE FROM SiteScanTestResult WHERE metrologyResultKey NOT IN (SELECT recordKey FROM MetrologyResult);
DELETE FROM SiteScanChanResult WHERE siteScanTestResultKey NOT IN (SELECT recordKey FROM SiteScanTestResult);
