#pragma once

#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_YesNoPopup;
}

// A question with a yes button (accepts) and a no button (rejects).
class u_YesNoPopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_YesNoPopup(const QString& text, const QString& yesText, const QString& noText, QWidget* parent);
    u_YesNoPopup(const QString& title, const QString& text, const QString& yesText, const QString& noText,
                 QWidget* parent);
    ~u_YesNoPopup() override;

    void setMessage(const QString& text);
    // Both buttons stay visible, also with an empty text.
    void setButtonTexts(const QString& yesText, const QString& noText);
    void setWarningIconVisible(bool visible);
    // The question as rich text; plain text by default.
    void setRichText(bool rich);

private slots:
    void on_btnYes_clicked();
    void on_btnNo_clicked();

private:
    void setUp(const QString& text, const QString& yesText, const QString& noText);

    Ui::u_YesNoPopup* ui;
};
