#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "core/ErrorCodeString.h"
#include "ui/shell/PreferencesFormValues.h"

#include <QString>
#include <QStringList>

// The files and folders of the preferences dialog and its SAVE: the form's
// values are checked and turned into new preferences, and the dialog's own
// files (report logo, first copy of the shared database, export folders)
// are written. Steps that ran before a refused one keep what they created.
class PreferencesSave
{
public:
    PreferencesSave(const QString& appDataFolder, const QString& documentsFolder);
    // The user's own folders.
    static PreferencesSave forUser();

    QString logoFolder() const;
    // The stored logo with one of the extensions ".png", ".jpg", ".bmp".
    QString storedLogoFile(const QString& extension) const;
    QStringList storedLogoFiles() const;
    // The first stored logo that exists, in the order above; empty for none.
    QString existingLogoFile() const;
    QString localDatabase() const;
    // Documents + "/KELM-Reports/".
    QString defaultExportFolder() const;

    // Runs the steps of SAVE on a copy of `edited`. Code 0 and the new
    // preferences in `saved`, or the first step's error (saved untouched).
    ErrorCodeString save(const KelmPreferences& edited, const PreferencesFormValues& form,
                         KelmPreferences* saved) const;

    // The extension a chosen logo is stored with: lower case, ".jpeg" as
    // ".jpg"; empty for a file that is none of PNG, JPEG or BMP.
    static QString logoExtension(const QString& chosenFile);
    // The shared database file of a shared-folder setting.
    static QString sharedDatabaseFile(const QString& sharedPath);
    // Positions 1, 3, 4 and 5 put the logo as a watermark.
    static bool isWatermarkPosition(int position);
    // The percentage the transparency box shows for a stored transparency:
    // (1 - t) x 100 rounded, then lowered to a multiple of 5.
    static int shownTransparencyPercent(double transparency);
    // The stored transparency: 1.0 when the box is hidden.
    static double savedTransparency(bool shown, int percent);

private:
    void storeLogo(const QString& chosenFile) const;
    void seedSharedDatabase(const QString& sharedPath) const;

    QString appData;
    QString documents;
};
