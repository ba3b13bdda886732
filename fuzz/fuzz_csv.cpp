// The CSV reader of the import files. The first byte picks how rows split
// (quoted fields, or at every comma as the meter-code tables and charger
// files are read); the rest is the file. What was read stays within the
// reader's bounds, and writing it with the program's own CSV writer and
// reading that again gives the same header and rows.
#include "FuzzSupport.h"
#include "ScratchFile.h"

#include "exports/QueryResultCsv.h"
#include "import/tables/CsvImportFile.h"

#include <QStringList>
#include <QVector>

namespace {

const char* const context = "CsvImportFile";

struct Table
{
    ErrorCodeString result;
    QStringList header;
    QVector<QStringList> rows;
};

Table readText(const QByteArray& text, bool atEveryComma)
{
    Table t;
    CsvImportFile file;
    file.openText(text, context);
    if (!file.readHeader(t.header, t.result))
        return t;
    QStringList fields;
    while (file.readDataRow(t.header, fields, t.result, QStringLiteral("short row"), atEveryComma))
        t.rows.append(fields);
    return t;
}

// As the program writes a CSV file, with a byte-order mark first (the
// reader takes one off). An empty line is no row: a lone empty field is
// written quoted, or split at every comma as an empty field and an empty
// one past the header.
QByteArray write(const Table& t, bool atEveryComma)
{
    const auto line = [](const QStringList& cells, bool quoted) {
        QStringList out;
        for (const QString& cell : cells)
            out.append(quoted ? QueryResultCsv::field(cell) : cell);
        QString joined = out.join(QLatin1Char(','));
        if (joined.isEmpty())
            joined = quoted ? QStringLiteral("\"\"") : QStringLiteral(",");
        return joined.toUtf8() + '\n';
    };
    QByteArray csv("\xEF\xBB\xBF");
    csv += line(t.header, true);
    for (const QStringList& row : t.rows)
        csv += line(row, !atEveryComma);
    return csv;
}

void checkBounds(const Table& t)
{
    if (t.result.errorCode != 0) {
        FUZZ_CHECK(t.result.errorCode == 4);
        FUZZ_CHECK(!t.result.errorString.isEmpty());
        return;
    }
    FUZZ_CHECK(t.header.size() >= 1 && t.header.size() <= CsvImportFile::maxColumns);
    FUZZ_CHECK(t.rows.size() <= CsvImportFile::maxRows);
    for (const QStringList& row : t.rows)
        FUZZ_CHECK(row.size() == t.header.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input input(data, size);
    const quint8 mode = input.byte();
    const bool atEveryComma = (mode & 1) != 0;
    const QByteArray text = input.rest();

    const Table first = readText(text, atEveryComma);
    checkBounds(first);

    if (!atEveryComma) {
        // The table as the importers read it, from a file.
        const QString path = fuzz::scratchFile(QStringLiteral("table.csv"), text);
        QStringList header;
        QVector<QStringList> rows;
        const ErrorCodeString read = CsvImportFile::readTable(path, context, QStringList(), header, rows);
        FUZZ_CHECK((read.errorCode == 0) == (first.result.errorCode == 0));
        if (read.errorCode == 0) {
            FUZZ_CHECK(header == first.header);
            FUZZ_CHECK(rows == first.rows);
        }
    }
    if (first.result.errorCode != 0)
        return 0;

    const Table second = readText(write(first, atEveryComma), atEveryComma);
    if (second.result.errorCode != 0)
        std::fprintf(stderr, "read back: %s\n", qPrintable(second.result.errorString));
    FUZZ_CHECK(second.result.errorCode == 0);
    FUZZ_CHECK(second.header == first.header);
    if (second.rows != first.rows) {
        for (int i = 0; i < first.rows.size() && i < second.rows.size(); ++i) {
            if (first.rows.at(i) != second.rows.at(i))
                std::fprintf(stderr, "row %d: [%s] -> [%s]\n", i, qPrintable(first.rows.at(i).join(QLatin1Char('|'))),
                             qPrintable(second.rows.at(i).join(QLatin1Char('|'))));
        }
        FUZZ_CHECK(second.rows == first.rows);
    }
    return 0;
}
