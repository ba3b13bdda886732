#pragma once

#include "instruments/vorel/VorelStatus.h"
#include "records/Sequence.h"

#include <QColor>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The rows of the manual testing page's sequence result table for one
// status: one row per test run of the active sequence, a "Weighted AVG" row
// when it holds several tests, the results written over them and one AF/AL
// block once a sequence of several tests is complete. Every fill starts
// from freshly built rows, so what the table shows depends on that status
// only. Inconsistencies are logged as warnings.
class SequenceResultRows
{
public:
    enum class Style { None, Pending, Current, Redo, Finished, Average, Label, Failed, Passed, TestError };

    // Columns of the table.
    enum Column { IndexColumn = 0, LoadColumn, TestColumn, PassFailColumn, ErrorColumn, ParamColumn, ColumnCount };

    struct Row
    {
        QStringList cells;
        bool bold = false;
        // Applied to every cell, then cellStyles.
        Style style = Style::None;
        QMap<int, Style> cellStyles;
        bool hidden = false;
        // 0 keeps the table's height.
        int height = 0;
    };

    static QColor background(Style style);
    static QColor foreground(Style style);

    static const QString& averageLabel();

    // The rows of the sequence: the first run current, the others and the
    // "Weighted AVG" row pending.
    explicit SequenceResultRows(const Sequence& sequence);

    // Writes the status's results (first sequence result, first active test
    // result) over the freshly built rows; useRegistration selects the text
    // of error values.
    void writeResults(const VorelStatus& status, bool useRegistration);

    const QVector<Row>& rows() const { return m_rows; }
    // (test index, iteration from 0) -> row.
    const QMap<QPair<int, int>, int>& rowOfRun() const { return m_rowOfRun; }

    // The "Param" cell of a result.
    static QString paramText(const MeterTestResult& result);

private:
    void appendRow(const QStringList& cells, bool bold, Style style);
    bool redoMode(bool testActive) const;
    void writeSummary(const MeterSequenceResult& first, bool shownWithoutError, bool useRegistration);

    Sequence m_sequence;
    QVector<Row> m_rows;
    QMap<QPair<int, int>, int> m_rowOfRun;
};
