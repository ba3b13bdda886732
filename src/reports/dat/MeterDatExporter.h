#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

// Writes meter-site results or meter results as one fixed-width
// "-Meter.dat" file: one 649-byte windows-1252 record per result, each
// ending in CR LF, whatever the locale.
class MeterDatExporter
{
public:
    // Replaces the file at a path with the data; false (with a reason) when
    // any step fails.
    using FileWriter = std::function<bool(const QString& path, const QByteArray& data, QString* error)>;

    static constexpr int RecordWidth = 649;
    static constexpr int PhaseBlockWidth = 250;

    // Loads every result (and its site or meter) at once; keys that cannot
    // be read give default records. The reads answer held soon where
    // another holds the file (DatabaseHandle::setWindowWaits()).
    MeterDatExporter(const QString& outputFolder, const QString& fileBaseName, const QVector<qint64>& keys,
                     const KelmPreferences& prefs, bool stationResults);

    // Code 0 on success; 101 when the file cannot be written; 1005, writing
    // nothing, when a read was held.
    ErrorCodeString createDatFile();
    // No read of the results answered held.
    bool readWhole() const { return whole; }
    // The path createDatFile writes.
    QString filePath() const;

    // Replaces the atomic file writer (tests inject failures through it).
    void setFileWriter(const FileWriter& writer) { fileWriter = writer; }

    // One record of 649 bytes in windows-1252 followed by CR LF.
    static QByteArray buildRecord(const MeterStationSequenceResult& result, const MeterStation& station,
                                  bool stationResults);
    // The phase block before it is aligned to its field.
    static QString buildPhaseBlock(const MeterStationSequenceResult& result, const MeterStation& station);
    // One registration from a percent-error text, before it is aligned.
    static QString registrationText(const QString& percentError);
    // The test code of a meter result's pre-test notes.
    static QString testCode(const QString& preTestNotes);
    // The test-reason code: the leading digit 1 to 9, else "4".
    static QString testReasonCode(const QString& testReason);

    static const QMap<QString, QString>& datTestNames();

private:
    DatabaseHandle db;
    QString outputFolder;
    QString fileBaseName;
    QVector<MeterStationSequenceResult> sequenceResults;
    QVector<MeterStation> stations;
    bool stationResults;
    bool whole = true;
    FileWriter fileWriter;
};
