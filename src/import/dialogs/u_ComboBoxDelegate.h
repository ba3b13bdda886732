#pragma once

#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>

// Paints a list entry's text alone, in the colour when the text is one of
// the items (letter case counting), otherwise in black.
class u_ComboBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    u_ComboBoxDelegate(QStringList items, QColor color, QObject* parent);
    ~u_ComboBoxDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    const QStringList& highlighted() const { return items; }
    QColor penFor(const QString& text) const;

private:
    QStringList items;
    QColor color;
};
