/*
 * Turns one sheet of an .xlsx workbook into rows of text and those rows into CSV bytes. open()
 * must come first: it reads the relationships, then the sheet list that refers to them, then the
 * shared strings, and keeps the results in members that readSheet looks up by sheet name and
 * string index. toCsv uses none of that state and works on the rows alone. XML passes through
 * next(), which ends the loop at a DTD or a syntax error. Text, rows and cells are counted while a
 * sheet is read, so an oversized one is refused early.
 */
#include "import/xlsx/XlsxWorkbookReader.h"

#include <QXmlStreamReader>

namespace {

// The id that ties a sheet to its relationship is an attribute in this namespace. Looking it up by
// namespace works for whatever prefix the file declares, while a plain id would not match.
const QString relNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

ErrorCodeString xmlError(const QString& part, const QXmlStreamReader& xml)
{
    return ErrorCodeString(4, QStringLiteral("Workbook part %1 is not readable: %2").arg(part, xml.errorString()));
}

// The part a relationship target names, relative to the folder
// `baseFolder`; false when the target climbs past the archive's root.
bool resolve(const QString& baseFolder, const QString& target, QString& part)
{
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/')))
        parts = baseFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            if (parts.isEmpty())
                return false;
            parts.removeLast();
        } else if (p != QLatin1String(".")) {
            parts.append(p);
        }
    }
    part = parts.join(QLatin1Char('/'));
    return true;
}

ErrorCodeString outsideArchive(const QString& target)
{
    return ErrorCodeString(4, QStringLiteral("Workbook part %1 lies outside the archive.").arg(target));
}

// A cell reference such as "BC12": column 54 (0-based) and row 12. False
// when it is not one to three capital letters and a row number.
bool parseReference(const QString& ref, int& column, qint64& row)
{
    column = 0;
    row = 0;
    const int n = ref.size();
    int i = 0;
    // Letters are digits of base 26 running from 1 to 26: for BC, B gives 2 and C gives 2 * 26 + 3
    // = 55, which the last step lowers to 54. The loop accepts a fourth letter so that the test
    // after it can tell ABCD from a valid three-letter column.
    for (; i < n && i < 4 && ref.at(i) >= QLatin1Char('A') && ref.at(i) <= QLatin1Char('Z'); ++i)
        column = column * 26 + (ref.at(i).unicode() - 'A' + 1);
    if (i == 0 || i > 3 || i == n || n - i > 10)
        return false;
    for (; i < n; ++i) {
        if (ref.at(i) < QLatin1Char('0') || ref.at(i) > QLatin1Char('9'))
            return false;
        row = row * 10 + (ref.at(i).unicode() - '0');
    }
    --column;
    return row > 0;
}

// "A" for column 0, "AA" for 26.
QString columnName(int column)
{
    QString name;
    // This numbering has no zero digit, hence the c - 1 in both places: column 54 starts as 55,
    // giving C and then c = 2, which gives B, so BC.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

// Counts the UTF-8 bytes without building the encoded text: 1 for A, 2 for U+00E9, 3 for U+20AC,
// and 4 for a surrogate pair, whose second half is skipped. The size limits in readSheetData and
// toCsv are in these bytes, not in characters.
qint64 utf8Bytes(const QString& text)
{
    qint64 bytes = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// A CSV line's bytes besides its text: the commas of `width` fields, CR LF.
qint64 lineOverhead(int width)
{
    return qMax(width - 1, 0) + 2;
}

ErrorCodeString tooMuchText(const QString& sheetName)
{
    return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 holds more than the limit of 256 MiB of text.")
                                  .arg(sheetName));
}

// Fifteen significant digits drop the tail of a binary fraction: 0.10000000000000001 becomes 0.1.
// Text that is no number, an empty value included, comes back unchanged.
QString numberText(const QString& raw)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    return ok ? QString::number(v, 'g', 15) : raw;
}

} // namespace

