/*
 * Builds a page that shows just a title, and takes the given page name as its object name so it
 * can be looked up.
 */
#include "ui/shell/u_PlaceholderPage.h"

#include "ui_u_PlaceholderPage.h"

u_PlaceholderPage::u_PlaceholderPage(const QString& pageName, const QString& title, u_MainWindow* window)
    : Iu_Widget(window),
      ui(new Ui::u_PlaceholderPage)
{
    ui->setupUi(this);
    setObjectName(pageName);
    // Plain text: the title never carries markup.
    ui->lblTitle->setTextFormat(Qt::PlainText);
    ui->lblTitle->setText(title);
}

u_PlaceholderPage::~u_PlaceholderPage()
{
    delete ui;
}
