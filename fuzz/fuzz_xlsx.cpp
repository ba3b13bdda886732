// Workbooks as the meter-code update reads them. An input that starts as a
// ZIP archive does ("PK\3\4") is the .xlsx file itself: its headers, sizes
// and deflate streams go to ZipArchiveReader as they are. Any other input
// is the parts of a workbook, each "name\ncontent" and ended by a NUL byte,
// stored in a fresh archive with their right checksums, so that the XML of
// the parts is read past the archive's checks.
//
// Every entry of the archive is read, and every sheet of the workbook. A
// sheet read stays within the reader's bounds; its CSV (toCsv), read back
// line by line as the meter-code tables read it, gives the rows that were
// read; and HlnCodeTable::importFromExcel, asked for the first sheet, gives
// the same CSV or the same refusal.
#include "FuzzSupport.h"

#include "import/tables/CsvImportFile.h"
#include "import/tables/HlnCodeTable.h"
#include "import/xlsx/XlsxWorkbookReader.h"
#include "import/xlsx/ZipArchiveReader.h"
#include "support/HandMadeWorkbook.h"

#include <QFile>
#include <QPair>
#include <QTemporaryDir>
#include <QVector>

namespace {

QByteArray archiveOf(const QByteArray& input)
{
    if (input.startsWith("PK\x03\x04"))
        return input;
    QVector<QPair<QByteArray, QByteArray>> parts;
    for (const QByteArray& part : input.split('\0')) {
        const int cut = part.indexOf('\n');
        if (cut > 0)
            parts.append({part.left(cut), part.mid(cut + 1)});
    }
    // Stored, so that the parts reach the readers as the input has them.
    return handmadeworkbook::zip(parts, true);
}

QString temporaryPath(const QString& name)
{
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    return dir.filePath(name);
}

void readEveryEntry(const QString& path)
{
    const ZipArchiveReader::Limits limits;
    ZipArchiveReader zip(limits);
    if (zip.open(path).errorCode != 0)
        return;
    FUZZ_CHECK(zip.entryNames().size() <= limits.maxEntries);
    for (const QString& name : zip.entryNames()) {
        QByteArray data;
        const ErrorCodeString read = zip.read(name, data);
        if (read.errorCode == 0)
            FUZZ_CHECK(data.size() <= limits.maxEntrySize);
        else
            FUZZ_CHECK(read.errorCode == 4 && data.isEmpty());
    }
}

// The CSV read back line by line, each line split at every comma as the
// meter-code tables split their rows, gives the rows padded to the widest.
void checkCsvRoundTrip(const QVector<QStringList>& rows, int width, const QByteArray& csv)
{
    CsvImportFile file;
    file.openText(csv, "fuzz");
    int r = 0;
    while (!file.atEnd()) {
        QByteArray line;
        ErrorCodeString error;
        FUZZ_CHECK(file.readLine(line, error));
        FUZZ_CHECK(line.size() <= XlsxWorkbookReader::maxCsvLineBytes);
        const QStringList fields = CsvImportFile::dataText(line).split(QLatin1Char(','));
        FUZZ_CHECK(r < rows.size());
        QStringList expected = rows.at(r);
        while (expected.size() < width)
            expected.append(QString());
        if (fields != expected) {
            std::fprintf(stderr, "row %d: %s -> %s\n", r + 1, qPrintable(expected.join(QLatin1Char('|'))),
                         qPrintable(fields.join(QLatin1Char('|'))));
            FUZZ_CHECK(fields == expected);
        }
        ++r;
    }
    FUZZ_CHECK(r == rows.size());

    // The header line is read with quoting; without a quote in it, and
    // without a U+FEFF first (the file's byte-order mark), it is the first
    // row.
    const QStringList& first = rows.first();
    if (width > CsvImportFile::maxColumns || first.join(QString()).contains(QLatin1Char('"'))
        || (!first.isEmpty() && first.first().startsWith(QChar(0xFEFF))))
        return;
    CsvImportFile again;
    again.openText(csv, "fuzz");
    QStringList header;
    ErrorCodeString error;
    FUZZ_CHECK(again.readHeader(header, error));
    QStringList expected = first;
    while (expected.size() < width)
        expected.append(QString());
    FUZZ_CHECK(header == expected);
}

bool holdsLineOrComma(const QVector<QStringList>& rows)
{
    for (const QStringList& row : rows) {
        for (const QString& cell : row) {
            if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n')))
                return true;
        }
    }
    return false;
}

// Reads `sheet`; its CSV, or the refusal, in `csv` and `result`.
void readSheet(XlsxWorkbookReader& reader, const QString& sheet, QByteArray& csv, ErrorCodeString& result)
{
    csv.clear();
    QVector<QStringList> rows;
    result = reader.readSheet(sheet, rows);
    if (result.errorCode != 0) {
        FUZZ_CHECK(result.errorCode == 4 && rows.isEmpty());
        return;
    }
    int width = 0;
    for (const QStringList& row : rows) {
        width = qMax(width, row.size());
        FUZZ_CHECK(row.isEmpty() || !row.last().isEmpty());
    }
    FUZZ_CHECK(rows.isEmpty() || !rows.last().isEmpty());
    FUZZ_CHECK(rows.size() <= XlsxWorkbookReader::maxRows);
    FUZZ_CHECK(qint64(rows.size()) * width <= XlsxWorkbookReader::maxCells);

    result = XlsxWorkbookReader::toCsv(sheet, rows, csv);
    if (result.errorCode != 0) {
        FUZZ_CHECK(result.errorCode == 4 && csv.isEmpty());
        FUZZ_CHECK(holdsLineOrComma(rows) || result.errorString.contains(QLatin1String("limit")));
        return;
    }
    FUZZ_CHECK(csv.size() <= XlsxWorkbookReader::maxCsvBytes);
    FUZZ_CHECK(csv.count("\r\n") == rows.size());
    if (!rows.isEmpty())
        checkCsvRoundTrip(rows, width, csv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    const QString path = temporaryPath(QStringLiteral("input.xlsx"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray archive = archiveOf(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
        FUZZ_CHECK(file.write(archive) == archive.size());
    }
    readEveryEntry(path);

    XlsxWorkbookReader reader;
    const ErrorCodeString opened = reader.open(path);
    const QString csvPath = temporaryPath(QStringLiteral("sheet_export.csv"));
    QFile::remove(csvPath);
    if (opened.errorCode != 0) {
        FUZZ_CHECK(opened.errorCode == 4 && reader.sheetNames().isEmpty());
        const ErrorCodeString update =
            HlnCodeTable::importFromExcel(path, QStringLiteral("Digit 3"), csvPath);
        FUZZ_CHECK(update.errorCode == 4);
        FUZZ_CHECK(update.errorString
                   == (reader.notWorkbook() ? QStringLiteral("Excel failed to open the file.") : opened.errorString));
        FUZZ_CHECK(!QFile::exists(csvPath));
        return 0;
    }

    const QStringList sheets = reader.sheetNames();
    QByteArray firstCsv;
    ErrorCodeString firstResult;
    for (int i = 0; i < sheets.size(); ++i) {
        QByteArray csv;
        ErrorCodeString result;
        readSheet(reader, sheets.at(i), csv, result);
        if (i == 0) {
            firstCsv = csv;
            firstResult = result;
        }
    }

    // The update takes the first sheet whose name is the one asked for.
    if (sheets.isEmpty() || sheets.first().isNull())
        return 0;
    const ErrorCodeString update = HlnCodeTable::importFromExcel(path, sheets.first(), csvPath);
    FUZZ_CHECK(update.errorCode == firstResult.errorCode);
    FUZZ_CHECK(update.errorString == firstResult.errorString);
    if (update.errorCode == 0) {
        QFile written(csvPath);
        FUZZ_CHECK(written.open(QIODevice::ReadOnly));
        FUZZ_CHECK(written.readAll() == firstCsv);
    } else {
        FUZZ_CHECK(!QFile::exists(csvPath));
    }
    return 0;
}