// Moves to the next start or end tag and skips text, comments and the like. False means either the
// end of the part or a failure, so a caller has to look at error after its loop; a clean end
// leaves error as it was, so it must be clear on entry.
bool XlsxWorkbookReader::next(QXmlStreamReader& xml, ErrorCodeString& error, const QString& part)
{
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        // A DTD can declare entities that expand to far more text than the part holds, so the part
        // is given up here, before its root element is reached.
        if (t == QXmlStreamReader::DTD) {
            dtdSeen_ = true;
            error = ErrorCodeString(4, QStringLiteral("Workbook part %1 holds a DTD, which is refused.").arg(part));
            return false;
        }
        if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement)
            return true;
    }
    if (xml.hasError())
        error = xmlError(part, xml);
    return false;
}

ErrorCodeString XlsxWorkbookReader::open(const QString& path)
{
    clear();
    dtdSeen_ = false;
    damaged_ = false;
    const ErrorCodeString result = openParts(path);
    // True for a failure with no more exact cause, such as an archive without the workbook part;
    // importFromExcel then puts a general message in place of this error. clear() does not reset
    // these flags, so they outlast the failed open.
    notWorkbook_ = result.errorCode != 0 && !zip_.refused() && !zip_.damaged() && !dtdSeen_ && !damaged_;
    // A workbook not opened has no sheets.
    if (result.errorCode != 0)
        clear();
    return result;
}

void XlsxWorkbookReader::clear()
{
    names_.clear();
    targets_.clear();
    outside_.clear();
    shared_.clear();
    sharedBytes_.clear();
}

ErrorCodeString XlsxWorkbookReader::damaged(const ErrorCodeString& error)
{
    damaged_ = true;
    return error;
}

ErrorCodeString XlsxWorkbookReader::openParts(const QString& path)
{
    ErrorCodeString result = zip_.open(path);
    if (result.errorCode != 0)
        return result;
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!zip_.contains(workbookPart))
        return ErrorCodeString(4, QStringLiteral("Not an .xlsx workbook."));

    // Relationship id -> part, or -> the target as written when it lies
    // outside the archive.
    QHash<QString, QString> relTargets;
    QHash<QString, QString> relOutside;
    QString sharedPart;
    QString sharedOutside;
    if (zip_.contains(relsPart)) {
        QByteArray data;
        result = zip_.read(relsPart, data);
        if (result.errorCode != 0)
            return result;
        QXmlStreamReader xml(data);
        while (next(xml, result, relsPart)) {
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const QXmlStreamAttributes a = xml.attributes();
                const QString id = a.value(QLatin1String("Id")).toString();
                const QString written = a.value(QLatin1String("Target")).toString();
                if (relTargets.contains(id) || relOutside.contains(id))
                    return damaged(ErrorCodeString(
                        4, QStringLiteral("Workbook part %1 names the relationship %2 twice.").arg(relsPart, id)));
                QString target;
                const bool inside = resolve(QStringLiteral("xl"), written, target);
                if (inside)
                    relTargets.insert(id, target);
                else
                    relOutside.insert(id, written);
                // The last such relationship counts, so both variables are set each time. An
                // outside target holds at least one .. and is thus never a null string, which the
                // test after the loop relies on.
                if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings"))) {
                    sharedPart = inside ? target : QString();
                    sharedOutside = inside ? QString() : written;
                }
            }
        }
        if (result.errorCode != 0)
            return result;
    }
    // Shared strings outside the archive fail the whole workbook, as cells of any sheet may refer
    // to them. A sheet outside it is just noted in outside_ and fails when that sheet is read.
    if (!sharedOutside.isNull())
        return damaged(outsideArchive(sharedOutside));

    QByteArray data;
    result = zip_.read(workbookPart, data);
    if (result.errorCode != 0)
        return result;
    QXmlStreamReader xml(data);
    while (next(xml, result, workbookPart)) {
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString name = a.value(QLatin1String("name")).toString();
            const QString id = a.value(relNs, QLatin1String("id")).toString();
            // The sheet read by this name would be the other one's.
            if (names_.contains(name))
                return damaged(ErrorCodeString(
                    4, QStringLiteral("Workbook part %1 names the sheet %2 twice.").arg(workbookPart, name)));
            // An id without a relationship yields an empty target: the sheet is still listed by
            // name, and readSheet reports it as missing.
            names_.append(name);
            if (relOutside.contains(id))
                outside_.insert(name, relOutside.value(id));
            else
                targets_.insert(name, relTargets.value(id));
        }
    }
    if (result.errorCode != 0)
        return result;
    if (!sharedPart.isEmpty() && zip_.contains(sharedPart))
        return readSharedStrings(sharedPart);
    return ErrorCodeString();
}

