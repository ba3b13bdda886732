#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

// The result CSV file: cells joined by "," without quoting, each line ended
// by a line feed, windows-1250 whatever the locale.
class ResultCsvFile
{
public:
    // windows-1250 bytes; a character outside the code page becomes "?".
    static QByteArray encode(const QVector<QStringList>& lines);
    // Replaces the file at path atomically; the folder is created. Code 3
    // when there is nothing to write or the file cannot be written, and
    // then no file is left behind.
    static ErrorCodeString write(const QString& path, const QVector<QStringList>& lines);
};
