#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

// A CSV file given by the user, read line by line with bounds: a file over
// maxFileSize() or a line over maxLineSize() is refused with code 4.
class CsvImportFile
{
public:
    static constexpr qint64 maxFileSize() { return qint64(256) * 1024 * 1024; }
    static constexpr qint64 maxLineSize() { return qint64(16) * 1024 * 1024; }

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

    // The whole file as a table: opens it, checks that the header holds every
    // required key and splits each data line into fields (CsvFieldSplitter).
    // A row shorter than the header is refused. Texts translate in `context`.
    static ErrorCodeString readTable(const QString& path, const char* context, const QStringList& required,
                                     QStringList& header, QVector<QStringList>& rows);

private:
    QFile file_;
};
