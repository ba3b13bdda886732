#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "records/MeterStationSequenceResult.h"
#include "reports/ReportOptions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class DatabaseHandle;
class QWidget;

// The PDF reports the results page writes for several selected results at
// once, without a dialog: one file per result in the export folder, made by
// the report creator of its family (site results of the site instruments
// as the Trennic site report). Every file is tried; the ones that could not
// be completed are collected for one summary. Where a read of the handle
// answered held (DatabaseHandle::heldAnswers()), the batch stops and removes
// what it wrote: no report is left made from empty reads.
class ResultPdfReports
{
public:
    ResultPdfReports(DatabaseHandle& db, const KelmPreferences& prefs, QWidget* parent);

    // Milliseconds since 1970 for the file names; the system clock by default.
    void setClock(std::function<qint64()> clock);

    // Writes the reports of the results of that kind; false for an unknown kind.
    bool writeBatch(const QString& kind, const QVector<qint64>& keys);
    // The last batch met a held read and left no file.
    bool heldRead() const { return held; }
    const QStringList& writtenFiles() const { return written; }
    const QStringList& failedFiles() const { return failed; }

    // The site report of one meter-site result; true when the file was completed.
    bool buildTrennicReportPdf(const MeterStationSequenceResult& result, const QString& logoPath,
                               const QString& outputPath);
    ReportOptions getReportOptions(bool includeAfAlTable, const QString& logoPath, const QString& outputPath) const;

    // The export folder joined with the parts, "-" between them, each part
    // made safe for a file name, and ".pdf".
    static QString filePath(const QString& exportPath, const QStringList& parts);
    // "yyyy-MM-dd" of the time in local time.
    static QString dateText(const QDateTime& time);

private:
    QString nextPath(QStringList parts);
    void finish(const QString& path, bool ok);
    // A read answered held since the batch began: what it wrote is removed.
    bool dropWhenHeld();
    void writeMeter(qint64 key);
    void writeCt(qint64 key);
    void writeVt(qint64 key);
    void writeSite(const MeterStationSequenceResult& site);
    void writeEvse(qint64 key);

    DatabaseHandle& db;
    KelmPreferences_1_0_3 prefs;
    QWidget* parent;
    std::function<qint64()> clock;
    qint64 lastStamp = 0;
    QString logoPath;
    QStringList written;
    QStringList failed;
    int heldAtStart = 0;
    bool held = false;
};