// Cells refer to these strings by position, so each si element adds exactly one entry, even an
// empty one, to shared_ and sharedBytes_ alike. Rich text splits a string over several t elements,
// which are joined in order.
ErrorCodeString XlsxWorkbookReader::readSharedStrings(const QString& part)
{
    QByteArray data;
    ErrorCodeString result = zip_.read(part, data);
    if (result.errorCode != 0)
        return result;
    QXmlStreamReader xml(data);
    QString current;
    bool inItem = false;
    bool inPhonetic = false;
    while (next(xml, result, part)) {
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("si")) {
                // Every string after it would take the wrong index.
                if (inItem)
                    return damaged(ErrorCodeString(
                        4, QStringLiteral("Workbook part %1 holds a shared string inside another.").arg(part)));
                inItem = true;
                current.clear();
            } else if (name == QLatin1String("rPh")) {
                // Phonetic runs hold a reading aid for the text; joined to it, they would change
                // the value.
                inPhonetic = true;
            } else if (name == QLatin1String("t") && inItem && !inPhonetic) {
                current += xml.readElementText();
                if (xml.hasError())
                    return xmlError(part, xml);
            }
        } else if (name == QLatin1String("si")) {
            shared_.append(current);
            sharedBytes_.append(utf8Bytes(current));
            inItem = false;
        } else if (name == QLatin1String("rPh")) {
            inPhonetic = false;
        }
    }
    return result;
}

