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
    // The rows of the used range, each without its trailing empty cells.
    ErrorCodeString readSheet(const QString& sheetName, QVector<QStringList>& rows);

    // Rows as CSV lines ended by CR LF, each padded to the widest row as it
    // is written; a field is quoted only when it holds a comma, a double
    // quote, CR or LF.
    static QByteArray toCsv(const QVector<QStringList>& rows);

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
    bool notWorkbook_ = false;
    bool dtdSeen_ = false;
};
