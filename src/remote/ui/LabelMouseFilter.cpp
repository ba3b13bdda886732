#include "remote/ui/LabelMouseFilter.h"

#include <QMouseEvent>

namespace kelmremote {

LabelMouseFilter::LabelMouseFilter(QObject* parent, QObject* watched)
    : QObject(parent)
{
    watched->installEventFilter(this);
    connect(watched, &QObject::destroyed, this, &QObject::deleteLater);
}

bool LabelMouseFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF pos = mouse->localPos();
        emit mouseEvent(int(pos.x()), int(pos.y()), int(mouse->button()), int(event->type()),
                        watched->objectName());
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kelmremote
