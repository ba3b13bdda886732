#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The log of a CSV import save that reported problems: where it goes, what
// it holds and how it is written (windows-1250, "\n" line ends).
class ImportSaveLog
{
public:
    // A save is a success only with code 0 and no problem lines.
    static bool isSuccess(const ErrorCodeString& result, const QStringList& lines);
    // The lines, then the result's text when its code is not 0.
    static QStringList contents(const ErrorCodeString& result, const QStringList& lines);
    // "csvImport-yyyyMMddhhmmss.txt" in `folder`; a name already taken gets
    // "-2", "-3", ... before ".txt".
    static QString freePath(const QString& folder, const QDateTime& when);
    // The lines, each followed by "\n", in windows-1250.
    static QByteArray encode(const QStringList& lines);
    // Creates the folder when missing, then writes the log at a free path.
    // The path written, or an empty text when it could not be written.
    static QString write(const QString& folder, const QDateTime& when, const QStringList& lines);
};
