#pragma once

#include "ui/shell/Iu_Popup.h"

class QTimer;

namespace Ui {
class u_ProgressYesNoPopup;
}

// A yes/no question with a deadline: a bar fills as 10 ms ticks are counted,
// and when the time allowed is reached the popup accepts as if yes had been
// clicked. Any answer stops the countdown.
class u_ProgressYesNoPopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_ProgressYesNoPopup(const QString& title, const QString& text, const QString& yesText, const QString& noText,
                         int timeoutMs, QWidget* parent);
    // No countdown: the buttons only accept or reject.
    u_ProgressYesNoPopup(const QString& text, const QString& yesText, const QString& noText, QWidget* parent);
    ~u_ProgressYesNoPopup() override;

    void setMessage(const QString& text);
    // An empty yes text hides the yes button.
    void setButtonTexts(const QString& yesText, const QString& noText);
    void setWarningIconVisible(bool visible);
    // The question as rich text; plain text by default.
    void setRichText(bool rich);

    void done(int result) override;

    static constexpr int tickMs = 10;

private slots:
    void on_btnYes_clicked();
    void on_btnNo_clicked();
    void timerExpired();

private:
    void setUp(const QString& text, const QString& yesText, const QString& noText);

    int elapsedMs = 0;
    QTimer* timer = nullptr;
    int timeoutMs = 0;
    Ui::u_ProgressYesNoPopup* ui;
};
