#pragma once

#include <QString>

// The test rows of the sequence result table: the first cell "3-2" is the
// 1-based test index and iteration; other rows (the summary) are not tests.
class SequencePanelRows
{
public:
    struct TestRef
    {
        int index = 0;     // 0-based
        int iteration = 0; // 0-based
    };

    SequencePanelRows() = delete;

    // The 0-based test of a row label; false for any other text. Numbers
    // below 1 give 0.
    static bool testOfLabel(const QString& label, TestRef& test);
    // The label of a 0-based test ("%1-%2" of the 1-based numbers).
    static QString labelOfTest(int index, int iteration);
};
