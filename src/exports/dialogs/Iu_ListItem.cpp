#include "exports/dialogs/Iu_ListItem.h"

#include <QResizeEvent>
#include <QtDebug>

Iu_ListItem::Iu_ListItem(QWidget* parent)
    : QWidget(parent)
{
}

void Iu_ListItem::setData(const QVariant& data)
{
    if (!isDataSupported(data)) {
        qWarning() << Q_FUNC_INFO << "Unsupported data!";
        return;
    }
    itemData = data;
    displayData(data);
    resizeEvent(nullptr);
}

void Iu_ListItem::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
}
