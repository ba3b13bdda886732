#pragma once

#include "core/ErrorCodeString.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

class QFileFlush;
class Version;

// The header block of a calibration result file: ordered (name, value)
// pairs written as a names line, a values line and an empty line. Nothing
// is quoted: a value holding a comma shifts the values after it.
class CalibrationReportInfo
{
public:
    // The common block of the calibration jobs, in column order.
    struct Fields
    {
        QString tech;
        QString typeName = QStringLiteral("Calibration Type");
        QString typeValue;
        QString appName;
        QString appSwRev;
        QString dutModel;
        QString dutSerial;
        QString dutSwRev;
        QString refManufacturer;
        QString refModel;
        QString refSerial;
        QString refSwRev;
        double temperature = 25.0;
        double humidity = 50.0;
        QDateTime created;
    };

    CalibrationReportInfo() = default;
    explicit CalibrationReportInfo(const Fields& fields);

    void add(const QString& name, const QString& value) { pairs.append({name, value}); }

    // Names line, values line and the empty line, each ended by "\n".
    QString text() const;

    // Shortest general form with 6 significant digits ("%g").
    static QString numberText(double value);

    // The result file of a job: folder `outputDir`/`model`-`serial` (then
    // `subFolder` when not empty), file `model`-`serial`-`stamp`.csv. Model
    // and serial come from an instrument and are made safe for a file name.
    static QString resultFolder(const QString& outputDir, const QString& model, const QString& serial,
                                const QString& subFolder = QString());
    static QString resultFileName(const QString& model, const QString& serial, const QString& stamp);

    // Creates the folder with its parents, opens `filePath` for appending
    // into `file` and writes the block and the column line. Code 101
    // "Failed to open file: " + the file name when it does not open.
    ErrorCodeString createFile(QFileFlush& file, const QString& filePath, const QString& columnLine) const;

    QVector<QPair<QString, QString>> pairs;
};

// Sets the "Applied CAL" value of a closed result file to "Yes". Only that
// cell changes; every other byte stays as it was (UTF-8 text included). The
// file is replaced atomically; a file that cannot be read, has fewer than
// two lines or no "Applied CAL" column stays as it was. Returns true when
// the file now says "Yes".
bool markCalibrationApplied(const QString& filePath);
