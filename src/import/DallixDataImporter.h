#pragma once

#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"
#include "import/ImportControl.h"
#include "import/ImportCounts.h"
#include "records/EvseCharger.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// Imports EVSE chargers with their ports and sites from a CSV file made by
// the user: one row per port; the rows of one charger serial form one
// charger, merged onto what the database holds. Only chargers that the file
// changes are kept.
class DallixDataImporter
{
public:
    DallixDataImporter();
    explicit DallixDataImporter(const QString& dbPath);
    DallixDataImporter(DallixDataImporter&&) = default;
    DallixDataImporter& operator=(DallixDataImporter&&) = default;
    DallixDataImporter(const DallixDataImporter&) = delete;
    DallixDataImporter& operator=(const DallixDataImporter&) = delete;

    ErrorCodeString getSiteMapsFromCsv(const QString& filePath);
    // With a control, reports progress after each batch and stops at a
    // cancel; getCounts() tells what happened to the chargers.
    ErrorCodeString save(ImportControl* control = nullptr);
    static bool generateCsvTemplate(bool fullHeaders, bool& cancelled);

    const QVector<EvseCharger>& getChargers() const { return chargers; }
    const QVector<QPair<QString, QString>>& getAssignedDefaults() const { return assignedDefaults; }
    const QStringList& getErrorList() const { return errorList; }
    const ImportCounts& getCounts() const { return counts; }
    // Statements of the importer that met another program's hold so far.
    int heldAnswers() const { return dbHandle.heldAnswers(); }

    static const QStringList& fullCsvHeaders();
    static const QStringList& requiredCsvHeaders();

private:
    // Applies one data row; a failure ends the import.
    ErrorCodeString applyRow(const QStringList& header, const QStringList& fields);

    QMap<QString, EvseCharger> chargerMap;
    QVector<EvseCharger> chargers;
    DatabaseHandle dbHandle;
    QVector<QPair<QString, QString>> assignedDefaults;
    QStringList errorList;
    ImportCounts counts;
    QSet<QString> changedSerials;
};
