#pragma once

#include <QDialog>

namespace Ui {
class u_ContactUs;
}

// How to reach support: telephone, e-mail and postal address under the logo.
class u_ContactUs : public QDialog
{
    Q_OBJECT

public:
    explicit u_ContactUs(QWidget* parent = nullptr);
    ~u_ContactUs() override;

private:
    Ui::u_ContactUs* ui;
};
