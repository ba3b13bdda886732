#pragma once

#include "exports/CustomExport.h"

#include <QGroupBox>
#include <QStringList>

class QLabel;
class QLineEdit;
class QTextEdit;
class RegExFormatSyntaxHighlighter;

namespace Ui {
class u_RegExRow;
}

// One regular-expression row of an export definition: expression, format
// and description, each field checked while typed. A result row can be
// closed and selected (its box takes focus); the header row cannot.
class u_RegExRow : public QGroupBox
{
    Q_OBJECT

public:
    enum Kind { ResultRow, HeaderRow };

    u_RegExRow(Kind kind, QWidget* parent);
    ~u_RegExRow() override;

    Kind kind() const { return rowKind; }

    // [expression, format, description]; each field's check runs as if typed.
    void setDefinition(const QStringList& def);
    // The three texts, untrimmed, the format as plain text.
    CustomExport::RegExDef definition() const;

    QLineEdit* regExEdit() const;
    QTextEdit* formatEdit() const;
    QLineEdit* descrEdit() const;
    QLabel* regExErrorLabel() const;
    QLabel* formatErrorLabel() const;
    RegExFormatSyntaxHighlighter* highlighter() const { return formatHighlighter; }

    // The expression is empty or the format is disabled.
    bool isIncomplete() const;
    bool showsError() const;

signals:
    void closeRequested(u_RegExRow* row);

private slots:
    void validateRegEx();
    void validateFormat();

private:
    Ui::u_RegExRow* ui;
    Kind rowKind;
    RegExFormatSyntaxHighlighter* formatHighlighter;
};
