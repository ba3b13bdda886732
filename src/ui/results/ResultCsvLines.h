#pragma once

#include "records/KeyValues.h"

#include <QStringList>
#include <QVector>

class KelmPreferences_1_0_1;

// Turns result rows into CSV lines under a title list. A line is a list of
// cell texts; an empty list is an empty line that separates blocks.
class ResultCsvLines
{
public:
    // Renames six default titles to the user's labels, in the list and in
    // the keys of every row; cell texts stay.
    static void applyNomenclature(QStringList& titles, KeyValueArray& rows, const KelmPreferences_1_0_1& preferences);
    // A cell as written: commas, CR and LF become blanks.
    static QString cellText(const QString& text);

    // Every title of the list, in list order, that the row carries.
    void appendCsvHeaderLine(const KeyValues& row, const QStringList& titles);
    // The row's texts under the same titles.
    void appendCsvValueLine(const KeyValues& row, const QStringList& titles);

    // Grouped lines: a header line wherever a row's key set differs from
    // the previous row's, after an empty line when lines exist.
    void buildCsv(const KeyValueArray& rows, const QStringList& titles, const KelmPreferences_1_0_1& preferences,
                  bool clearFirst, bool blankAfter);
    // One line per test row under one header shared by all results: the
    // header grows by the titles a later result adds, and shorter lines are
    // padded with empty cells.
    void buildCsvOneLine(const KeyValueArray& rows, const QStringList& titles,
                         const KelmPreferences_1_0_1& preferences, bool clearFirst, bool blankAfter);

    const QVector<QStringList>& lines() const { return csvLines; }
    void clear() { csvLines.clear(); }
    bool isEmpty() const { return csvLines.isEmpty(); }

private:
    QVector<QStringList> csvLines;
};
