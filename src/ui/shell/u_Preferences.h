#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "ui/shell/DatabaseBackup.h"
#include "ui/shell/Iu_Popup.h"
#include "ui/shell/PreferencesSave.h"

#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class u_Preferences;
}

// The modal dialog in which the user edits the application preferences. It
// writes no preferences file: the caller takes getPreferences() after an
// accepted exec(). It writes only its own files (report logo, first copy of
// the shared database, export folders) and the database backup.
class u_Preferences : public Iu_Popup
{
    Q_OBJECT

public:
    u_Preferences(const KelmPreferences& prefs, QWidget* parent);
    ~u_Preferences() override;

    KelmPreferences getPreferences() const { return edited; }
    // A database backup has not ended yet (it may wait for another
    // program's lock, off the window's thread).
    bool backupRuns() const { return backingUp; }
    // Kept open while a backup runs.
    void reject() override;

private slots:
    void on_btnDone_clicked();
    void on_btnCancel_clicked();
    void on_btnBrowseNetworkShared_clicked();
    void on_btnBrowseExportPath_clicked();
    void on_btnBrowseDatExportPath_clicked();
    void on_btnBrowseLogo_clicked();
    void on_btnRemoveCustomLogo_clicked();
    void on_btnDBackup_clicked();
    void on_cmbNumLogo_currentIndexChanged(int index);
    void on_spnBxMaxNumRows_valueChanged(int value);
    void on_rdoBtnUsePercentErr_toggled(bool checked);
    void on_rdoBtnUseRegistration_toggled(bool checked);
    void on_chkUseZEDRAFormat_toggled(bool checked);
    void on_txtNomMeterSerial_textChanged();
    void on_txtNomUtilitySerial_textChanged();
    void on_txtNomCommSerial_textChanged();
    void on_txtNomSite_textChanged();
    void on_txtNomSiteName_textChanged();
    void on_txtNomLocationCode_textChanged();
    void on_cmbMtrField1_activated(int index);
    void on_cmbMtrField2_activated(int index);
    void on_chkUseTopMtrSN_toggled(bool checked);
    void on_radCompleView_toggled(bool checked);
    void on_cmbMtrSearchBasis_currentIndexChanged(int index);

private:
    void loadPreferences(const KelmPreferences& p);
    void showLogo(const QString& file);
    void setPositionControlsVisible(bool visible);
    void applyPositionRule(int position);
    void checkNomenclatureWidth(QLineEdit* edit, QLabel* errorLabel, const QString& reference,
                                const QString& errorText);
    PreferencesFormValues readForm() const;
    // Copies kelm.db on a thread of its own, once no other program holds it
    // (the dialog says that it waits meanwhile).
    void backupDatabaseTo(const QString& folder);
    void showBackupWaits(bool waits);
    void showBackupResult(const QString& folder, const QString& source, const DatabaseBackup::Result& result);
    void setBackupRuns(bool runs);
    void fillLanguageList();

    // The meter serial fields' order and the meter information preview.
    void prepareMeterViews();
    void loadMeterViews(const KelmPreferences& p);
    void loadMeterViewSettings(const KelmPreferences& p);
    void fillMeterFieldCombo(QComboBox* combo, const QStringList& taken);
    void updateMeterFieldChoices(QComboBox* changed);
    void updateMeterInfoPreview();

    Ui::u_Preferences* ui;
    PreferencesSave files;
    KelmPreferences edited;
    QString logoPath;
    bool customLogo = false;
    bool backingUp = false;
    QAction* searchIcons[3] = {nullptr, nullptr, nullptr};
};
