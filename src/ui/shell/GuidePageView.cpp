#include "ui/shell/GuidePageView.h"

#include "ui/shell/GuidePager.h"

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPushButton>

void GuidePageView::showPage(const GuidePageTables::Page& page, QLabel* image, QLabel* text, bool scaled)
{
    QPixmap picture(page.image);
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
        next->setText(QObject::tr("NEXT"));
        next->setStyleSheet(QString());
    }
}
