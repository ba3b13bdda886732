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

    // Code 4 when the file is no workbook or breaks a limit, and when its
    // parts contradict themselves: a sheet or relationship named twice, a
    // shared string inside another, the shared strings' part outside the
    // archive.
    ErrorCodeString open(const QString& path);
    // After a failed open: the file is no readable workbook at all, as
    // opposed to one refused for its sizes, a DTD or its named damage.
    bool notWorkbook() const { return notWorkbook_; }
    // In workbook order; none after a failed open.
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
    // Cells land where their references put them, and a row or cell
    // without a reference follows the one before. Where that place is in
    // doubt the sheet is refused naming the row or cell: a row numbered at
    // or above the row before it, a cell given twice, of another row, past
    // column XFD or outside any row, and a shared string or truth value the
    // workbook does not hold. A sheet whose relationship climbs out of the
    // archive is refused naming that part.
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
    void clear();
    ErrorCodeString openParts(const QString& path);
    ErrorCodeString readSharedStrings(const QString& path);
    ErrorCodeString readSheetData(const QString& sheetName, const QString& part, const QByteArray& data,
                                  QVector<QStringList>& rows);
    // A workbook whose parts contradict themselves.
    ErrorCodeString damaged(const ErrorCodeString& error);

    ZipArchiveReader zip_;
    QStringList names_;
    QHash<QString, QString> targets_; // sheet name -> part path
    QHash<QString, QString> outside_; // sheet name -> its target past the archive's root
    QStringList shared_;
    QVector<qint64> sharedBytes_; // each shared string's length in UTF-8
    bool notWorkbook_ = false;
    bool dtdSeen_ = false;
    bool damaged_ = false;
};
