#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The decisions of the regular-expression rows of an export definition:
// the checks of each field, the capture menu's entries, the placeholder
// spans a format's highlighter colours and the page's check before Next.
class RegExRowRules
{
    Q_DECLARE_TR_FUNCTIONS(RegExRowRules)

public:
    // Highlight states: outside a placeholder, a placeholder of an existing
    // capture, a placeholder of a missing capture (or not a number).
    enum State { Outside = -1, ValidCapture = 1, InvalidCapture = 2 };

    struct Span
    {
        int start;
        int length;
        State state;
    };

    struct PageState
    {
        int rowCount = 0;
        // An expression field is empty, or its row's format is disabled.
        bool incompleteExpression = false;
        bool rowErrorShown = false;
        bool headerRowVisible = false;
        bool headerErrorShown = false;
    };

    // Capture groups of the expression compiled without options; 0 when invalid.
    static int captureCount(const QString& regEx);
    // index > 0 and the expression has at least index captures.
    static bool isCaptureValid(const QString& regEx, int index);

    // Error text of an expression on its own (empty when fine).
    static QString expressionError(const QString& regEx);
    // Error text of a format against its expression; a header format may
    // hold no placeholder.
    static QString formatError(const QString& regEx, const QString& format, bool headerRow);

    // "${N} - (Capture N)" for every capture of the expression.
    static QStringList captureMenuEntries(const QString& regEx);
    // The placeholder an entry inserts ("${2}").
    static QString placeholderOfEntry(const QString& entry);

    // The placeholder spans of one text block. previousState is the state the
    // previous block ended in; endState receives this block's.
    static QVector<Span> placeholderSpans(const QString& text, int previousState,
                                          const std::function<bool(int)>& isCaptureValid, int* endState);

    // The message that keeps the page from Next, or empty.
    static QString pageError(const PageState& state);
};
