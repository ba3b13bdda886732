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
    header = headerCells(line);
    for (const QString& key : required) {
        if (!header.contains(key))
            return ErrorCodeString(
                4, QCoreApplication::translate(context, "CSV file does not include required header of : ") + key);
    }

    rows.clear();
    while (!file.atEnd()) {
        if (!file.readLine(line, error))
            return error;
        const QStringList fields = CsvFieldSplitter::split(dataText(line));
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
