-- Billing export: one row per selected meter, from its newest sequence result
-- when that started no later than today (UTC). Readings and accuracy results
-- are the newest error-free test of their kind in that sequence result.
WITH latest AS (
    SELECT s.recordKey, s.meterSerial, s.startTime, s.userName
    FROM MeterSequenceResult AS s
    WHERE s.recordKey = (SELECT t.recordKey FROM MeterSequenceResult AS t
                         WHERE t.meterSerial = s.meterSerial
                         ORDER BY t.startTime DESC, t.recordKey DESC LIMIT 1)
)
SELECT
    'ELEC' AS "Type Serv Group",
    l.meterSerial AS "Meter Number",
    IFNULL(strftime('%Y%m%d', l.startTime, 'localtime'), '00000000') AS "Test Date",
    IFNULL(r.kWhrForward, '') AS "KWH Reading Found",
    IFNULL(r.kW, '') AS "Demand Reading Found",
    IFNULL(r.kVarForward, '') AS "KVAR Reading Found",
    IFNULL(round(pf.percentError + 100, 2), '') AS "Power Factor Results Found",
    IFNULL(round(fl.percentError + 100, 2), '') AS "High Results Found",
    IFNULL(round(ll.percentError + 100, 2), '') AS "Low Results Found",
    'R' AS "Reason for Test",
    l.userName AS "Tester's Initials",
    'RWT' AS "Test Company",
    IFNULL(r.kWhrForward, '') AS "KWH Reading Left",
    10 AS "Test Frequency",
    IFNULL(strftime('%Y%m%d', l.startTime, 'localtime', '+10 years'), '00000000') AS "Test Due Date"
FROM latest AS l
LEFT JOIN MeterTestResult AS r ON r.recordKey =
    (SELECT n.recordKey FROM MeterTestResult AS n
     WHERE n.meterSequenceResultKey = l.recordKey AND n.testType IN ('MeterReadings', 'MeterReading')
       AND IFNULL(n.testError, '') = ''
     ORDER BY n.insertedDateTime DESC, n.recordKey DESC LIMIT 1)
LEFT JOIN MeterTestResult AS pf ON pf.recordKey =
    (SELECT n.recordKey FROM MeterTestResult AS n
     WHERE n.meterSequenceResultKey = l.recordKey
       AND n.testType IN ('MeterAccuracy', 'MeterTimeRun', 'MeterTimedRegister')
       AND n.wfgTargetName = 'PF' AND IFNULL(n.testError, '') = ''
     ORDER BY n.insertedDateTime DESC, n.recordKey DESC LIMIT 1)
LEFT JOIN MeterTestResult AS fl ON fl.recordKey =
    (SELECT n.recordKey FROM MeterTestResult AS n
     WHERE n.meterSequenceResultKey = l.recordKey
       AND n.testType IN ('MeterAccuracy', 'MeterTimeRun', 'MeterTimedRegister')
       AND n.wfgTargetName = 'FL' AND IFNULL(n.testError, '') = ''
     ORDER BY n.insertedDateTime DESC, n.recordKey DESC LIMIT 1)
LEFT JOIN MeterTestResult AS ll ON ll.recordKey =
    (SELECT n.recordKey FROM MeterTestResult AS n
     WHERE n.meterSequenceResultKey = l.recordKey
       AND n.testType IN ('MeterAccuracy', 'MeterTimeRun', 'MeterTimedRegister')
       AND n.wfgTargetName = 'LL' AND IFNULL(n.testError, '') = ''
     ORDER BY n.insertedDateTime DESC, n.recordKey DESC LIMIT 1)
WHERE date(l.startTime) <= date('now')
  AND l.meterSerial IN ${serials}
