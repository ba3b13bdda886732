#pragma once

#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"
#include "records/MeterStation.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Imports meter sites (station, site, meter, three CTs and three VTs) from
// a CSV file made by the user: one meter site per data row. save() resolves
// the records that rows share and those already stored, validates every
// station and writes them in batches.
class TrennicDataImporter
{
public:
    TrennicDataImporter();
    explicit TrennicDataImporter(const QString& dbPath);
    TrennicDataImporter(TrennicDataImporter&&) = default;
    TrennicDataImporter& operator=(TrennicDataImporter&&) = default;
    TrennicDataImporter(const TrennicDataImporter&) = delete;
    TrennicDataImporter& operator=(const TrennicDataImporter&) = delete;

    ErrorCodeString getSiteMapsFromCsv(const QString& filePath);
    ErrorCodeString save();
    static bool generateCsvTemplate(bool fullHeaders, bool& cancelled);

    const QVector<MeterStation>& getMeterStations() const { return meterStations; }
    const QVector<QPair<QString, QString>>& getAssignedDefaults() const { return assignedDefaults; }
    const QStringList& getErrorList() const { return errorList; }

    static const QStringList& fullCsvHeaders();
    static const QStringList& requiredCsvHeaders();

private:
    QVector<MeterStation> meterStations;
    DatabaseHandle dbHandle;
    QVector<QPair<QString, QString>> assignedDefaults;
    QStringList errorList;
};
