/*
 * A dialog with fixed content: the constructor builds the form, applies the common style and swaps
 * the help button for a maximize button.
 */
#include "ui/shell/u_ContactUs.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/MenuResources.h"

#include "ui_u_ContactUs.h"

u_ContactUs::u_ContactUs(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::u_ContactUs)
{
    MenuResources::init();
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMaximizeButtonHint);
}

u_ContactUs::~u_ContactUs()
{
    delete ui;
}
