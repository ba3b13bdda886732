/*
 * Shows one page of a fixed table at a time. The pager holds the position, the button slots move
 * it through GuidePageView, and showCurrentPage() is handed over as the callback that redraws the
 * dialog.
 */
#include "ui/shell/u_BulkMeterTestingGuide.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DialogResources.h"
#include "ui/shell/GuidePageView.h"
#include "ui_u_BulkMeterTestingGuide.h"

#include <QDebug>

u_BulkMeterTestingGuide::u_BulkMeterTestingGuide(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_BulkMeterTestingGuide)
    , pager(GuidePageTables::bulkMeterTesting().size())
{
    DialogResources::init();
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // Needs the labels and buttons that setupUi() creates, so it cannot run earlier.
    showCurrentPage();
    qInfo() << "u_BulkMeterTestingGuide::u_BulkMeterTestingGuide(QWidget*)";
}

u_BulkMeterTestingGuide::~u_BulkMeterTestingGuide()
{
    delete ui;
}

// Picture, text and buttons are all derived from the pager here, so they agree as long as each
// move of the pager ends in this call.
void u_BulkMeterTestingGuide::showCurrentPage()
{
    GuidePageView::showPage(GuidePageTables::bulkMeterTesting().value(pager.page()), ui->lblGuideImage, ui->lblGuideText,
                            true);
    GuidePageView::showButtons(pager, ui->btnBack, ui->btnNext);
}

void u_BulkMeterTestingGuide::on_btnNext_clicked()
{
    GuidePageView::next(pager, this, [this] { showCurrentPage(); });
}

void u_BulkMeterTestingGuide::on_btnBack_clicked()
{
    GuidePageView::back(pager, [this] { showCurrentPage(); });
}
