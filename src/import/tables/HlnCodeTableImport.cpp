/*
 * Takes a CSV or .xlsx file picked for one of the two default meter-code tables and, when it
 * passes, makes it the current table on disk and in memory. A workbook is first exported to a
 * temporary CSV, so both formats share the path from the header check onward. The steps run in the
 * order header check, trial load, file write, table swap, and an error ends the import at once;
 * the map in memory is therefore touched last. Sheet names and selections are compared in the form
 * normalizeSheetKey gives them.
 */
#include "import/tables/HlnCodeTable.h"

#include "core/AtomicFileWrite.h"
#include "import/tables/CsvImportFile.h"
#include "import/tables/HlnCodeFiles.h"
#include "import/xlsx/XlsxWorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

// The workbook's CSV is read back by the CSV reader.
static_assert(XlsxWorkbookReader::maxCsvBytes == CsvImportFile::maxFileSize(), "one bound on a CSV file");
static_assert(XlsxWorkbookReader::maxCsvLineBytes == CsvImportFile::maxLineSize(), "one bound on a CSV line");

namespace {

ErrorCodeString fail(const QString& text)
{
    return ErrorCodeString(4, text);
}

// Expects a key from normalizeSheetKey, as the match is case-sensitive. The order and spacing of
// the digits do not count: DIGIT 1-2, DIGITS 1,2 and DIGIT 12 all pass.
bool names12(const QString& key)
{
    return key.contains(QLatin1String("DIGIT")) && key.contains(QLatin1Char('1')) && key.contains(QLatin1Char('2'));
}

// The digit 1-2 table takes precedence, so DIGIT 1,2,3 is not a digit 3 key and no key can name
// both tables.
bool names3(const QString& key)
{
    return key.contains(QLatin1String("DIGIT")) && key.contains(QLatin1Char('3')) && !names12(key);
}

} // namespace

QString normalizeSheetKey(const QString& text)
{
    QString t = text.trimmed();
    // Dashes pasted from a document count as a plain hyphen: Digit 1-2 written with an en dash
    // gives the same key as the typed form.
    for (const ushort dash : {0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2212})
        t.replace(QChar(dash), QLatin1Char('-'));
    return t.simplified().toUpper();
}

// Reads just the header record, collects its cells in a set and looks up the required names there.
// Column order, extra columns and repeated names therefore make no difference, and the error names
// the first missing column in the order of the lists below.
ErrorCodeString HlnCodeTable::validateDefaultHeaders(const QString& csvPath, bool char12)
{
    CsvImportFile file;
    if (file.open(csvPath, "HlnCodeTable").errorCode != 0)
        return fail(QStringLiteral("Unable to open CSV for header validation."));
    if (file.atEnd())
        return fail(QStringLiteral("CSV file is empty."));
    QStringList header;
    ErrorCodeString error;
    if (!file.readHeader(header, error))
        return error;
    file.close();
    QSet<QString> names;
    for (const QString& cell : header)
        names.insert(normalizeHeaderName(cell));

    static const QStringList required12{
        QStringLiteral("TEST CODE"), QStringLiteral("FORM"), QStringLiteral("BASE"), QStringLiteral("VOLTS"),
        QStringLiteral("TA"), QStringLiteral("KH (WATTHOURS PER DISK REVOLUTION)"), QStringLiteral("RR"),
        QStringLiteral("PHASE"), QStringLiteral("WIRE"), QStringLiteral("KT (ELECTRONIC TEST PULSE VALUE)")};
    static const QStringList required3{QStringLiteral("BARCODE CHARACTER"),
                                       QStringLiteral("HLN INTERNAL  METER DATA SYSTEM CODE"),
                                       QStringLiteral("MANUFACTURER NAME")};
    for (const QString& name : char12 ? required12 : required3) {
        // The required names pass through the same cleaning as the cells. One of them holds two
        // blanks after INTERNAL, which would never equal a cell whose inner white space has been
        // collapsed.
        if (!names.contains(normalizeHeaderName(name)))
            return fail((char12 ? QStringLiteral("CSV missing required column for Digit 1-2: %1")
                                : QStringLiteral("CSV missing required column for Digit 3: %1"))
                            .arg(name));
    }
    return ErrorCodeString();
}

