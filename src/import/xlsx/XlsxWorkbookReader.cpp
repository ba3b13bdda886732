#include "import/xlsx/XlsxWorkbookReader.h"

#include <QXmlStreamReader>

namespace {

const QString relNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

ErrorCodeString xmlError(const QString& part, const QXmlStreamReader& xml)
{
    return ErrorCodeString(4, QStringLiteral("Workbook part %1 is not readable: %2").arg(part, xml.errorString()));
}

// The part a relationship target names, relative to the folder of `base`.
QString resolve(const QString& baseFolder, const QString& target)
{
    QString t = target;
    if (t.startsWith(QLatin1Char('/')))
        return t.mid(1);
    QStringList parts = baseFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts.append(p);
    }
    return parts.join(QLatin1Char('/'));
}

// "BC12" -> column 54 (0-based); -1 when it has no letters.
int columnOf(const QString& ref)
{
    int col = 0;
    int letters = 0;
    for (const QChar c : ref) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            col = col * 26 + (c.unicode() - 'A' + 1);
            if (++letters > 3)
                return -1;
        } else {
            break;
        }
    }
    return letters ? col - 1 : -1;
}

// "A" for column 0, "AA" for 26.
QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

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

QString numberText(const QString& raw)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    return ok ? QString::number(v, 'g', 15) : raw;
}

} // namespace

bool XlsxWorkbookReader::next(QXmlStreamReader& xml, ErrorCodeString& error, const QString& part)
{
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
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
    names_.clear();
    targets_.clear();
    shared_.clear();
    sharedBytes_.clear();
    dtdSeen_ = false;
    const ErrorCodeString result = openParts(path);
    notWorkbook_ = result.errorCode != 0 && !zip_.refused() && !dtdSeen_;
    return result;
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

    QHash<QString, QString> relTargets;
    QString sharedPart;
    if (zip_.contains(relsPart)) {
        QByteArray data;
        result = zip_.read(relsPart, data);
        if (result.errorCode != 0)
            return result;
        QXmlStreamReader xml(data);
        while (next(xml, result, relsPart)) {
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const QXmlStreamAttributes a = xml.attributes();
                const QString target = resolve(QStringLiteral("xl"), a.value(QLatin1String("Target")).toString());
                relTargets.insert(a.value(QLatin1String("Id")).toString(), target);
                if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
                    sharedPart = target;
            }
        }
        if (result.errorCode != 0)
            return result;
    }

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
            names_.append(name);
            targets_.insert(name, relTargets.value(id));
        }
    }
    if (result.errorCode != 0)
        return result;
    if (!sharedPart.isEmpty() && zip_.contains(sharedPart))
        return readSharedStrings(sharedPart);
    return ErrorCodeString();
}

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
                inItem = true;
                current.clear();
            } else if (name == QLatin1String("rPh")) {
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
    const QString part = targets_.value(sheetName);
    if (!names_.contains(sheetName) || part.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 is missing.").arg(sheetName));
    QByteArray data;
    ErrorCodeString result = zip_.read(part, data);
    if (result.errorCode != 0)
        return result;

    QXmlStreamReader xml(data);
    int width = 0;
    QStringList row;
    int rowNumber = 0;
    int column = 0;
    QString cellType;
    QString value;
    bool inCell = false;
    // The text of the cells read so far, as toCsv writes it, and of each
    // cell of the row.
    qint64 textBytes = 0;
    QVector<qint64> rowBytes;
    while (next(xml, result, part)) {
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("row")) {
                bool ok = false;
                const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                const int wanted = ok && r > rowNumber ? r : rowNumber + 1;
                if (wanted > maxRows)
                    return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 has more than %2 rows.")
                                                  .arg(sheetName)
                                                  .arg(maxRows));
                while (rowNumber + 1 < wanted) {
                    rows.append(QStringList());
                    ++rowNumber;
                }
                rowNumber = wanted;
                row.clear();
                rowBytes.clear();
            } else if (name == QLatin1String("c")) {
                const QXmlStreamAttributes a = xml.attributes();
                const int c = columnOf(a.value(QLatin1String("r")).toString());
                column = c >= 0 ? c : row.size();
                if (column >= 16384)
                    return ErrorCodeString(4, QStringLiteral("Workbook sheet %1 is damaged.").arg(sheetName));
                cellType = a.value(QLatin1String("t")).toString();
                value.clear();
                inCell = true;
            } else if (inCell && (name == QLatin1String("v") || name == QLatin1String("t"))) {
                value += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (xml.hasError())
                    return xmlError(part, xml);
            }
        } else if (name == QLatin1String("c") && inCell) {
            inCell = false;
            QString text;
            qint64 bytes = -1;
            if (cellType == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (ok && index >= 0 && index < shared_.size()) {
                    text = shared_.at(index);
                    bytes = sharedBytes_.at(index);
                }
            } else if (cellType == QLatin1String("b")) {
                text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (cellType.isEmpty() || cellType == QLatin1String("n")) {
                text = numberText(value);
            } else {
                text = value;
            }
            if (bytes < 0)
                bytes = utf8Bytes(text);
            while (row.size() < column) {
                row.append(QString());
                rowBytes.append(0);
            }
            if (row.size() == column) {
                row.append(text);
                rowBytes.append(bytes);
            } else {
                textBytes -= rowBytes.at(column);
                row[column] = text;
                rowBytes[column] = bytes;
            }
            textBytes += bytes;
            if (textBytes > maxCsvBytes) {
                rows.clear();
                return tooMuchText(sheetName);
            }
        } else if (name == QLatin1String("row")) {
            // Trailing empty cells do not widen the used range.
            while (!row.isEmpty() && row.last().isEmpty())
                row.removeLast();
            rowBytes.resize(row.size());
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
            if (!row.isEmpty() && textBytes + qint64(rowNumber) * lineOverhead(width) > maxCsvBytes) {
                rows.clear();
                return tooMuchText(sheetName);
            }
            rows.append(row);
        }
    }
    if (result.errorCode != 0) {
        rows.clear();
        return result;
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return ErrorCodeString();
}

ErrorCodeString XlsxWorkbookReader::toCsv(const QString& sheetName, const QVector<QStringList>& rows, QByteArray& csv)
{
    csv.clear();
    int width = 0;
    for (const QStringList& row : rows)
        width = qMax(width, row.size());
    qint64 total = 0;
    for (int r = 0; r < rows.size(); ++r) {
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
