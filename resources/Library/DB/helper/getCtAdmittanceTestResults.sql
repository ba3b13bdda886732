-- CT admittance results of the visits of one meter site before a start date
WITH
    Visits AS (
        SELECT sequenceResultId, ctSequenceResultKeyA, ctSequenceResultKeyB, ctSequenceResultKeyC
        FROM MeterStationSequenceResult
        WHERE meterStationId = '${SEARCH_STR}' AND julianday(startTime) < julianday('${START_DATE}')
        GROUP BY sequenceResultId
        HAVING MAX(insertedDateTime || '#' || printf('%019d', 9223372036854775807 - recordKey)) AND dirty = 0
    ),
    PhaseA AS (
        SELECT Visits.sequenceResultId AS visitId, MAX(CtTestResult.testIndex) AS testIndex,
               CtTestResult.insertedDateTime AS insertedDateTime, CtTestResult.millisiemens AS millisiemens,
               CtTestResult.testIteration AS testIteration
        FROM Visits INNER JOIN CtTestResult ON CtTestResult.ctSequenceResultKey = Visits.ctSequenceResultKeyA
        WHERE CtTestResult.testType = 'CtAdmittance' AND CtTestResult.testError = ''
        GROUP BY Visits.sequenceResultId
        HAVING MAX(CtTestResult.insertedDateTime) AND CtTestResult.dirty = 0
    ),
    PhaseB AS (
        SELECT Visits.sequenceResultId AS visitId, MAX(CtTestResult.testIndex) AS testIndex,
               CtTestResult.insertedDateTime AS insertedDateTime, CtTestResult.millisiemens AS millisiemens,
               CtTestResult.testIteration AS testIteration
        FROM Visits INNER JOIN CtTestResult ON CtTestResult.ctSequenceResultKey = Visits.ctSequenceResultKeyB
        WHERE CtTestResult.testType = 'CtAdmittance' AND CtTestResult.testError = ''
        GROUP BY Visits.sequenceResultId
        HAVING MAX(CtTestResult.insertedDateTime) AND CtTestResult.dirty = 0
    ),
    PhaseC AS (
        SELECT Visits.sequenceResultId AS visitId, MAX(CtTestResult.testIndex) AS testIndex,
               CtTestResult.insertedDateTime AS insertedDateTime, CtTestResult.millisiemens AS millisiemens,
               CtTestResult.testIteration AS testIteration
        FROM Visits INNER JOIN CtTestResult ON CtTestResult.ctSequenceResultKey = Visits.ctSequenceResultKeyC
        WHERE CtTestResult.testType = 'CtAdmittance' AND CtTestResult.testError = ''
        GROUP BY Visits.sequenceResultId
        HAVING MAX(CtTestResult.insertedDateTime) AND CtTestResult.dirty = 0
    )

SELECT PhaseA.visitId AS meterStationSequenceResultId, PhaseA.insertedDateTime AS insertedDateTime,
       PhaseA.millisiemens AS ctAMillisiemens, PhaseB.millisiemens AS ctBMillisiemens,
       PhaseC.millisiemens AS ctCMillisiemens, PhaseA.testIndex AS testIndex, PhaseA.testIteration AS testIteration
FROM PhaseA
LEFT JOIN PhaseB ON PhaseB.visitId = PhaseA.visitId
LEFT JOIN PhaseC ON PhaseC.visitId = PhaseA.visitId
ORDER BY insertedDateTime ${ASC_DESC}, PhaseA.visitId ${ASC_DESC} LIMIT ${LIMIT_NUM};
