#pragma once

#include "exports/CustomExport.h"

#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QMenu;
class QTextEdit;
class u_RegExRow;

namespace Ui {
class u_ExportFieldsPage;
}

// Page "Data Extraction and Processing" of the export definition editor:
// the header option and header row, and the result rows that the user adds,
// removes and reorders.
class u_ExportFieldsPage : public QWidget
{
    Q_OBJECT

public:
    explicit u_ExportFieldsPage(QWidget* parent = nullptr);
    ~u_ExportFieldsPage() override;

    // Appends one result row filled with [expression, format, description].
    void addRegExRow(const QStringList& def);
    // The header option, header rule and result rows of a stored definition.
    void setDefinition(const CustomExport& def);
    // Writes processHeader, headerRegExDef and regExDef; the header rule
    // only while "Header Regular Expression" is checked.
    void collectInto(CustomExport& def) const;

    // Result rows in their order on the page.
    QVector<u_RegExRow*> rows() const;
    u_RegExRow* headerRow() const { return hdrRow; }
    // The message that keeps the editor on this page, or empty.
    QString nextError() const;

    // Tool tip text of a help link of the instructions; empty for others.
    static QString helpToolTip(const QString& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_btnAddRegEx_clicked();
    void on_btnUp_clicked();
    void on_btnDown_clicked();
    void on_lblRegExInstr_linkActivated(const QString& link);
    void on_chkIncludeCSVHeaders_toggled(bool checked);
    void on_chkHeaderRegEx_toggled(bool checked);

private:
    void removeRow(u_RegExRow* row);
    u_RegExRow* selectedRow() const;
    void moveSelectedRow(int step);
    void insertCapture(const QString& entry);

    Ui::u_ExportFieldsPage* ui;
    u_RegExRow* hdrRow;
    QMenu* capturesMenu;
    QPointer<QTextEdit> menuFormat;
};
