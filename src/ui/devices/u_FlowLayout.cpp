#include "ui/devices/u_FlowLayout.h"

#include <QWidget>

#include <algorithm>

u_FlowLayout::u_FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent),
      hSpace(hSpacing),
      vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

u_FlowLayout::u_FlowLayout(int margin, int hSpacing, int vSpacing)
    : hSpace(hSpacing),
      vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

u_FlowLayout::~u_FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void u_FlowLayout::addItem(QLayoutItem* item)
{
    items.append(item);
}

Qt::Orientations u_FlowLayout::expandingDirections() const
{
    return {};
}

QSize u_FlowLayout::minimumSize() const
{
    QSize size(-1, -1);
    for (const QLayoutItem* item : items)
        size = size.expandedTo(item->minimumSize());
    const int m = margin();
    return size + QSize(2 * m, 2 * m);
}

void u_FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    placeItems(rect, false);
}

QLayoutItem* u_FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* u_FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

int u_FlowLayout::count() const
{
    return items.size();
}

bool u_FlowLayout::hasHeightForWidth() const
{
    return true;
}

int u_FlowLayout::heightForWidth(int width) const
{
    return placeItems(QRect(0, 0, width, 0), true);
}

QSize u_FlowLayout::sizeHint() const
{
    return minimumSize();
}

int u_FlowLayout::horizontalSpacing() const
{
    return hSpace >= 0 ? hSpace : defaultSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int u_FlowLayout::verticalSpacing() const
{
    return vSpace >= 0 ? vSpace : defaultSpacing(QStyle::PM_LayoutVerticalSpacing);
}

void u_FlowLayout::setHorizontalSpacing(int pixels)
{
    hSpace = pixels;
    invalidate();
}

void u_FlowLayout::setVerticalSpacing(int pixels)
{
    vSpace = pixels;
    invalidate();
}

void u_FlowLayout::removeWidget(QWidget* widget)
{
    if (!widget)
        return;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->widget() == widget) {
            delete items.takeAt(i);
            invalidate();
            // Deferred: the caller may still be inside one of its slots.
            widget->deleteLater();
            return;
        }
    }
}

int u_FlowLayout::placeItems(const QRect& rect, bool measureOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const int x0 = rect.x() + left;
    const int rightEdge = rect.right() - right;
    int x = x0;
    int y = rect.y() + top;
    int rowHeight = 0;

    for (QLayoutItem* item : items) {
        int spaceX = horizontalSpacing();
        int spaceY = verticalSpacing();
        const QWidget* w = item->widget();
        // An item without a widget takes no style gap.
        if (spaceX == -1)
            spaceX = w ? w->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal)
                       : 0;
        if (spaceY == -1)
            spaceY = w ? w->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical)
                       : 0;
        const QSize hint = item->sizeHint();
        if (x + hint.width() > rightEdge && rowHeight > 0) {
            y += rowHeight + spaceY;
            x = x0;
            rowHeight = 0;
        }
        if (!measureOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spaceX;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + bottom;
}

int u_FlowLayout::defaultSpacing(QStyle::PixelMetric metric) const
{
    QObject* owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto* pw = static_cast<QWidget*>(owner);
        return pw->style()->pixelMetric(metric, nullptr, pw);
    }
    return static_cast<QLayout*>(owner)->spacing();
}
