#include "import/CsvImportFile.h"

#include "import/CsvFieldSplitter.h"

#include <QCoreApplication>
#include <QFileInfo>

ErrorCodeString CsvImportFile::open(const QString& path, const char* context)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ErrorCodeString(4, QCoreApplication::translate(context, "File could not be opened or may not exist."));
    if (info.size() > maxFileSize())
        return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file is larger than the limit of 256 MiB."));
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return ErrorCodeString(4, QCoreApplication::translate(context, "File could not be opened."));
    return ErrorCodeString();
}

bool CsvImportFile::readLine(QByteArray& line, ErrorCodeString& error)
{
    line.clear();
    char buffer[64 * 1024];
    while (true) {
        const qint64 n = file_.readLine(buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && !file_.atEnd()) {
                error = ErrorCodeString(4, QStringLiteral("File could not be read: ") + file_.errorString());
                return false;
            }
            break;
        }
        line.append(buffer, int(n));
        if (line.size() > maxLineSize() + 1) {
            error = ErrorCodeString(4, QStringLiteral("CSV line is longer than the limit of 16 MiB."));
            return false;
        }
        if (line.endsWith('\n'))
            break;
    }
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.size() > maxLineSize()) {
        error = ErrorCodeString(4, QStringLiteral("CSV line is longer than the limit of 16 MiB."));
        return false;
    }
    return true;
}

QStringList CsvImportFile::headerCells(QByteArray line)
{
    line.replace(QByteArrayLiteral("\\r\n"), QByteArray());
    line.replace('\r', QByteArray());
    line.replace('\n', QByteArray());
    QStringList cells;
    for (const QByteArray& piece : line.split(','))
        cells.append(QString::fromUtf8(piece));
    return cells;
}

QString CsvImportFile::dataText(const QByteArray& line)
{
    QByteArray bytes = line;
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    bytes.replace('\r', QByteArray());
    bytes.replace('\n', QByteArray());
    return QString::fromUtf8(bytes);
}

ErrorCodeString CsvImportFile::checkNoNul(const QByteArray& line, qint64 number, const char* context)
{
    if (!line.contains('\0'))
        return ErrorCodeString();
    return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file does not match expected format.  Line %1 "
                                                                   "holds a NUL character. Please check your csv "
                                                                   "file's formatting.")
                                  .arg(number));
}

ErrorCodeString CsvImportFile::checkHeaderLine(const QByteArray& line, const char* context)
{
    const ErrorCodeString nul = checkNoNul(line, 1, context);
    if (nul.errorCode != 0)
        return nul;
    // headerCells() splits at every comma.
    if (line.count(',') < maxColumns)
        return ErrorCodeString();
    return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file does not match expected format.  The "
                                                                   "header (line 1) has more than %1 columns. Please "
                                                                   "check your csv file's formatting.")
                                  .arg(maxColumns));
}

ErrorCodeString CsvImportFile::tooManyFields(qint64 number, const QStringList& header, const char* context)
{
    return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file does not match expected format.  Line %1 "
                                                                   "has more than %2 columns; the header has %3. "
                                                                   "Please check your csv file's formatting.")
                                  .arg(number)
                                  .arg(maxFieldsUnder(header))
                                  .arg(header.size()));
}

ErrorCodeString CsvImportFile::readTable(const QString& path, const char* context, const QStringList& required,
                                         QStringList& header, QVector<QStringList>& rows)
{
    CsvImportFile file;
    const ErrorCodeString opened = file.open(path, context);
    if (opened.errorCode != 0)
        return opened;

    QByteArray line;
    ErrorCodeString error;
    if (!file.readLine(line, error))
        return error;
    const ErrorCodeString headerChecked = checkHeaderLine(line, context);
    if (headerChecked.errorCode != 0)
        return headerChecked;
    header = headerCells(line);
    for (const QString& key : required) {
        if (!header.contains(key))
            return ErrorCodeString(
                4, QCoreApplication::translate(context, "CSV file does not include required header of : ") + key);
    }

    rows.clear();
    const int maxFields = maxFieldsUnder(header);
    for (qint64 number = 2; !file.atEnd(); ++number) {
        if (!file.readLine(line, error))
            return error;
        const ErrorCodeString nul = checkNoNul(line, number, context);
        if (nul.errorCode != 0)
            return nul;
        const QStringList fields = CsvFieldSplitter::split(dataText(line), maxFields);
        if (fields.size() > maxFields)
            return tooManyFields(number, header, context);
        if (fields.size() < header.size())
            return ErrorCodeString(4, QCoreApplication::translate(
                                          context, "CSV file does not match expected format.  A row's column size is "
                                                   "less than the header column size. Please check your csv file's "
                                                   "formatting."));
        rows.append(fields);
    }
    file.close();
    return ErrorCodeString();
}
