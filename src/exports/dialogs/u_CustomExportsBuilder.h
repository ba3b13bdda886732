#pragma once

#include "exports/CustomExport.h"
#include "ui/shell/Iu_Popup.h"

#include <QMap>

class PageFileAccess;
class QLabel;
class u_ExportFieldsPage;

namespace Ui {
class u_CustomExportsBuilder;
}

// Creates or changes one export definition page by page: name, target and
// query, the rows of page 2, file name and extension, output folder. The
// opener reads getCustomExportFromUI() after an accepted exec(); the editor
// itself stores nothing. The query page's test run reads the file off the
// window's thread: beside another program that holds it the editor says
// that it waits, and NEXT goes on once the test has run.
class u_CustomExportsBuilder : public Iu_Popup
{
    Q_OBJECT

public:
    u_CustomExportsBuilder(const KelmPreferences& prefs, const CustomExport& cexport, QWidget* parent);
    ~u_CustomExportsBuilder() override;

    CustomExport getCustomExportFromUI() const;
    void updateFieldErr(QWidget* field, const QString& text);
    // The query check in its red form; with testRun the query also runs once.
    QString validateQuery(bool testRun) const;

    u_ExportFieldsPage* fieldsPage() const { return exportFieldsPage; }
    // The query page's test run has not answered yet.
    bool queryTestWaits() const { return testing; }

private slots:
    void on_lblQuery_linkActivated(const QString& link);
    void on_txtQuery_textChanged();
    void on_btnBack_clicked();
    void on_btnNext_clicked();
    void on_cmbTarget_currentIndexChanged(int index);
    void on_txtFNFormat_textChanged(const QString& text);
    void on_txtFNExtension_textChanged(const QString& text);
    void on_btnSave_clicked();
    void on_lblParamsInfo_linkActivated(const QString& link);
    void on_lblFNInfo_linkActivated(const QString& link);
    void on_stackedWidget_currentChanged(int index);
    void on_btnBrowse_clicked();
    void on_btnDefault_clicked();
    void on_txtCEName_textChanged(const QString& text);
    void on_btnDBSchema_clicked();

private:
    // The message that keeps the current page, or empty.
    QString pageError();
    int currentTarget() const;
    void nextPage();
    // Runs the query once off the window's thread, then goes to the next
    // page or says why not.
    void testQueryThenNext();

    Ui::u_CustomExportsBuilder* ui;
    u_ExportFieldsPage* exportFieldsPage;
    CustomExport editedExport;
    QMap<QWidget*, QLabel*> fieldErrMap;
    PageFileAccess* files = nullptr;
    bool testing = false;
};
