#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

// A CSV file given by the user, read line by line with bounds: a file over
// maxFileSize() or a line over maxLineSize() is refused with code 4, and so
// is a header wider than any import reads, a row with more fields than its
// header allows, and a NUL byte, each naming its line (the header is line 1).
class CsvImportFile
{
public:
    static constexpr qint64 maxFileSize() { return qint64(256) * 1024 * 1024; }
    static constexpr qint64 maxLineSize() { return qint64(16) * 1024 * 1024; }
    static constexpr int maxColumns = 1024;
    // Fields a row may hold beyond the header's (trailing commas, say).
    static constexpr int extraFields = 16;

    // Code 4 "File could not be opened or may not exist." when the path names
    // no regular file, "File could not be opened." when it does not open.
    ErrorCodeString open(const QString& path, const char* context);
    bool atEnd() const { return file_.atEnd(); }
    // One line without its LF; false with `error` set when it is too long
    // or cannot be read.
    bool readLine(QByteArray& line, ErrorCodeString& error);
    void close() { file_.close(); }

    // The header cells: the literal sequence backslash, "r", LF, then every
    // CR and LF removed, split at every comma, no trimming or quote handling.
    static QStringList headerCells(QByteArray line);
    // A data line as text: ends at a NUL byte; CR and LF bytes removed.
    static QString dataText(const QByteArray& line);

    // The checks on lines, each code 4 naming the line: a NUL byte in the
    // line; a header line of more than maxColumns cells or with a NUL byte;
    // a row of more fields than header.size() + extraFields.
    static ErrorCodeString checkNoNul(const QByteArray& line, qint64 number, const char* context);
    static ErrorCodeString checkHeaderLine(const QByteArray& line, const char* context);
    static int maxFieldsUnder(const QStringList& header) { return header.size() + extraFields; }
    static ErrorCodeString tooManyFields(qint64 number, const QStringList& header, const char* context);

    // The whole file as a table: opens it, checks that the header holds every
    // required key and splits each data line into fields (CsvFieldSplitter).
    // A row shorter than the header is refused, and so is a line that the
    // checks above refuse. Texts translate in `context`.
    static ErrorCodeString readTable(const QString& path, const char* context, const QStringList& required,
                                     QStringList& header, QVector<QStringList>& rows);

private:
    QFile file_;
};
