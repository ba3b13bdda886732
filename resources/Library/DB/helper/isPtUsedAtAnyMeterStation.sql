-- Check if a vt with a given vtSerial is being used in an active meterStation
WITH
    LatestNonDirtyMeterStations AS (
        SELECT *, MAX(insertedDateTime || '#' || printf('%019d', 9223372036854775807 - recordKey)) AS latestRevision
        FROM MeterStation
        GROUP BY meterStationId
        HAVING dirty = '0'
    )

    SELECT COUNT(1) AS total FROM LatestNonDirtyMeterStations
    WHERE LatestNonDirtyMeterStations.VtSerialA = '${SEARCH_STR}'
    OR    LatestNonDirtyMeterStations.VtSerialB = '${SEARCH_STR}'
    OR    LatestNonDirtyMeterStations.VtSerialC = '${SEARCH_STR}';
