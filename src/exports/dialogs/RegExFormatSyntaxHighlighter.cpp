#include "exports/dialogs/RegExFormatSyntaxHighlighter.h"

#include "exports/dialogs/RegExRowRules.h"

RegExFormatSyntaxHighlighter::RegExFormatSyntaxHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
    QTextCharFormat valid;
    valid.setForeground(Qt::magenta);
    valid.setFontWeight(QFont::Black);
    QTextCharFormat invalid = valid;
    invalid.setBackground(Qt::yellow);
    formats.insert(RegExRowRules::ValidCapture, valid);
    formats.insert(RegExRowRules::InvalidCapture, invalid);
}

void RegExFormatSyntaxHighlighter::highlightBlock(const QString& text)
{
    if (text.isEmpty())
        return;
    const int previous = previousBlockState();
    setFormat(0, text.size(), formats.value(previous, QTextCharFormat()));
    int endState = RegExRowRules::Outside;
    const QVector<RegExRowRules::Span> spans =
        RegExRowRules::placeholderSpans(text, previous, isCaptureValid, &endState);
    for (const RegExRowRules::Span& span : spans)
        setFormat(span.start, span.length, formats.value(span.state));
    setCurrentBlockState(endState);
}
