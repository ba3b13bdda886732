#pragma once

#include "exports/CustomExport.h"
#include "database/sqlite/SqlStatement.h"
#include "records/KeyValues.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QIODevice;

// One run of a custom export on selected records, without widgets: binds the
// records' keys into the query, runs it read-only, rewrites the rows with the
// export's rules, builds the file name and writes the file. Every step reports
// through `progress`; the questions to the user go through the hooks.
class CustomExportRun
{
    Q_DECLARE_TR_FUNCTIONS(CustomExportRun)

public:
    using Progress = std::function<void(const QString& text, bool isError)>;
    using ParamHandler = std::function<QString()>;
    // Values of the "Custom:" names; an empty map means cancelled.
    using CustomValues = std::function<QMap<QString, QString>(const QStringList& names)>;
    // Writes the bytes into the open file; false on a failure.
    using Writer = std::function<bool(QIODevice& file, const QByteArray& data)>;

    enum Outcome { Failed, Cancelled, Written };

    CustomExportRun(int target, const KeyValueArray& selectedRecords, const QString& dbPath);

    // --- Tables ---------------------------------------------------------------
    // The column of a selected row that identifies it, per target.
    static const QMap<int, QString>& targetKeyColumns();
    // "resultKeys" for result targets, else "serials".
    static QString dataParamName(int target);

    // The "More Info" rich text of an export; every text of the definition
    // is escaped.
    static QString infoText(const CustomExport& exportDef, const QString& exportPath);
    // Markup characters escaped, line feeds as <br/>.
    static QString escapeHtml(const QString& text);

    // --- Steps ------------------------------------------------------------------
    // The query without comments, its data marker turned into bound values of
    // the rows' key column (same rows as the quoted list). False, with the
    // column in missingKey, when a row lacks it.
    static bool bindSelectedKeys(const QString& query, int target, const KeyValueArray& rows, SqlStatement& out,
                                 QString& missingKey);
    // The first match of regEx in text with format's ${N} marks filled in.
    static QString regExFormat(const QString& text, const QString& regEx, const QString& format, bool allowNoIndex);
    static QString processCExportData(const KeyValueArray& records, const QStringList& fields, bool processHeader,
                                      const CustomExport::RegExDef& headerRegExDef,
                                      const QVector<CustomExport::RegExDef>& regExDefs, QString& errMsg,
                                      const Progress& progress = Progress());
    // "yyyyMMdd_hh.mm.ss"
    static QString dateTimeStamp(const QDateTime& when);
    // DateTimeStamp, Username (made safe for a file name) and GUID.
    static QMap<QString, ParamHandler> defaultParamHandlers(const QString& userName);
    // The file's path from the export's format, extension and folder
    // (exportPath when the export has none).
    Outcome buildFilePath(const CustomExport& exportDef, const QString& exportPath, QString& path) const;
    // UTF-8 through a save file: an existing file is replaced only when the
    // whole content was written.
    bool writeFile(const QString& path, const QString& content) const;

    // The whole run of the named export of `exports`.
    Outcome run(const QVector<CustomExport>& exports, const QString& exportName, const QString& exportPath);

    Progress progress;
    CustomValues customValues;
    // Asked when the file exists and `overwrite` is not set; false cancels.
    std::function<bool()> confirmOverwrite;
    Writer writer;
    QMap<QString, ParamHandler> paramHandlers;
    bool overwrite = false;
    // Path of the file written by the last successful run.
    QString outputFilePath;

private:
    void report(const QString& text, bool isError = false) const;

    int target;
    KeyValueArray selectedRecords;
    QString dbPath;
};
