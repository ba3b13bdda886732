/*
 * Draws a guide page into its labels, sets up the two buttons and carries out the steps a
 * GuidePager decides on. The pager holds the position, and the caller's callback draws the page.
 */
#include "ui/shell/GuidePageView.h"

#include "ui/shell/GuidePager.h"

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

void GuidePageView::showPage(const GuidePageTables::Page& page, QLabel* image, QLabel* text, bool scaled)
{
    QPixmap picture(page.image);
    // A picture that cannot be loaded skips scaling and leaves the image label blank, while the
    // text is still shown.
    if (scaled && !picture.isNull())
        picture = picture.scaled(image->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image->setPixmap(picture);
    text->setText(page.text);
}

void GuidePageView::showButtons(const GuidePager& pager, QPushButton* back, QPushButton* next)
{
    back->setVisible(pager.backVisible());
    if (pager.nextCloses()) {
        next->setText(QObject::tr("CLOSE"));
        next->setStyleSheet(QStringLiteral("clearButton"));
    } else {
        // Going back from the last page must undo the closing caption.
        next->setText(QObject::tr("NEXT"));
        next->setStyleSheet(QString());
    }
}

void GuidePageView::next(GuidePager& pager, QWidget* guide, const std::function<void()>& showCurrentPage)
{
    // The pager moves first, so the callback already sees the new position.
    switch (pager.next()) {
    case GuidePager::Step::Close:
        guide->close();
        break;
    case GuidePager::Step::Show:
        showCurrentPage();
        break;
    case GuidePager::Step::None:
        break;
    }
}

void GuidePageView::back(GuidePager& pager, const std::function<void()>& showCurrentPage)
{
    if (pager.back() == GuidePager::Step::Show)
        showCurrentPage();
}
