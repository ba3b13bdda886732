/*
 * Gives the wrappers their deferred release and null-guarded access to the wrapped object.
 */
#include "ExcelObject.h"

namespace tarnwick {

ExcelObject::ExcelObject(XlObject* wrapped) : object(wrapped)
{
}

ExcelObject::~ExcelObject()
{
    // Each copy queues the shared object again; Qt allows repeated deleteLater() calls, and the
    // guard skips an object already deleted.
    if (object)
        object->deleteLater();
}

XlObject* ExcelObject::getApplication()
{
    return object ? object->sub(XlObject::Application) : nullptr;
}

void ExcelObject::setProperties(const QMap<QString, QVariant>& properties)
{
    if (!object)
        return;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        object->write(it.key(), it.value());
}

} // namespace tarnwick
