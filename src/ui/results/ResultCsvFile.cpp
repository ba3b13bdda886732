/*
 * Encodes all lines in memory first, then puts the finished bytes in place through QSaveFile, so a
 * failed open or write leaves an earlier file at the path as it was.
 */
#include "ui/results/ResultCsvFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

QByteArray ResultCsvFile::encode(const QVector<QStringList>& lines)
{
    QTextCodec* codec = QTextCodec::codecForName("windows-1250");
    Q_ASSERT(codec);
    QByteArray bytes;
    for (const QStringList& line : lines) {
        const QString text = line.join(QLatin1Char(','));
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // A surrogate pair is one character, so both halves are consumed and give a single
            // "?"; a lone surrogate falls through to the last branch.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                bytes.append('?');
                ++i;
            } else if (c.unicode() < 0x80) {
                bytes.append(static_cast<char>(c.unicode()));
            } else if (!c.isSurrogate() && codec->canEncode(c)) {
                bytes.append(codec->fromUnicode(QString(c)));
            } else {
                bytes.append('?');
            }
        }
        bytes.append('\n');
    }
    return bytes;
}

ErrorCodeString ResultCsvFile::write(const QString& path, const QVector<QStringList>& lines)
{
    if (lines.isEmpty())
        return ErrorCodeString(3, QStringLiteral("No results in table to export."));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ErrorCodeString(3, QCoreApplication::translate("u_DbTestResults", "Failed to open created export file."));
    const QByteArray bytes = encode(lines);
    // The bytes sit in a temporary file until commit() moves it to the path, so a short write must
    // skip commit().
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return ErrorCodeString(3, QCoreApplication::translate("u_DbTestResults", "Failed to write export file."));
    }
    return ErrorCodeString();
}
