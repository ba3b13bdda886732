/*
 * Decides whether an import save needs a log and writes that log as a text file. isSuccess() and
 * contents() serve the caller beforehand; write() then makes the folder, gets a name from
 * freePath() and stores the encoded lines. An empty path from write() means there is no log to
 * point the user to.
 */
#include "ui/database/browser/ImportSaveLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

bool ImportSaveLog::isSuccess(const ErrorCodeString& result, const QStringList& lines)
{
    return result.errorCode == 0 && lines.isEmpty();
}

QStringList ImportSaveLog::contents(const ErrorCodeString& result, const QStringList& lines)
{
    QStringList out = lines;
    if (result.errorCode != 0)
        out << result.errorString;
    return out;
}

QString ImportSaveLog::freePath(const QString& folder, const QDateTime& when)
{
    const QDir dir(folder);
    const QString stem = QStringLiteral("csvImport-") + when.toString(QStringLiteral("yyyyMMddhhmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".txt"));
    // The name is only looked up here, not reserved, so write() must still cope with it being
    // taken.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt"));
    return path;
}

QByteArray ImportSaveLog::encode(const QStringList& lines)
{
    QTextCodec* codec = QTextCodec::codecForName("windows-1250");
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    // Without the codec the text falls back to Latin-1, so a log can still be written.
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

QString ImportSaveLog::write(const QString& folder, const QDateTime& when, const QStringList& lines)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString path = freePath(folder, when);
    QFile file(path);
    // NewOnly: a log of the same second written meanwhile is never replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QString();
    const QByteArray bytes = encode(lines);
    if (file.write(bytes) != bytes.size()) {
        file.close();
        file.remove();
        return QString();
    }
    file.close();
    return path;
}
