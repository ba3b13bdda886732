#include "ui/shell/u_ImportCsvGuide.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DialogResources.h"
#include "ui/shell/GuidePageView.h"
#include "ui_u_ImportCsvGuide.h"

#include <QDebug>

u_ImportCsvGuide::u_ImportCsvGuide(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_ImportCsvGuide)
    , pager(GuidePageTables::importCsv().size())
{
    DialogResources::init();
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    showCurrentPage();
    qInfo() << "u_ImportCsvGuide::u_ImportCsvGuide(QWidget*)" << windowTitle();
}

u_ImportCsvGuide::~u_ImportCsvGuide()
{
    delete ui;
}

void u_ImportCsvGuide::showCurrentPage()
{
    GuidePageView::showPage(GuidePageTables::importCsv().value(pager.page()), ui->lblGuideImage, ui->lblGuideText,
                            true);
    GuidePageView::showButtons(pager, ui->btnBack, ui->btnNext);
}

void u_ImportCsvGuide::on_btnNext_clicked()
{
    GuidePageView::next(pager, this, [this] { showCurrentPage(); });
}

void u_ImportCsvGuide::on_btnBack_clicked()
{
    GuidePageView::back(pager, [this] { showCurrentPage(); });
}
