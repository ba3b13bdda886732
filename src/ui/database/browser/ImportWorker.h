#pragma once

#include "core/ErrorCodeString.h"
#include "core/ThreadedWorker.h"
#include "import/ImportCounts.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class ImportControl;

// Reads and saves the CSV files of the import page in a thread of its own,
// with importers (and so database handles) of that thread. Requests come
// from the thread that made the worker; every answer is posted back to the
// receiver named in the request.
class ImportWorker : public ThreadedWorker
{
    Q_OBJECT

public:
    struct Parsed
    {
        ErrorCodeString result;
        QVector<QStringList> rows; // the preview, one row per item
        QString report;            // rich text of defaulted columns; empty when none
    };
    struct Saved
    {
        ErrorCodeString result;
        QStringList lines; // the problems, for the log
        ImportCounts counts;
    };

    // An empty path means the user's kelm.db.
    explicit ImportWorker(const QString& dbPath = QString());
    ~ImportWorker() override;

    // Reads `path` as a file of `kind` ("Meters", "Cts", ...) with a fresh
    // importer, which the next save writes.
    void parse(const QString& kind, const QString& path, QObject* receiver, std::function<void(Parsed)> done);
    // Saves what the last parse read; `progress` gets (done, total) after
    // each batch. Where another program holds the file the save waits
    // until it is free (`waits` gets true, then false) and runs again, so
    // that every item lands once; a cancel ends the wait.
    void save(QObject* receiver, std::function<void(int, int)> progress, std::function<void(bool)> waits,
              std::function<void(Saved)> done);
    // Asks the running save to stop after its current batch (or its wait).
    void cancel();

    // For tests: runs on the worker's thread after each batch, with the
    // items done, before the next batch begins.
    void setBatchHook(std::function<void(int)> hook) { batchHook = std::move(hook); }

protected:
    void _initialize() override {}

private:
    struct Importers;

    Parsed runParse(const QString& kind, const QString& path);
    Saved runSave(ImportControl& control);

    const QString dbPath;
    std::unique_ptr<Importers> importers; // worker thread only
    std::shared_ptr<ImportControl> running; // requester's thread only
    std::function<void(int)> batchHook;
};
