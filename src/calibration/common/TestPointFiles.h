#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Named sets of test points, one CSV file per set in one folder of the
// export folder: the default set, the list of sets, loading a set into
// table rows and saving table rows as a set. Written files are UTF-8 with
// CR LF line ends; read files are taken as Latin-1, blanks dropped.
class TestPointFiles
{
public:
    // What a load gives: the rows read (those before a failure included) and
    // whether the table is to be emptied and refilled with them; a file that
    // is missing or cannot be opened leaves the table as it is.
    struct Loaded
    {
        ErrorCodeString result;
        bool replacesTable = false;
        QVector<QStringList> rows;
    };

    TestPointFiles(const QString& exportPath, const QString& subFolder, const QStringList& columns,
                   const QByteArray& defaultLines);

    // Voltage, Current, Phase, Frequency, Element, Seconds, Itter with the
    // 64 points of the standard validation.
    static TestPointFiles standardValidation(const QString& exportPath);
    // Voltage, Current, Seconds, Iterations with the 18 points of the EVSE
    // AC validation.
    static TestPointFiles evseAcValidation(const QString& exportPath);

    const QStringList& columns() const { return testPointColumns; }
    QString folder() const { return folderPath; }
    QString filePath(const QString& setName) const;

    // The folder and "Default.csv"; an existing default file is left as it is.
    ErrorCodeString createDefaultTestPointFile() const;
    // Names of the folder's "*.csv" entries up to their last ".csv", in the
    // order the file system gives.
    QStringList setNames() const;
    Loaded loadTestPointFile(const QString& path) const;
    // Replaces the file only when the whole text is written. A value that
    // holds a comma is written quoted.
    ErrorCodeString saveTestPointFile(const QString& path, const QVector<QStringList>& rows) const;

    // A typed set name is used only as a plain file name.
    static bool isPlainSetName(const QString& name);
    // The name a save suggests for the selected set.
    static QString suggestedSetName(const QString& current);

    // One data line split into its fields (quotes and blanks taken off).
    static QStringList splitLine(QByteArray line);

private:
    static ErrorCodeString writeWhole(const QString& path, const QByteArray& text);

    QString folderPath;
    QStringList testPointColumns;
    QByteArray defaultText;
};
