#include "bench/IntelHexReader.h"

#include <QFile>
#include <QRegularExpression>

namespace {

ErrorCodeString failure(const QString& text)
{
    return ErrorCodeString(4, text);
}

} // namespace

ErrorCodeString IntelHexReader::readFile(const QString& path, QByteArray& image)
{
    static const QRegularExpression hexName(QStringLiteral("\\.hex$"));
    if (!hexName.match(path).hasMatch())
        return failure(QStringLiteral("File must be a hex file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Cannot open hex file ") + path);
    return parse(file.readAll(), image);
}

ErrorCodeString IntelHexReader::parse(const QByteArray& content, QByteArray& image)
{
    static const QRegularExpression record(QStringLiteral("^:[0-9A-F]{10}[0-9A-F]*$"));
    QByteArray data;
    bool ended = false;
    int lineNumber = 0;
    for (QByteArray line : content.split('\n')) {
        line.replace('\r', QByteArray());
        if (line.isEmpty())
            continue;
        ++lineNumber;
        const QString number = QString::number(lineNumber);
        if (!record.match(QString::fromLatin1(line)).hasMatch())
            return failure(QStringLiteral("Format error at line ") + number);
        const QByteArray digits = line.mid(1);
        if (digits.size() % 2 != 0)
            return failure(QStringLiteral("Must be even number of chars on line ") + number);
        const QByteArray bytes = QByteArray::fromHex(digits);
        quint8 sum = 0;
        for (int i = 0; i + 1 < bytes.size(); ++i)
            sum = static_cast<quint8>(sum + static_cast<quint8>(bytes[i]));
        if (static_cast<quint8>(bytes[bytes.size() - 1]) != static_cast<quint8>(-sum))
            return failure(QStringLiteral("Checksum error at line ") + number);
        if (bytes.size() != static_cast<quint8>(bytes[0]) + 5)
            return failure(QStringLiteral("Length error at line ") + number);
        const quint8 type = static_cast<quint8>(bytes[3]);
        if (type == 0x00) {
            data.append(bytes.mid(4, bytes.size() - 5));
        } else if (type == 0x01) {
            ended = true;
            break;
        }
    }
    // A cut or empty image must never replace a board's program.
    if (!ended)
        return failure(QStringLiteral("End record missing in hex file"));
    if (data.isEmpty())
        return failure(QStringLiteral("No data in hex file"));
    image = data;
    return ErrorCodeString();
}
