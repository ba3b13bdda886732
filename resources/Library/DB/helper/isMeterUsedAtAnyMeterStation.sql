-- Check if a meter with a given serial is being used in an active meterStation
WITH
    LatestNonDirtyMeterStations AS (
        SELECT *, MAX(insertedDateTime || '#' || printf('%019d', 9223372036854775807 - recordKey)) AS latestRevision
        FROM MeterStation
        GROUP BY meterStationId
        HAVING dirty = '0'
    )

    SELECT COUNT(1) AS total FROM LatestNonDirtyMeterStations
    WHERE LatestNonDirtyMeterStations.meterSerial = '${SEARCH_STR}';
