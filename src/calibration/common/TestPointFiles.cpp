/*
 * Keeps named sets of validation test points as CSV files in one folder per validation kind. The
 * two factory methods fix the folder, the column names and the default rows; the other methods
 * work from those. createDefaultTestPointFile() makes the folder and a first set, setNames() lists
 * what is there, and loading and saving take a full path such as filePath() returns. Both writers
 * go through writeWhole(), so a set is replaced as a whole or not at all.
 */
#include "calibration/common/TestPointFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray kCrLf("\r\n");

// Fills up to the width but does not cut: "60.00," at width 12 gets six spaces, and a longer text
// stays whole.
QByteArray padRight(const QByteArray& text, int width)
{
    return text.leftJustified(width, ' ');
}

// 8 currents, 4 voltages and 2 phases give 64 rows, with the phase changing fastest. Fields follow
// the column order of standardValidation(); the first row reads 60.00, 0.25, 0.00, 60.00, S, 5, 3.
// The padding is for the eye, as splitLine() removes spaces on loading.
QByteArray standardDefaultLines()
{
    const char* currents[] = {"0.25", "0.50", "1.00", "2.00", "5.00", "10.00", "20.00", "50.00"};
    const char* voltages[] = {"60.00", "120.00", "240.00", "350.00"};
    const char* phases[] = {"0.00", "60.00"};
    QByteArray lines;
    for (const char* current : currents) {
        for (const char* voltage : voltages) {
            for (const char* phase : phases) {
                lines += padRight(QByteArray(voltage) + ',', 12) + padRight(QByteArray(current) + ',', 10)
                         + padRight(QByteArray(phase) + ',', 10) + padRight("60.00,", 13) + padRight("S,", 9)
                         + padRight("5,", 11) + "3  " + kCrLf;
            }
        }
    }
    return lines;
}

// 9 points at 2 voltages give 18 rows. The seconds belong to the current: 0.5 runs 15, 1 runs 10
// and the rest 5. Here the padding stands before the commas, which loads just the same.
QByteArray evseDefaultLines()
{
    struct Point
    {
        const char* current;
        const char* seconds;
    };
    const Point points[] = {{"0.5", "15"}, {"1", "10"}, {"2", "5"},  {"5", "5"},  {"10", "5"},
                            {"20", "5"},   {"30", "5"}, {"50", "5"}, {"80", "5"}};
    QByteArray lines;
    for (const Point& p : points) {
        for (const char* voltage : {"208", "240"}) {
            lines += QByteArray(voltage).leftJustified(7, ' ') + ',' + QByteArray(p.current).rightJustified(14, ' ')
                     + ',' + QByteArray(p.seconds).rightJustified(10, ' ') + ',' + QByteArray("3").rightJustified(14, ' ')
                     + "   " + kCrLf;
        }
    }
    return lines;
}

QByteArray cutAtNul(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

} // namespace

TestPointFiles::TestPointFiles(const QString& exportPath, const QString& subFolder, const QStringList& columns,
                               const QByteArray& defaultLines)
    : folderPath(QDir(exportPath).filePath(subFolder))
    , testPointColumns(columns)
    , defaultText(columns.join(QLatin1Char(',')).toUtf8() + kCrLf + defaultLines)
{
    // filePath() joins by plain concatenation and needs this slash; without it the set name would
    // run into the folder name.
    if (!folderPath.endsWith(QLatin1Char('/')))
        folderPath += QLatin1Char('/');
}

TestPointFiles TestPointFiles::standardValidation(const QString& exportPath)
{
    // The names are compared exactly with a file's header on loading, so changing one, "Itter"
    // included, makes files saved earlier fail with code 4.
    return TestPointFiles(exportPath, QStringLiteral("TestPoints/Standard_Validation/"),
                          {QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("Phase"),
                           QStringLiteral("Frequency"), QStringLiteral("Element"), QStringLiteral("Seconds"),
                           QStringLiteral("Itter")},
                          standardDefaultLines());
}

TestPointFiles TestPointFiles::evseAcValidation(const QString& exportPath)
{
    return TestPointFiles(exportPath, QStringLiteral("TestPoints/EVSE_AC_Validation/"),
                          {QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("Seconds"),
                           QStringLiteral("Iterations")},
                          evseDefaultLines());
}

QString TestPointFiles::filePath(const QString& setName) const
{
    return folderPath + setName + QStringLiteral(".csv");
}

// Writes through a temporary file that replaces the target at commit(), so a failed write leaves
// an earlier set intact. The folder must exist already.
ErrorCodeString TestPointFiles::writeWhole(const QString& path, const QByteArray& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ErrorCodeString(101, QStringLiteral("Failed to open file: ") + path);
    // A short write skips commit(), and the temporary file is then discarded with the object.
    if (file.write(text) != text.size() || !file.commit())
        return ErrorCodeString(101, QStringLiteral("Failed to write file: ") + path);
    return ErrorCodeString();
}

ErrorCodeString TestPointFiles::createDefaultTestPointFile() const
{
    QDir().mkpath(folderPath);
    const QString path = filePath(QStringLiteral("Default"));
    // An existing Default set is left alone, so changes made to it survive later calls.
    if (QFileInfo::exists(path))
        return ErrorCodeString();
    return writeWhole(path, defaultText);
}

