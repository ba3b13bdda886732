#pragma once

#include "core/ErrorCodeString.h"
#include "import/xlsx/ZipArchiveReader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class QXmlStreamReader;

// Reads the sheets of an .xlsx workbook as rows of cell texts: the
// workbook's sheet list, its relationships, the shared strings and one
// sheet at a time. Parts with a DTD are refused; sizes are bounded by the
// archive reader's limits.
class XlsxWorkbookReader
{
public:
    XlsxWorkbookReader() = default;
    explicit XlsxWorkbookReader(const ZipArchiveReader::Limits& limits) : zip_(limits) {}

    // Code 4 when the file is no workbook or breaks a limit.
    ErrorCodeString open(const QString& path);
    // After a failed open: the file is no readable workbook at all, as
    // opposed to one refused for its sizes or a DTD.
    bool notWorkbook() const { return notWorkbook_; }
    // In workbook order.
    QStringList sheetNames() const { return names_; }
    // A sheet's used range stays within maxRows rows and, rows times the
    // widest row, maxCells cells; a sheet past either is refused.
    static constexpr int maxRows = 1048576;
    static constexpr qint64 maxCells = 20000000;
    // What the CSV reader of the meter-code tables takes: a sheet whose
    // rows make a larger CSV (toCsv) is refused as it is read, the text of
    // a shared string counted at each cell that names it.
    static constexpr qint64 maxCsvBytes = qint64(256) * 1024 * 1024;
    static constexpr qint64 maxCsvLineBytes = qint64(16) * 1024 * 1024;
    // The rows of the used range, each without its trailing empty cells.
    ErrorCodeString readSheet(const QString& sheetName, QVector<QStringList>& rows);

    // The rows of sheet `sheetName` as the meter-code tables' CSV: lines
    // ended by CR LF, each padded to the widest row, fields split at every
    // comma with no quoting (a double quote is a character like any other).
    // A cell holding a comma or a line break, which such a file cannot
    // hold, is refused naming the sheet and the cell, and so is a line or
    // a file past the bounds above.
    static ErrorCodeString toCsv(const QString& sheetName, const QVector<QStringList>& rows, QByteArray& csv);

private:
    // Reads to the next element start or end; false at the end, and with
    // an error on a DTD.
    bool next(QXmlStreamReader& xml, ErrorCodeString& error, const QString& part);
    ErrorCodeString openParts(const QString& path);
    ErrorCodeString readSharedStrings(const QString& path);

    ZipArchiveReader zip_;
    QStringList names_;
    QHash<QString, QString> targets_; // sheet name -> part path
    QStringList shared_;
    QVector<qint64> sharedBytes_; // each shared string's length in UTF-8
    bool notWorkbook_ = false;
    bool dtdSeen_ = false;
};