ErrorCodeString XlsxWorkbookReader::readSheet(const QString& sheetName, QVector<QStringList>& rows)
{
    rows.clear();
    if (outside_.contains(sheetName))
        return outsideArchive(outside_.value(sheetName));
    const QString part = targets_.value(sheetName);
    if (!names_.contains(sheetName) || part.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 is missing.").arg(sheetName));
    QByteArray data;
    ErrorCodeString result = zip_.read(part, data);
    if (result.errorCode != 0)
        return result;
    result = readSheetData(sheetName, part, data, rows);
    if (result.errorCode != 0)
        rows.clear();
    return result;
}

// Walks the sheet as a small state machine: a row start sets the row number, a cell start fixes
// the column, value elements gather text, the cell end converts it and the row end stores the row.
// Row n of the sheet ends up at rows[n - 1], which toCsv depends on for the cell names in its
// errors.
ErrorCodeString XlsxWorkbookReader::readSheetData(const QString& sheetName, const QString& part,
                                                  const QByteArray& data, QVector<QStringList>& rows)
{
    const auto refuse = [&sheetName](const QString& text) {
        return ErrorCodeString(4, QStringLiteral("Workbook sheet %1, %2").arg(sheetName, text));
    };
    QXmlStreamReader xml(data);
    ErrorCodeString result;
    int width = 0;
    QStringList row;
    int rowNumber = 0;
    int column = -1;
    QString cellName;
    QString cellType;
    QString value;
    bool inSheetData = false;
    bool inRow = false;
    bool inCell = false;
    bool hasValue = false;
    // The text of the cells read so far, as toCsv writes it, and of each
    // cell of the row; -1 for a place no cell has filled.
    qint64 textBytes = 0;
    QVector<qint64> rowBytes;
    while (next(xml, result, part)) {
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("sheetData")) {
                inSheetData = true;
            } else if (name == QLatin1String("row") && inSheetData && !inRow) {
                // Rows without a number follow the one before; numbered
                // rows come in ascending order.
                const QStringRef written = xml.attributes().value(QLatin1String("r"));
                qint64 wanted = rowNumber + 1;
                if (!written.isNull()) {
                    bool ok = false;
                    wanted = written.toLongLong(&ok);
                    if (!ok || wanted < 1)
                        return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 holds a row numbered %2, which is "
                                                                 "not a row number.")
                                                      .arg(sheetName, written));
                    if (wanted <= rowNumber)
                        return refuse(QStringLiteral("row %1, comes after row %2.").arg(wanted).arg(rowNumber));
                }
                // Tested before the padding loop and the cast to int: otherwise one row with a
                // huge number would add that many empty rows.
                if (wanted > maxRows)
                    return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 has more than %2 rows.")
                                                  .arg(sheetName)
                                                  .arg(maxRows));
                // Rows left out of the sheet become empty ones. With row 5 after row 2, rows 3 and
                // 4 are added here and row 5 at its end tag.
                while (rowNumber + 1 < wanted) {
                    rows.append(QStringList());
                    ++rowNumber;
                }
                rowNumber = int(wanted);
                inRow = true;
                column = -1;
                row.clear();
                rowBytes.clear();
            } else if (name == QLatin1String("c") && inSheetData && !inCell) {
                const QString written = xml.attributes().value(QLatin1String("r")).toString();
                if (!inRow)
                    return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 holds a cell %2 outside any row.")
                                                  .arg(sheetName, written));
                if (written.isEmpty()) {
                    // Follows the cell before.
                    ++column;
                    cellName = columnName(column) + QString::number(rowNumber);
                } else {
                    qint64 cellRow = 0;
                    if (!parseReference(written, column, cellRow))
                        return refuse(QStringLiteral("row %1, holds a cell named %2, which is not a cell reference.")
                                          .arg(rowNumber)
                                          .arg(written));
                    if (cellRow != rowNumber)
                        return refuse(QStringLiteral("cell %1, lies in row %2.").arg(written).arg(rowNumber));
                    cellName = written;
                }
                // XFD is 24 * 676 + 6 * 26 + 4 = 16384 counted from 1, so 16383 is the last index
                // allowed. Checking here also bounds the padding at the cell's end tag.
                if (column >= 16384)
                    return refuse(QStringLiteral("cell %1, lies past the last column, XFD.").arg(cellName));
                // Cells may come in any column order, so a place already passed may still be free:
                // with C1 before A1, rowBytes holds -1 for A and B, and A1 is accepted.
                if (column < rowBytes.size() && rowBytes.at(column) >= 0)
                    return refuse(QStringLiteral("cell %1, is given twice.").arg(cellName));
                cellType = xml.attributes().value(QLatin1String("t")).toString();
                value.clear();
                hasValue = false;
                inCell = true;
            } else if (inCell && (name == QLatin1String("v") || name == QLatin1String("t"))) {
                value += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
                if (xml.hasError())
                    return xmlError(part, xml);
            }
        } else if (name == QLatin1String("c") && inCell) {
            inCell = false;
            QString text;
            qint64 bytes = -1;
            // hasValue separates a cell without a v element, which is empty, from one with an
            // unusable index, which is refused.
            if (cellType == QLatin1String("s") && hasValue) {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= shared_.size())
                    return refuse(QStringLiteral("cell %1, names the shared string %2, which the workbook does not "
                                                 "hold.")
                                      .arg(cellName, value));
                text = shared_.at(index);
                bytes = sharedBytes_.at(index);
            } else if (cellType == QLatin1String("s")) {
                // No value: an empty cell.
            } else if (cellType == QLatin1String("b")) {
                if (value == QLatin1String("1") || value == QLatin1String("true"))
                    text = QStringLiteral("TRUE");
                else if (value == QLatin1String("0") || value == QLatin1String("false"))
                    text = QStringLiteral("FALSE");
                else if (!value.isEmpty())
                    return refuse(QStringLiteral("cell %1, holds %2, which is not a truth value.").arg(cellName, value));
            } else if (cellType.isEmpty() || cellType == QLatin1String("n")) {
                text = numberText(value);
            } else {
                text = value;
            }
            if (bytes < 0)
                bytes = utf8Bytes(text);
            while (row.size() < column) {
                row.append(QString());
                rowBytes.append(-1);
            }
            if (row.size() == column) {
                row.append(text);
                rowBytes.append(bytes);
            } else {
                row[column] = text;
                rowBytes[column] = bytes;
            }
            // One long shared string can be named by many cells at little cost in memory, since
            // QString shares its data, but toCsv writes it out for each. Counting per cell stops
            // the sheet at the limit.
            textBytes += bytes;
            if (textBytes > maxCsvBytes)
                return tooMuchText(sheetName);
        } else if (name == QLatin1String("row") && inRow) {
            inRow = false;
            // Trailing empty cells do not widen the used range.
            while (!row.isEmpty() && row.last().isEmpty())
                row.removeLast();
            width = qMax(width, row.size());
            // The used range ends at the last row that holds a cell.
            if (!row.isEmpty() && qint64(rowNumber) * width > maxCells)
                return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 is larger than the limit of %2 cells "
                                                         "(%3 rows by %4 columns).")
                                              .arg(sheetName)
                                              .arg(maxCells)
                                              .arg(rowNumber)
                                              .arg(width));
            // The rows up to this one as CSV lines, as wide as the widest yet.
            if (!row.isEmpty() && textBytes + qint64(rowNumber) * lineOverhead(width) > maxCsvBytes)
                return tooMuchText(sheetName);
            rows.append(row);
        } else if (name == QLatin1String("sheetData")) {
            inSheetData = false;
        }
    }
    if (result.errorCode != 0)
        return result;
    // Empty rows at the end, whether padded or present in the sheet, are outside the used range
    // and would become CSV lines without text.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return ErrorCodeString();
}

