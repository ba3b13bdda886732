/*
 * Shows a list of pages one at a time and ends as an accepted or rejected dialog. The constructor
 * applies look and mode once; after that the pager alone holds the position, and showCurrentPage
 * redraws picture, text and button visibility from it after each step.
 */
#include "calibration/guides/u_CalibrationGuide.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/GuidePageView.h"
#include "ui_u_CalibrationGuide.h"

#include <QPushButton>

// Outside any namespace, as Q_INIT_RESOURCE needs.
static void initCalibrationGuideResources()
{
    // Resources linked in from a static library are not registered by themselves; without this
    // call the pictures could be missing. Calling it again for a later guide does no harm.
    Q_INIT_RESOURCE(calibration_guides);
}

u_CalibrationGuide::u_CalibrationGuide(const KelmPreferences& prefs, QWidget* parent,
                                       const QVector<GuidePageTables::Page>& pages,
                                       const CalibrationGuidePages::Look& look, Mode mode)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_CalibrationGuide)
    , pages(pages)
    , pager(pages.size())
{
    // Has to run before showCurrentPage loads the first picture.
    initCalibrationGuideResources();
    ui->setupUi(this);
    setStyleSheet(look.styleSheet.isEmpty() ? CommonStyleSheet::text() : look.styleSheet);
    setWindowTitle(look.title);
    ui->lblGuideText->setStyleSheet(look.textStyle);
    ui->btnBack->setText(look.backText);
    ui->btnNext->setText(look.nextText);
    ui->btnStart->setText(look.startText);
    for (QPushButton* button : {ui->btnCancel, ui->btnBack, ui->btnNext, ui->btnStart})
        button->setMinimumSize(look.minButtonSize);
    if (look.clearBackAndCancel) {
        ui->btnCancel->setStyleSheet(QStringLiteral("clearButton"));
        ui->btnBack->setStyleSheet(QStringLiteral("clearButton"));
    }
    const bool viewOnly = mode == Mode::ViewOnly;
    ui->btnStart->setVisible(!viewOnly);
    // The view-only text replaces the look's cancel text; the button still rejects.
    ui->btnCancel->setText(viewOnly ? tr("Close") : look.cancelText);
    showCurrentPage();
}

u_CalibrationGuide::~u_CalibrationGuide()
{
    delete ui;
}

void u_CalibrationGuide::showCurrentPage()
{
    // value() returns an empty page when the list is empty, where an index access would fail.
    GuidePageView::showPage(pages.value(pager.page()), ui->lblGuideImage, ui->lblGuideText, false);
    ui->btnBack->setVisible(pager.backVisible());
    // With six pages NEXT is visible on pages 0 to 4 and hidden on page 5.
    ui->btnNext->setVisible(pager.page() + 1 < pages.size());
}

void u_CalibrationGuide::on_btnNext_clicked()
{
    // On the last page NEXT does nothing (it is hidden there).
    if (pager.page() + 1 >= pages.size())
        return;
    // The pager moves first and reports whether there is a page to show; only then is the view
    // redrawn.
    if (pager.next() == GuidePager::Step::Show)
        showCurrentPage();
}

void u_CalibrationGuide::on_btnBack_clicked()
{
    if (pager.back() == GuidePager::Step::Show)
        showCurrentPage();
}

void u_CalibrationGuide::on_btnStart_clicked()
{
    accept();
}

void u_CalibrationGuide::on_btnCancel_clicked()
{
    reject();
}
