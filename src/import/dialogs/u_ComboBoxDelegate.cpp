/*
 * Draws an entry by hand, without the base class's painting, in a colour chosen by looking its
 * text up in a list fixed at construction.
 */
#include "import/dialogs/u_ComboBoxDelegate.h"

#include <QPainter>

u_ComboBoxDelegate::u_ComboBoxDelegate(QStringList items, QColor color, QObject* parent)
    : QStyledItemDelegate(parent)
    , items(std::move(items))
    , color(std::move(color))
{
}

u_ComboBoxDelegate::~u_ComboBoxDelegate() = default;

QColor u_ComboBoxDelegate::penFor(const QString& text) const
{
    return items.contains(text, Qt::CaseSensitive) ? color : QColor(Qt::black);
}

void u_ComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.model() ? index.data(Qt::DisplayRole).toString() : QString();
    // The saved state keeps this pen from carrying over into whatever the view paints next.
    painter->save();
    painter->setPen(penFor(text));
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}