// Makes two passes: the first checks each cell and adds up the size, the second writes, so csv
// stays empty when a check fails. No cell is quoted; a comma or line break would change the
// table's shape and is refused with the cell's name.
ErrorCodeString XlsxWorkbookReader::toCsv(const QString& sheetName, const QVector<QStringList>& rows, QByteArray& csv)
{
    csv.clear();
    int width = 0;
    for (const QStringList& row : rows)
        width = qMax(width, row.size());
    qint64 total = 0;
    for (int r = 0; r < rows.size(); ++r) {
        // Each line is as wide as the widest row. With 3 columns, the cells A, empty and 7 make 4
        // bytes of overhead and 2 of text, the 6 bytes of A,,7 with CR LF.
        qint64 line = lineOverhead(width);
        const QStringList& row = rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QString& cell = row.at(c);
            const char* refused = nullptr;
            if (cell.contains(QLatin1Char(',')))
                refused = "holds a comma, which the meter-code table would read as two fields.";
            else if (cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n')))
                refused = "holds a line break, which the meter-code table would read as two rows.";
            if (refused)
                return ErrorCodeString(4, QStringLiteral("Workbook sheet %1, cell %2%3, %4")
                                              .arg(sheetName, columnName(c))
                                              .arg(r + 1)
                                              .arg(QLatin1String(refused)));
            line += utf8Bytes(cell);
        }
        if (line - 2 > maxCsvLineBytes)
            return ErrorCodeString(4, QStringLiteral("Workbook sheet %1, row %2, holds more than the limit of 16 MiB "
                                                     "of text.")
                                          .arg(sheetName)
                                          .arg(r + 1));
        total += line;
    }
    if (total > maxCsvBytes)
        return tooMuchText(sheetName);

    // The total is within the limit of 256 MiB here, so it fits an int, and one allocation serves
    // the whole text.
    csv.reserve(int(total));
    for (const QStringList& row : rows) {
        for (int c = 0; c < width; ++c) {
            if (c > 0)
                csv += ',';
            if (c < row.size())
                csv += row.at(c).toUtf8();
        }
        csv += "\r\n";
    }
    return ErrorCodeString();
}
