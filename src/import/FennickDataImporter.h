#pragma once

#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"
#include "import/ImportControl.h"
#include "import/ImportCounts.h"
#include "records/Ct.h"
#include "records/Vt.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Imports a list of CTs or of VTs from a CSV file made by the user: one
// transformer with one ratio per data row. save() merges the rows of one
// serial, merges each transformer onto the stored one and writes what is
// new or changed as new revisions, in batches.
class FennickDataImporter
{
public:
    explicit FennickDataImporter(bool isCt);
    // On another database file (benchmarks, tools).
    FennickDataImporter(bool isCt, const QString& dbPath);
    FennickDataImporter(FennickDataImporter&&) = default;
    FennickDataImporter& operator=(FennickDataImporter&&) = default;
    FennickDataImporter(const FennickDataImporter&) = delete;
    FennickDataImporter& operator=(const FennickDataImporter&) = delete;

    ErrorCodeString getTransformersFromCsv(const QString& filePath);
    // With a control, reports progress after each batch and stops at a
    // cancel; getCounts() tells what happened to the transformers.
    ErrorCodeString save(ImportControl* control = nullptr);
    bool generateCsvTemplate(bool allColumns, bool& cancelled) const;

    bool isCtList() const { return isCt; }
    const QVector<Ct>& getCts() const { return cts; }
    const QVector<Vt>& getVts() const { return vts; }
    const QVector<QPair<QString, QString>>& getAssignedDefaults() const { return defaultedColumns; }
    const QStringList& getErrorList() const { return errors; }
    const ImportCounts& getCounts() const { return counts; }
    // Statements of the importer that met another program's hold so far.
    int heldAnswers() const { return db.heldAnswers(); }

    static const QStringList& ctColumns();
    static const QStringList& ctRequiredColumns();
    static const QStringList& vtColumns();
    static const QStringList& vtRequiredColumns();

private:
    QVector<Ct> cts;
    QVector<Vt> vts;
    DatabaseHandle db;
    bool isCt = true;
    QVector<QPair<QString, QString>> defaultedColumns;
    QStringList errors;
    ImportCounts counts;
};
