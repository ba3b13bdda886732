#pragma once

#include <QMap>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <functional>

// Colours the ${N} placeholders of a regular-expression row's format:
// magenta when the row's expression has capture N, on yellow otherwise.
class RegExFormatSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit RegExFormatSyntaxHighlighter(QTextDocument* document);

    // Whether capture `index` exists; every placeholder counts as valid
    // while it is unset.
    std::function<bool(int)> isCaptureValid;

    // State number to character format (RegExRowRules::State).
    QMap<int, QTextCharFormat> formats;

protected:
    void highlightBlock(const QString& text) override;
};
