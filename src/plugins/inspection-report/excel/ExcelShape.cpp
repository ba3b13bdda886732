/*
 * Wraps one anchor of a sheet's drawing, to read its name or drop it.
 */
#include "ExcelShape.h"

#include "XlsxDocument.h"

#include <QDebug>

namespace tarnwick {

ExcelShape::ExcelShape(XlObject* wrapped) : ExcelObject(wrapped)
{
}

void ExcelShape::remove()
{
    if (!object || object->isNull()) {
        qWarning() << "Delete(): the shape does not exist";
        return;
    }
    // The document is marked as changed only when removeAnchor reports success.
    if (object->sheet->removeAnchor(object->anchorId))
        object->document->touch();
}

QString ExcelShape::getName() const
{
    return object ? object->read(QStringLiteral("Name")).toString() : QString();
}

} // namespace tarnwick
