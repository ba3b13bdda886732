#pragma once

#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"
#include "import/ImportControl.h"
#include "import/ImportCounts.h"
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
    // With a control, reports progress after each batch and stops at a
    // cancel; getCounts() tells what happened to the meter sites.
    ErrorCodeString save(ImportControl* control = nullptr);
    static bool generateCsvTemplate(bool fullHeaders, bool& cancelled);

    const QVector<MeterStation>& getMeterStations() const { return meterStations; }
    const QVector<QPair<QString, QString>>& getAssignedDefaults() const { return assignedDefaults; }
    const QStringList& getErrorList() const { return errorList; }
    const ImportCounts& getCounts() const { return counts; }
    // Statements of the importer that met another program's hold so far.
    int heldAnswers() const { return dbHandle.heldAnswers(); }

    static const QStringList& fullCsvHeaders();
    static const QStringList& requiredCsvHeaders();

private:
    QVector<MeterStation> meterStations;
    DatabaseHandle dbHandle;
    QVector<QPair<QString, QString>> assignedDefaults;
    QStringList errorList;
    ImportCounts counts;
};
