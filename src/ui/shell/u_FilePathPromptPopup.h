#pragma once

#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_FilePathPromptPopup;
}

// Shows a prompt and lets the user type or browse for a folder; CONFIRM PATH
// hands a non-empty path on and closes.
class u_FilePathPromptPopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_FilePathPromptPopup(const KelmPreferences& prefs, const QString& prompt, const QString& path,
                          QWidget* parent);
    ~u_FilePathPromptPopup() override;

signals:
    void filePathConfirmed(QString filePath);

private slots:
    void on_btnConfirmPath_clicked();
    void on_btnBrowse_clicked();

private:
    Ui::u_FilePathPromptPopup* ui;
};
