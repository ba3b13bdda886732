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
    // The used range: every row padded to the widest row.
    ErrorCodeString readSheet(const QString& sheetName, QVector<QStringList>& rows);

    // Rows as CSV lines ended by CR LF; a field is quoted only when it holds
    // a comma, a double quote, CR or LF.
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
