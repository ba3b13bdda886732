#pragma once

#include "import/tables/HlnCodeRecord.h"
#include "records/MeterLibrary.h"
#include "ui/shell/Iu_Popup.h"

#include <QColor>

namespace Ui {
class u_Defaults;
}

class PageFileAccess;
class QShowEvent;

// "Defaults Settings": the stored default of each meter form (first tab)
// and the custom meter codes (second tab). Every SAVE and DELETE writes at
// once; nothing is handed back to the opener. The form defaults are read
// and written off the window's thread: beside another program that holds
// the file the dialog says that it waits, and a SAVE or DELETE lands once
// the file is free (the dialog stays open until it has).
class u_Defaults : public Iu_Popup
{
    Q_OBJECT

public:
    u_Defaults(const KelmPreferences& prefs, QWidget* parent);
    ~u_Defaults() override;

    // Lets the main window's Management > Defaults open the dialog.
    static void registerWithMainWindow();

    // A read or write of the form defaults has not answered yet (it may
    // wait for another program's lock).
    bool readsFile() const;

    static QString highlightStyle();
    static QString plainStyle();

    // Kept open while a form default's write waits for the file.
    void reject() override;

protected:
    // The dialog keeps the size of its form.
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnCancel_clicked();
    void on_btnSaveFormDefault_clicked();
    void on_btnDeleteFormDefault_clicked();
    void on_btnSaveCodeDefault_CHC_clicked();
    void on_btnDeleteCodeDefault_CHC_clicked();

private:
    // Connected by hand (they take the current item's text).
    void on_cmbFormDefaults_currentIndexChanged(const QString& form);
    void on_cmbMtrClass_currentIndexChanged(const QString& className);
    void on_cmbHLNCode_currentIndexChanged(const QString& text);
    void on_cmbForm_CHC_currentIndexChanged(const QString& form);
    void on_cmbMtrClass_CHC_currentIndexChanged(const QString& className);

    void updateHlnDefaultCombox();
    // Lists the forms again and reads which have a stored default.
    void updateFormDefaultCombox();
    void showStoredForms(const QStringList& stored);
    // The form's stored default, else its preset values.
    void showFormDefault(const QString& form, const MeterLibrary& stored);
    // SAVE and DELETE of a form default wait for the shown form's read
    // and for a write on its way.
    void enableFormButtons();
    MeterLibrary getMeterLibraryFromUi() const;
    HlnCodeRecord getCodeRecordFromUi() const;
    void showStoredFormDefault(const MeterLibrary& stored);
    void showCodeRecord(const HlnCodeRecord& record);
    void showDefaultCode(const QString& code);
    void showManufacturer(const QString& manufacturer);
    void setFormFunctionalityCompleter(const QStringList& codes);
    // Rereads the custom-code file; a file that cannot be read is reported
    // (with `failurePrefix`) and false returned, so that it is not
    // rewritten from the rows read before the fault.
    bool reloadCustomCodesFor(const QString& failurePrefix);

    Ui::u_Defaults* ui;
    QColor highlightColor;
    PageFileAccess* files = nullptr;
    // The latest form read asked; an answer for an earlier one is dropped.
    int formAsked = 0;
    bool formShown = false;
    bool writing = false;
};
