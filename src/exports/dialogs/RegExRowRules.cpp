#include "exports/dialogs/RegExRowRules.h"

#include "exports/CustomExport.h"

#include <QRegularExpression>

int RegExRowRules::captureCount(const QString& regEx)
{
    const QRegularExpression re(regEx);
    return re.isValid() ? re.captureCount() : 0;
}

bool RegExRowRules::isCaptureValid(const QString& regEx, int index)
{
    return index > 0 && captureCount(regEx) >= index;
}

QString RegExRowRules::expressionError(const QString& regEx)
{
    return CustomExport::validateRegExDef(regEx, QString());
}

QString RegExRowRules::formatError(const QString& regEx, const QString& format, bool headerRow)
{
    return headerRow ? CustomExport::validateHeaderRegExDef(regEx, format)
                     : CustomExport::validateRegExDef(regEx, format);
}

QStringList RegExRowRules::captureMenuEntries(const QString& regEx)
{
    QStringList entries;
    const int n = captureCount(regEx);
    for (int i = 1; i <= n; ++i)
        entries.append(QStringLiteral("${%1} - (Capture %1)").arg(i));
    return entries;
}

QString RegExRowRules::placeholderOfEntry(const QString& entry)
{
    const int end = entry.indexOf(QLatin1String(" - "));
    return end < 0 ? entry : entry.left(end);
}

QVector<RegExRowRules::Span> RegExRowRules::placeholderSpans(const QString& text, int previousState,
                                                              const std::function<bool(int)>& isCaptureValid,
                                                              int* endState)
{
    QVector<Span> spans;
    // An open placeholder goes on from the first character of the block.
    bool open = previousState == ValidCapture;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!open) {
            if (text.at(i) == QLatin1Char('$') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
                open = true;
                start = i;
                ++i;
            }
            continue;
        }
        if (text.at(i) != QLatin1Char('}'))
            continue;
        QString inner = text.mid(start, i - start + 1);
        inner.remove(QLatin1String("${"));
        inner.remove(QLatin1Char('}'));
        bool isNumber = false;
        int index = inner.toInt(&isNumber);
        if (!isNumber)
            index = 0;
        const bool valid = !isCaptureValid || isCaptureValid(index);
        spans.append(Span{start, i - start + 1, valid ? ValidCapture : InvalidCapture});
        open = false;
    }
    if (endState)
        *endState = open ? ValidCapture : Outside;
    return spans;
}

QString RegExRowRules::pageError(const PageState& state)
{
    if (state.rowCount == 0)
        return tr("Please ADD at one least RegEx!");
    if (state.incompleteExpression)
        return tr("One or more RegEx has errors or incomplete. Please fix them first!");
    if (state.rowErrorShown)
        return tr("One or more RegEx has errors. Please fix them first!");
    if (state.headerRowVisible && state.headerErrorShown)
        return tr("Header RegEx has errors. Please fix them first!");
    return QString();
}
