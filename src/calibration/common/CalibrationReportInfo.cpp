/*
 * Builds the header block of a result file, starts the file with it, and later changes one cell of
 * that block on disk. The constructor fills the ordered pairs, text() lays them out as lines, and
 * createFile() writes them ahead of the column line and leaves the file open for the caller.
 * markCalibrationApplied() works from the path alone, so it depends on the layout written here:
 * names line first, values line second, Applied CAL last.
 */
#include "calibration/common/CalibrationReportInfo.h"

#include "core/QFileFlush.h"
#include "core/SanitizeFileName.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

CalibrationReportInfo::CalibrationReportInfo(const Fields& f)
{
    const QString orvane = QStringLiteral("Orvane");
    add(QStringLiteral("Tech"), f.tech);
    add(f.typeName, f.typeValue);
    add(QStringLiteral("App Manufacturer"), orvane);
    add(QStringLiteral("App Name"), f.appName);
    add(QStringLiteral("App Sw Rev"), f.appSwRev);
    add(QStringLiteral("DUT Manufacturer"), orvane);
    add(QStringLiteral("DUT Model"), f.dutModel);
    add(QStringLiteral("DUT Serial"), f.dutSerial);
    add(QStringLiteral("DUT Sw Rev"), f.dutSwRev);
    add(QStringLiteral("Ref Manufacturer"), f.refManufacturer);
    add(QStringLiteral("Ref Model"), f.refModel);
    add(QStringLiteral("Ref Serial"), f.refSerial);
    add(QStringLiteral("Ref Sw Rev"), f.refSwRev);
    add(QStringLiteral("Temperature"), numberText(f.temperature));
    add(QStringLiteral("Humidity"), numberText(f.humidity));
    // An invalid created gives empty date and time texts; both cells stay, so names and values
    // still line up.
    add(QStringLiteral("Date"), f.created.toString(QStringLiteral("yyyy-MM-dd")));
    add(QStringLiteral("Time"), f.created.toString(QStringLiteral("hh:mm:ss")));
    // Must stay the last pair: markCalibrationApplied() looks for this name in the last cell, and
    // a pair added after it makes that function return false. With the pairs above, it is cell 17
    // counted from 0.
    add(QStringLiteral("Applied CAL"), QStringLiteral("No"));
}

QString CalibrationReportInfo::text() const
{
    QStringList names;
    QStringList values;
    for (const auto& pair : pairs) {
        names.append(pair.first);
        values.append(pair.second);
    }
    return names.join(QLatin1Char(',')) + QLatin1Char('\n') + values.join(QLatin1Char(',')) +
           QLatin1Char('\n') + QLatin1Char('\n');
}

QString CalibrationReportInfo::numberText(double value)
{
    // 25.0 becomes "25" and 1234567.0 becomes "1.23457e+06".
    return QString::number(value, 'g', 6);
}

QString CalibrationReportInfo::resultFolder(const QString& outputDir, const QString& model,
                                            const QString& serial, const QString& subFolder)
{
    QString folder = QDir(outputDir).filePath(sanitizeFileName(model + QLatin1Char('-') + serial));
    if (!subFolder.isEmpty())
        folder = QDir(folder).filePath(sanitizeFileName(subFolder));
    return folder;
}

QString CalibrationReportInfo::resultFileName(const QString& model, const QString& serial,
                                              const QString& stamp)
{
    // The caller supplies the stamp: the same model, serial and stamp give the same name again,
    // and createFile() then appends to that file.
    return sanitizeFileName(model + QLatin1Char('-') + serial + QLatin1Char('-') + stamp +
                            QStringLiteral(".csv"));
}

ErrorCodeString CalibrationReportInfo::createFile(QFileFlush& file, const QString& filePath,
                                                  const QString& columnLine) const
{
    // A failure here is not reported by itself; it surfaces as the open error below.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    if (file.isOpen())
        file.close();
    file.setFileName(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return ErrorCodeString(101, QStringLiteral("Failed to open file: ") + filePath);
    file.writeText(text());
    file.writeText(columnLine);
    return ErrorCodeString();
}

namespace {

// A line without its end, and the end ("\n", "\r\n" or nothing).
struct Line
{
    QByteArray body;
    QByteArray end;
};

// Keeps each line's own ending so that joining body and end again restores the exact bytes.
// "a\r\nb" gives ("a", "\r\n") and ("b", ""); a final "\n" adds no extra empty line, and empty
// input gives no lines.
QVector<Line> splitLines(const QByteArray& bytes)
{
    QVector<Line> lines;
    int from = 0;
    while (from < bytes.size()) {
        const int at = bytes.indexOf('\n', from);
        Line line;
        if (at < 0) {
            line.body = bytes.mid(from);
            from = bytes.size();
        } else {
            line.body = bytes.mid(from, at - from);
            line.end = "\n";
            from = at + 1;
            if (line.body.endsWith('\r')) {
                line.body.chop(1);
                line.end = "\r\n";
            }
        }
        lines.append(line);
    }
    return lines;
}

} // namespace

bool markCalibrationApplied(const QString& filePath)
{
    QFile in(filePath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();

    QVector<Line> lines = splitLines(bytes);
    if (lines.size() < 2)
        return false;
    // The column is the names line's last cell: only that one carries the end.
    const QList<QByteArray> names = lines[0].body.split(',');
    // split() returns at least one piece even for an empty line, so last() is valid here.
    if (names.last() != "Applied CAL")
        return false;
    const int column = names.size() - 1;
    QList<QByteArray> values = lines[1].body.split(',');
    if (column >= values.size())
        return false;
    if (values[column] == "Yes")
        return true;
    values[column] = "Yes";
    lines[1].body = values.join(',');

    QByteArray out;
    // "No" to "Yes" makes the file one byte longer.
    out.reserve(bytes.size() + 1);
    for (const Line& line : lines)
        out += line.body + line.end;

    // The new text goes to a temporary file that takes the old one's place at commit(); if a step
    // fails before that, the old file stays.
    QSaveFile save(filePath);
    if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size() || !save.commit()) {
        qWarning().noquote() << Q_FUNC_INFO << "could not rewrite" << filePath << save.errorString();
        return false;
    }
    return true;
}
