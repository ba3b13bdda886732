#pragma once

#include "I_Popup.h"
#include "Settings.h"

namespace Ui {
class u_Settings;
}

namespace tarnwick {

class TarnwickPrompts;

// Edits the plug-in settings and saves them to their file; after Accepted,
// editedSettings holds what was saved.
class u_Settings : public I_Popup
{
    Q_OBJECT

public:
    u_Settings(const QString& settingsPath, const Settings& settings, QWidget* parent);
    ~u_Settings() override;

    bool saveSettings(const Settings& settings);
    void setPrompts(TarnwickPrompts* prompts);

    Settings currentSettings;
    Settings editedSettings;

private slots:
    void on_btnBrowse_clicked();
    void on_btnClose_clicked();
    void on_btnSave_clicked();
    void on_chkExcludeErrorTests_toggled(bool checked);
    void on_chkExclEmptyResults_toggled(bool checked);

private:
    Ui::u_Settings* ui;
    QString settingsPath;
    TarnwickPrompts* prompts;
};

} // namespace tarnwick