// Names come in the order the file system gives them, and a missing folder gives an empty list.
// Folders whose names match the pattern are listed too.
QStringList TestPointFiles::setNames() const
{
    QStringList names;
    const QStringList entries = QDir(folderPath).entryList({QStringLiteral("*.csv")},
                                                           QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                           QDir::Unsorted);
    for (const QString& entry : entries) {
        // The name filter ignores case but this search does not, so "A.CSV" is listed with its
        // ending. The last match counts: "a.csv.csv" becomes "a.csv".
        const int dot = entry.lastIndexOf(QStringLiteral(".csv"));
        names.append(dot < 0 ? entry : entry.left(dot));
    }
    return names;
}

// Once cleaned, "1,5", 2 gives the two fields 1,5 and 2: the closing quote is found first and the
// next comma is searched from there. An empty line gives one empty field, and a trailing comma
// gives an empty last field.
QStringList TestPointFiles::splitLine(QByteArray line)
{
    line = cutAtNul(line);
    // Removes the two-character texts \r and \n as well as the real control characters. Spaces go
    // everywhere, inside quotes too.
    line.replace("\\r", "").replace("\\n", "").replace('\r', "").replace('\n', "").replace(' ', "");
    // Fields end at commas outside quotes. A field that opens with a quote
    // and closes it is the text between them, commas included; any other
    // field is its text up to its first quote.
    QStringList fields;
    int at = 0;
    for (;;) {
        int end = line.indexOf(',', at);
        // After a trailing comma, at equals the line size; the first test keeps at() from reading
        // past the end.
        const int close = at < line.size() && line.at(at) == '"' ? line.indexOf('"', at + 1) : -1;
        if (close >= 0) {
            fields.append(QString::fromLatin1(line.mid(at + 1, close - at - 1)));
            // Text between the closing quote and the next comma is dropped.
            end = line.indexOf(',', close);
        } else {
            const int stop = end < 0 ? line.size() : end;
            const int quote = line.indexOf('"', at);
            fields.append(QString::fromLatin1(line.mid(at, (quote >= 0 && quote < stop ? quote : stop) - at)));
        }
        if (end < 0)
            return fields;
        at = end + 1;
    }
}

TestPointFiles::Loaded TestPointFiles::loadTestPointFile(const QString& path) const
{
    Loaded loaded;
    if (!QFileInfo(path).isFile()) {
        loaded.result = ErrorCodeString(4, QStringLiteral("File could not be opened or may not exist."));
        return loaded;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.result = ErrorCodeString(4, QStringLiteral("File could not be opened."));
        return loaded;
    }
    // Set as soon as the file is open, so format errors below also return it as true, along with
    // the rows read before the bad one. Callers need to look at result as well.
    loaded.replacesTable = true;
    QByteArray header = file.readLine();
    header.replace("\\r\n", "").replace('\r', "").replace('\n', "");
    QStringList headerNames;
    // Spaces stay in header names, unlike in rows, so " Current" does not match Current. An empty
    // file gives one empty name and fails on the first column.
    for (const QByteArray& piece : header.split(','))
        headerNames.append(QString::fromLatin1(cutAtNul(piece)));
    for (const QString& column : testPointColumns) {
        if (!headerNames.contains(column)) {
            loaded.result =
                ErrorCodeString(4, QStringLiteral("CSV file does not include required header of : ") + column);
            return loaded;
        }
    }
    while (!file.atEnd()) {
        const QStringList fields = splitLine(file.readLine());
        // A blank line has one field and therefore ends the load here.
        if (fields.size() < headerNames.size()) {
            loaded.result = ErrorCodeString(
                4, QStringLiteral("CSV file does not match expected format.  A row's column size is less than the "
                                  "header column size. Please check your csv file's formatting."));
            return loaded;
        }
        // The table takes only rows of its own width.
        if (fields.size() == testPointColumns.size())
            loaded.rows.append(fields);
    }
    return loaded;
}

// No rows give a file with just the header, which loads again as an empty set. Row widths are not
// checked here.
ErrorCodeString TestPointFiles::saveTestPointFile(const QString& path, const QVector<QStringList>& rows) const
{
    QByteArray text = testPointColumns.join(QLatin1Char(',')).toUtf8() + kCrLf;
    for (const QStringList& row : rows) {
        QStringList fields;
        // A value holding a comma is quoted, as a load reads it back.
        for (const QString& field : row)
            fields.append(field.contains(QLatin1Char(',')) ? QLatin1Char('"') + field + QLatin1Char('"') : field);
        text += fields.join(QLatin1Char(',')).toUtf8() + kCrLf;
    }
    return writeWhole(path, text);
}

// Keeps a set name to a single path component, since filePath() adds it to the folder unchecked.
// Two dots in a row are refused anywhere, so "a..b" fails as well.
bool TestPointFiles::isPlainSetName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        // Covers line breaks, tabs and NUL.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString TestPointFiles::suggestedSetName(const QString& current)
{
    // Offers another name in place of Default, the set createDefaultTestPointFile() writes. The
    // comparison is case-sensitive, so "default" is returned as it is.
    return current == QStringLiteral("Default") ? QStringLiteral("TestPoint") : current;
}
