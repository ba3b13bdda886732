/*
 * Shows one page of the device scan table at a time, with the position held in the pager. The
 * button slots and showFirstPage() change that position, and showCurrentPage() then redraws the
 * picture, the text and the buttons from it.
 */
#include "ui/shell/u_DeviceScanGuide.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DialogResources.h"
#include "ui/shell/GuidePageView.h"
#include "ui_u_DeviceScanGuide.h"

#include <QDebug>

u_DeviceScanGuide::u_DeviceScanGuide(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_DeviceScanGuide)
    , pager(GuidePageTables::deviceScan().size())
{
    DialogResources::init();
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    showCurrentPage();
    qInfo() << "u_DeviceScanGuide::u_DeviceScanGuide(QWidget*)";
}

u_DeviceScanGuide::~u_DeviceScanGuide()
{
    delete ui;
}

// The dialog is reused, so it still stands on the page where it was left. reset() moves only the
// pager; without the redraw the old page would stay visible.
void u_DeviceScanGuide::showFirstPage()
{
    pager.reset();
    showCurrentPage();
}

void u_DeviceScanGuide::showCurrentPage()
{
    GuidePageView::showPage(GuidePageTables::deviceScan().value(pager.page()), ui->lblGuideImage, ui->lblGuideText,
                            false);
    GuidePageView::showButtons(pager, ui->btnBack, ui->btnNext);
}

void u_DeviceScanGuide::on_btnNext_clicked()
{
    // The callback does the redraw, so this slot does not call showCurrentPage() itself.
    GuidePageView::next(pager, this, [this] { showCurrentPage(); });
}

void u_DeviceScanGuide::on_btnBack_clicked()
{
    GuidePageView::back(pager, [this] { showCurrentPage(); });
}
