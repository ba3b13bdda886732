#pragma once

#include "core/ErrorCodeString.h"
#include "import/tables/HlnChar12Record.h"
#include "import/tables/HlnChar3Record.h"
#include "import/tables/HlnCodeRecord.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

class Meter;

// The utility's meter-code tables: the digit 1-2 and digit 3 defaults and
// the user's custom codes, which turn a typed or scanned serial into meter
// fields. For the custom-file operations an empty path stands for
// customCodesPath().
class HlnCodeTable
{
public:
    // `dataFolderSound`: the data folder can hold the program's files; a
    // table of a folder the program refuses makes no file there
    // (customCodesPath() is read when it is there, never made).
    explicit HlnCodeTable(bool dataFolderSound = true);

    ErrorCodeString loadDefaultCodes(const QString& char12Path, const QString& char3Path);
    ErrorCodeString ensureCustomCodeFile(const QString& path = QString());
    ErrorCodeString loadCustomCodes(const QString& path = QString());
    // Rereads the custom file when it changed since this table last read it.
    void reloadCustomCodes(const QString& path = QString());
    // Stores the code and rewrites the file; the file's codes saved by other
    // tables in the meantime are kept.
    ErrorCodeString saveCustomCode(const HlnCodeRecord& record, const QString& path = QString());
    ErrorCodeString deleteCustomCode(const QString& code, const QString& path = QString());

    QStringList customCodes() const;
    bool isCustomCodePrefix(const QString& text) const;
    bool isDefaultCode(const QString& text) const;
    bool findCustomCode(const QString& text, HlnCodeRecord* record = nullptr) const;
    bool matchCustomCode(const QString& text, HlnCodeRecord* record = nullptr, QString* matchedCode = nullptr) const;
    Meter applyCodeToMeter(const Meter& meter, const QString& text) const;

    // Replaces the digit 1-2 or digit 3 default table ("Digit 1-2", "Digit 3")
    // by a .csv or .xlsx file: the file is checked and loaded into a fresh
    // table first, then installed as the per-user replacement by a
    // temporary file and a rename. On failure the old file and table stay.
    ErrorCodeString importDefaultCodes(const QString& filePath, const QString& selection);
    // Writes the chosen sheet of an .xlsx workbook as CSV.
    static ErrorCodeString importFromExcel(const QString& workbookPath, const QString& sheetName,
                                           const QString& csvPath);
    static ErrorCodeString validateDefaultHeaders(const QString& csvPath, bool char12);

    void clearChar12Codes() { char12_.clear(); }
    void clearChar3Codes() { char3_.clear(); }

    static QString char12ResourcePath() { return QStringLiteral(":/Library/HLNdefault/HLN Codes 1,2.csv"); }
    static QString char3ResourcePath() { return QStringLiteral(":/Library/HLNdefault/HLN chr 3.csv"); }
    static QString customCodesPath();
    static QString defaultChar12Path();
    static QString defaultChar3Path();

private:
    ErrorCodeString ensureFileLocked(const QString& path);
    ErrorCodeString writeCustomFile(const QString& path, const QMap<QString, HlnCodeRecord>& codes);

    QMap<QString, HlnChar12Record> char12_;
    QMap<QString, HlnChar3Record> char3_;
    QMap<QString, HlnCodeRecord> custom_;
    // The file's time stamp when last read, and when the read took place: a
    // write in the stamp's own clock tick leaves the stamp as it was, so a
    // file read within that window is read again.
    QDateTime lastRead_;
    QDateTime readAt_;
    // The data folder may hold the custom file (HlnCodeTable()).
    bool dataFolderSound_ = true;
};

// Header cell cleaned for comparison: byte-order marks as blanks, trimmed,
// one pair of enclosing double quotes removed, inner white space collapsed,
// upper-cased.
QString normalizeHeaderName(const QString& text);

// A sheet name or table selection cleaned for comparison: dashes and the
// minus sign as "-", white space collapsed, trimmed, upper-cased.
QString normalizeSheetKey(const QString& text);
