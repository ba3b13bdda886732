#pragma once

#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"
#include "import/ImportControl.h"
#include "import/ImportCounts.h"
#include "import/MeterFormDefaults.h"
#include "records/Meter.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Imports meters from a CSV file made by the user: one meter per data row.
// Parsing keeps the meters in memory; save() gives them their identity
// against the database, validates them and writes them in batches.
class VorelDataImporter
{
public:
    VorelDataImporter();
    // On another database file (benchmarks, tools).
    explicit VorelDataImporter(const QString& dbPath);
    VorelDataImporter(VorelDataImporter&&) = default;
    VorelDataImporter& operator=(VorelDataImporter&&) = default;
    VorelDataImporter(const VorelDataImporter&) = delete;
    VorelDataImporter& operator=(const VorelDataImporter&) = delete;

    ErrorCodeString getMetersFromCsv(const QString& filePath);
    // With a control, reports progress after each batch and stops at a
    // cancel; getCounts() tells what happened to the meters.
    ErrorCodeString save(ImportControl* control = nullptr);
    static bool generateCsvTemplate(bool fullHeaders, bool& cancelled);

    const QVector<Meter>& getMeters() const { return meters; }
    const QVector<QPair<QString, QString>>& getAssignedDefaults() const { return assignedDefaults; }
    // The defaults the meters of the last file read actually got, by form.
    const MeterFormDefaults& getFormDefaults() const { return formDefaults; }
    const QStringList& getErrorList() const { return errorList; }
    const ImportCounts& getCounts() const { return counts; }
    // Statements of the importer that met another program's hold so far.
    int heldAnswers() const { return dbHandle.heldAnswers(); }

    static const QStringList& fullCsvHeaders();
    static const QStringList& requiredCsvHeaders();

private:
    QVector<Meter> meters;
    DatabaseHandle dbHandle;
    QVector<QPair<QString, QString>> assignedDefaults;
    QStringList errorList;
    ImportCounts counts;
    MeterFormDefaults formDefaults;
};