ErrorCodeString HlnCodeTable::importFromExcel(const QString& workbookPath, const QString& sheetName,
                                              const QString& csvPath)
{
    XlsxWorkbookReader reader;
    const ErrorCodeString opened = reader.open(workbookPath);
    if (opened.errorCode != 0)
        return reader.notWorkbook() ? fail(QStringLiteral("Excel failed to open the file.")) : opened;

    const QString wanted = normalizeSheetKey(sheetName);
    const bool wants12 = names12(wanted);
    const bool wants3 = names3(wanted);
    QString chosen;
    // An exact key ends the search; a looser match is kept while the search goes on. Wanting Digit
    // 3 from the sheets Digit 3 old and Digit 3 new thus gives the second, while a later sheet
    // named Digit 3 would win over both.
    for (const QString& name : reader.sheetNames()) {
        const QString key = normalizeSheetKey(name);
        if (key == wanted) {
            chosen = name;
            break;
        }
        if ((wants12 && names12(key)) || (wants3 && key.contains(QLatin1String("DIGIT")) && key.contains(QLatin1Char('3'))))
            chosen = name;
    }
    if (chosen.isNull())
        return fail(QStringLiteral("Excel sheet not found: %1. Available sheets: %2")
                        .arg(sheetName, reader.sheetNames().join(QStringLiteral(", "))));

    QVector<QStringList> rows;
    const ErrorCodeString read = reader.readSheet(chosen, rows);
    if (read.errorCode != 0)
        return read;
    QByteArray csv;
    const ErrorCodeString written = XlsxWorkbookReader::toCsv(chosen, rows, csv);
    if (written.errorCode != 0)
        return written;
    rows.clear();
    if (!writeFileAtomically(csvPath, csv) || !QFileInfo::exists(csvPath))
        return fail(QStringLiteral("Excel export to CSV failed."));
    return ErrorCodeString();
}

ErrorCodeString HlnCodeTable::importDefaultCodes(const QString& filePath, const QString& selection)
{
    const QString path = filePath.trimmed();
    if (path.isEmpty())
        return fail(QStringLiteral("File path is empty."));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return fail(QStringLiteral("File does not exist."));
    const QString sheet = selection.trimmed();
    if (sheet.isEmpty())
        return fail(QStringLiteral("Sheet name is empty."));
    const QString key = normalizeSheetKey(sheet);
    const bool char12 = names12(key);
    if (!char12 && !names3(key))
        return fail(QStringLiteral("Unknown selection. Use 'Digit 1-2' or 'Digit 3'."));

    const QString suffix = info.suffix().toLower();
    // Stands at function scope because csvPath may point into it: the folder and the exported CSV
    // are deleted when temp is destroyed, and the file is still read for the header check, the
    // load and the final copy.
    QTemporaryDir temp;
    QString csvPath;
    if (suffix == QLatin1String("xls")) {
        return fail(QStringLiteral(".xls workbooks are not supported; save the sheet as .xlsx or .csv"));
    } else if (suffix == QLatin1String("xlsx")) {
        if (!temp.isValid())
            return fail(QStringLiteral("Unable to create temp directory."));
        csvPath = temp.filePath(QStringLiteral("sheet_export.csv"));
        const ErrorCodeString exported = importFromExcel(path, sheet, csvPath);
        if (exported.errorCode != 0)
            return exported;
    } else if (suffix == QLatin1String("csv")) {
        if (info.size() > qint64(256) * 1024 * 1024)
            return fail(QStringLiteral("CSV file is larger than the limit of 256 MiB."));
        csvPath = path;
    } else {
        return fail(QStringLiteral("Unsupported file type. Use .csv, .xls, or .xlsx."));
    }

    const ErrorCodeString valid = validateDefaultHeaders(csvPath, char12);
    if (valid.errorCode != 0)
        return valid;

    // Load the candidate on its own first: a file whose rows fail to load
    // is never installed.
    HlnCodeFiles::Snapshot<HlnCodeFiles::Char12Map> loaded12;
    HlnCodeFiles::Snapshot<HlnCodeFiles::Char3Map> loaded3;
    // Just the chosen loader runs; the other snapshot stays as constructed. The assignment keeps
    // the map for the swap at the end while its result is tested here.
    const ErrorCodeString loaded = char12 ? (loaded12 = HlnCodeFiles::char12(csvPath)).result
                                          : (loaded3 = HlnCodeFiles::char3(csvPath)).result;
    if (loaded.errorCode != 0)
        return loaded;

    QFile source(csvPath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Failed to copy CSV into app data folder."));
    const QByteArray bytes = source.readAll();
    source.close();
    const QString target = char12 ? defaultChar12Path() : defaultChar3Path();
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!writeFileAtomically(target, bytes))
        return fail(QStringLiteral("Failed to copy CSV into app data folder."));

    if (char12)
        char12_ = loaded12.map;
    else
        char3_ = loaded3.map;
    return ErrorCodeString();
}
