#pragma once

#include <QByteArray>
#include <QString>

// The names and texts of the file choice popups.
class FileChoiceNames
{
public:
    // The chosen script path, with ".sql" appended unless it holds ".sql" or
    // ".SQL" somewhere (case-sensitive).
    static QString sqlScriptPath(const QString& chosen);
    // The chosen export path, with ".csv" appended unless it holds ".csv"
    // somewhere (case-sensitive).
    static QString csvExportPath(const QString& chosen);
    // A script file's bytes as UTF-8 text, up to the first NUL byte.
    static QString scriptText(const QByteArray& bytes);
    // The text of the script file at path; empty when it cannot be read.
    static QString readScript(const QString& path);
};
