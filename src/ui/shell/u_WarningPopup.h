#pragma once

#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_WarningPopup;
}

// An error or warning with the warning picture and one OK button. Every
// warning shown is logged.
class u_WarningPopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_WarningPopup(const QString& text, QWidget* parent);
    u_WarningPopup(const QString& title, const QString& text, QWidget* parent);
    ~u_WarningPopup() override;

    // The text as rich text (the program's own markup, outside text escaped);
    // plain text by default.
    void setRichText(bool rich);

private slots:
    void on_pushButton_clicked();

private:
    Ui::u_WarningPopup* ui;
    QString message;
};
