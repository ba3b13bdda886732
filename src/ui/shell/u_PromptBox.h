#pragma once

#include "ui/shell/Iu_Popup.h"

#include <QRegularExpression>

namespace Ui {
class u_PromptBox;
}

// Asks for one whole number, floating-point number or line of text and
// answers through the popup reply signal of that type, just before it closes
// as accepted.
class u_PromptBox : public Iu_Popup
{
    Q_OBJECT

public:
    // Fixed underlying type: callers may pass any number (unsupported beyond 2).
    enum Type : int { Int = 0, Double = 1, String = 2 };

    // An empty okText shows "OK"; an empty cancelText hides the cancel button.
    u_PromptBox(const QString& title, const QString& text, const QString& okText, const QString& cancelText,
                u_PromptBox::Type type, QWidget* parent);
    // Titled "KELM", with "OK" and no cancel button.
    u_PromptBox(const QString& text, u_PromptBox::Type type, QWidget* parent);
    ~u_PromptBox() override;

    // Text prompts only; no effect on the others.
    void setPlaceholderText(const QString& text);
    // The message as rich text; plain text by default.
    void setRichText(bool rich);
    void setValidator(const QRegularExpression& expression);

    // The field made for the type; null for an unsupported type.
    QWidget* inputField() const { return inputWidget; }

private slots:
    void on_btnEnter_clicked();
    void on_btnCancel_clicked();

private:
    Ui::u_PromptBox* ui;
    QWidget* inputWidget = nullptr;
    Type type;
};
