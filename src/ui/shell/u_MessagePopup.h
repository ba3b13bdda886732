#pragma once

#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_MessagePopup;
}

// Tells the user something; one OK button.
class u_MessagePopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_MessagePopup(const QString& text, QWidget* parent);
    u_MessagePopup(const QString& title, const QString& text, QWidget* parent);
    ~u_MessagePopup() override;

    // Shows the text as rich text (plain by default).
    void setRichText(bool rich);
    // Tall enough for the wrapped message at the popup's width.
    QSize sizeHint() const override;

private slots:
    void on_btnOk_clicked();

private:
    Ui::u_MessagePopup* ui;
    QString message;
};
