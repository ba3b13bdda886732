-- Check if a ct with a given ctSerial is being used in an active meterStation
WITH
    LatestNonDirtyMeterStations AS (
        SELECT *, MAX(insertedDateTime || '#' || printf('%019d', 9223372036854775807 - recordKey)) AS latestRevision
        FROM MeterStation
        GROUP BY meterStationId
        HAVING dirty = '0'
    )

    SELECT COUNT(1) AS total FROM LatestNonDirtyMeterStations
    WHERE LatestNonDirtyMeterStations.CtSerialA = '${SEARCH_STR}'
    OR    LatestNonDirtyMeterStations.CtSerialB = '${SEARCH_STR}'
    OR    LatestNonDirtyMeterStations.CtSerialC = '${SEARCH_STR}';
