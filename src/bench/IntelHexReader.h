#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QString>

// Reads an Intel HEX image: the data bytes of its data records (00) in file
// order, load addresses ignored, up to the end record (01). Other record
// types are skipped. Every failure is code 4.
class IntelHexReader
{
public:
    // Checks and reads the file at `path` into `image`. A file that cannot
    // be read, that holds no data or that lacks its end record is refused.
    static ErrorCodeString readFile(const QString& path, QByteArray& image);
    // The same for the file's content.
    static ErrorCodeString parse(const QByteArray& content, QByteArray& image);
};
