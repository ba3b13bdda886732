#pragma once

#include "app/KelmPreferences_1_0_1.h"
#include "core/ErrorCodeString.h"
#include "records/KeyValues.h"
#include "ui/results/ResultCsvLines.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>

class DatabaseHandle;
class MeterStationSequenceResult;
class QWidget;

// The results page's CSV export: reads each selected result, routes it to
// its row layout, builds the lines and writes them to files in the
// preferences' export folder, then tells the user through the prompt
// service. Modes: 0 one file per result, 1 one grouped file for the whole
// selection, 2 one file with one line per test.
class ResultsCsvExport
{
public:
    ResultsCsvExport(DatabaseHandle& db, const KelmPreferences_1_0_1& preferences, QWidget* parent = nullptr);

    // Milliseconds since 1970 for the file names; the system clock by default.
    void setClock(std::function<qint64()> clock);

    // kind: "Meters", "Cts", "Vts", "Meter Sites" or "EVSE Chargers".
    // Returns what the popup reported (code 0 after success, and also when
    // nothing was exported because no key or an unknown kind was given).
    // Where a read answered held (DatabaseHandle::heldAnswers()), the files
    // written are removed and nothing is reported: heldRead().
    ErrorCodeString createCSVFiles(const QString& kind, const QVector<qint64>& keys, int mode);
    // The last export met a held read and left no file.
    bool heldRead() const { return held; }

    // The lines of the last file.
    const ResultCsvLines& csvLines() const { return lines; }
    // The files written by the last export, in order.
    const QStringList& writtenFiles() const { return written; }

    // The page's rows of one result, read through the database.
    KeyValueArray buildMeterCsvRows(qint64 recordKey);
    KeyValueArray buildEvseCsvRows(qint64 recordKey);
    KeyValueArray buildVtCsvRows(qint64 recordKey);
    KeyValueArray buildCtCsvRows(qint64 recordKey);
    KeyValueArray buildMeterSiteCsvRows(qint64 recordKey);

private:
    // One selected result, loaded and turned into rows.
    struct Source
    {
        KeyValueArray rows;
        int deviceType = -1;
        bool ctLayout = false;
        QString item;
        QString deviceModel;
        QString deviceSerial;
        QDateTime startTime;
    };
    Source load(const QString& kind, qint64 key);
    KeyValueArray siteRows(const MeterStationSequenceResult& result);
    void fillFromSite(Source& source, const MeterStationSequenceResult& site, int deviceType);
    // A free path in the export folder for the name; "-2", "-3" when the
    // name is taken. Empty when the name would leave the folder.
    QString filePath(const QString& name);

    DatabaseHandle& db;
    KelmPreferences_1_0_1 preferences;
    QWidget* parent;
    std::function<qint64()> clock;
    ResultCsvLines lines;
    QStringList written;
    bool held = false;
};
