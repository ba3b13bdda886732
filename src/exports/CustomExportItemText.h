#pragma once

#include "exports/CustomExport.h"

#include <QString>
#include <QVector>

// What a row of the export list shows: the rule count and the rich texts of
// its tool tips. Every text taken from a definition is HTML-escaped, so that
// a name, query or folder holding markup is shown as written.
class CustomExportItemText
{
public:
    // "<n> Entry"/"<n> Entries", a line break and the "W/ HEADERS" mark.
    static QString regExCountText(int count, bool processHeader);
    // The format and the extension joined by ".".
    static QString fileFormatText(const QString& fileNameFormat, const QString& fileExt);

    // Plain text as rich text that shows it unchanged.
    static QString plainToolTip(const QString& text);
    // Escaped, with each line break as <br/>.
    static QString escapeHtml(const QString& text);
    // The query with its ${name} placeholders in bold blue.
    static QString beautifyQueryDisplay(const QString& query);
    // "format.ext" as a table, the format's <name> placeholders in bold blue.
    static QString beautifyFileFormatDisplay(const QString& fileFormat);
    // One numbered table per rule, each followed by <br/>.
    static QString beautifyRegExDisplay(const QVector<CustomExport::RegExDef>& regExDef);
};
