#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "ui/results/widgets/ShownSequenceResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QVector>

// The text lines of one shown sequence result, as the popup's table shows
// them and its CSV export writes them: header lines (the first line and
// every line after an empty one), value lines and empty lines.
class SequenceResultLines
{
public:
    // reportMode: 0 meter, 1 CT or VT of a Fennick comparator, 2 Trennic
    // meter site, 3 EVSE, 4 Quibex meter site, 5 CT or VT of an Ombrel3 set.
    void build(int reportMode, const ShownSequenceResult& shown, const KelmPreferences& preferences);

    const QVector<QStringList>& lines() const { return csvLines; }
    // Each header line's index once per cell of the line.
    const QVector<int>& headerLineIndexes() const { return headerIndexes; }
    bool isHeaderLine(int line) const;
    // The widest line.
    int columnCount() const;

    // The "Session Started" cell under line 0, else under line 3; "".
    QString sessionText() const;
    // "yyyy-MM-dd HH:mm:ss.zzz" of sessionText in local time; invalid when
    // it does not read.
    QDateTime sessionStart() const;
    // The cell of line 1 under the mode's item title; "".
    QString exportItemId(int reportMode, const ShownSequenceResult& shown, const KelmPreferences& preferences) const;

    // The "Result Index" column of the header line over the line; -1.
    int resultIndexColumn(int line) const;
    // The 0-based position of a value line whose Result Index cell reads
    // "<index>-<iteration>" (both from 1); false for any other line.
    bool testPosition(int line, int& testIndex, int& testIteration) const;

    // The CSV file: cells joined by ", ", a line shorter than the widest
    // ended by ", " before its line feed, an empty line a lone line feed;
    // windows-1250, "?" for what it cannot hold.
    QByteArray csvBytes() const;

private:
    int headerLineOf(int line) const;

    QVector<QStringList> csvLines;
    QVector<int> headerIndexes;
};
