#pragma once

#include "core/ErrorCodeString.h"
#include "import/tables/CsvFieldSplitter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

// A CSV file given by the user, read line by line with bounds: a file over
// maxFileSize() or a line over maxLineSize() is refused with code 4, and so
// is a header wider than any import reads, a row with more fields than its
// header allows or a value past the header's columns, more rows or cells
// than any import takes, a NUL byte, a quote never closed, a quoted field
// that runs over more than one line or has text after its closing quote,
// and text that is not UTF-8 (UTF-16 named as such), each naming its line
// (the header is line 1). A line ends at LF, CR LF or a lone CR.
class CsvImportFile
{
public:
    static constexpr qint64 maxFileSize() { return qint64(256) * 1024 * 1024; }
    static constexpr qint64 maxLineSize() { return qint64(16) * 1024 * 1024; }
    static constexpr int maxColumns = 1024;
    // Fields a row may hold beyond the header's (trailing commas, say).
    static constexpr int extraFields = 16;
    // Data rows (a worksheet's rows) and fields of all rows together.
    static constexpr qint64 maxRows = 1048576;
    static constexpr qint64 maxCells = qint64(4) * 1024 * 1024;

    // Code 4 "File could not be opened or may not exist." when the path names
    // no regular file, "File could not be opened." when it does not open.
    // Texts translate in `context`.
    ErrorCodeString open(const QString& path, const char* context);
    // Reads `text` as the file's contents.
    void openText(const QByteArray& text, const char* context);
    bool atEnd() const { return pos_ >= buffer_.size() && device_->atEnd(); }
    // The next line without its line end; false with `error` set when it is
    // too long, cannot be read or is not UTF-8 text.
    bool readLine(QByteArray& line, ErrorCodeString& error);
    // The number of the line readLine() gave last (1 for the header).
    qint64 lineNumber() const { return lineNumber_; }
    void close() { device_->close(); }

    // Reads line 1 as the header: its cells unquoted as a row's fields are,
    // with the checks of checkHeaderLine().
    bool readHeader(QStringList& header, ErrorCodeString& error);
    // Reads the next line as a data row of at most maxFieldsUnder(header)
    // fields (CsvFieldSplitter), or with every comma splitting when
    // `atEveryComma`; counts it against maxRows and maxCells. Fields past
    // the header's count must be empty (or blank) and are dropped: a value
    // there is refused naming the line and its column.
    bool readRow(const QStringList& header, QStringList& fields, ErrorCodeString& error, bool atEveryComma = false);
    // The next data row as readRow() reads it; false at the end of the file
    // (`error` code 0) or with `error` set. Empty lines at the end of the
    // file end it; an empty line before a row, or a row of fewer fields than
    // the header, is refused with `shortRow` followed by its line number.
    bool readDataRow(const QStringList& header, QStringList& fields, ErrorCodeString& error, const QString& shortRow,
                     bool atEveryComma = false);

    // A data line as text: ends at a NUL byte; CR and LF bytes removed; a
    // U+FEFF at its start kept as a character.
    static QString dataText(const QByteArray& line);

    // The checks on lines, each code 4 naming the line: a NUL byte in the
    // line; a header line of more than maxColumns cells or with a NUL byte;
    // a row of more fields than header.size() + extraFields.
    static ErrorCodeString checkNoNul(const QByteArray& line, qint64 number, const char* context);
    static ErrorCodeString checkHeaderLine(const QByteArray& line, const char* context);
    static int maxFieldsUnder(const QStringList& header) { return header.size() + extraFields; }
    static ErrorCodeString tooManyFields(qint64 number, const QStringList& header, const char* context);
    // Column `column` (from 1) of line `number`, past the header, holds a value.
    static ErrorCodeString valuePastHeader(qint64 number, int column, const QStringList& header, const char* context);

    // The whole file as a table: opens it, checks that the header holds every
    // required key and reads each data row with readDataRow(), every row
    // then as wide as the header.
    static ErrorCodeString readTable(const QString& path, const char* context, const QStringList& required,
                                     QStringList& header, QVector<QStringList>& rows);

private:
    // Appends the next block of the file to buffer_, dropping what was read;
    // false at the end or on a read error (readError_ set).
    bool fill();
    ErrorCodeString checkText(const QByteArray& line) const;
    // The refusal of line `number`, split at `fault`. A quote not closed on
    // its line is looked for on the lines after it, which are read.
    ErrorCodeString fieldFault(CsvFieldSplitter::Fault fault, qint64 number);

    QFile file_;
    QBuffer text_;
    QIODevice* device_ = &file_;
    const char* context_ = "CsvImportFile";
    QByteArray buffer_;
    int pos_ = 0;
    bool readError_ = false;
    bool lineEmpty_ = false; // the line readRow() read last
    qint64 lineNumber_ = 0;
    qint64 rows_ = 0;
    qint64 cells_ = 0;
};
