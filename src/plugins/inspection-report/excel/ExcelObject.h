#pragma once

#include "XlObject.h"

#include <QMap>
#include <QPointer>
#include <QVariant>

namespace tarnwick {

// Base of the wrappers: one object of the engine's Excel object model. The
// object is released by deferred deletion when the wrapper ends; copies share
// it. The pointer is guarded, so a wrapper kept past the event loop's turn
// finds it null instead of dangling.
class ExcelObject
{
public:
    explicit ExcelObject(XlObject* object);
    ~ExcelObject();
    ExcelObject(const ExcelObject&) = default;
    ExcelObject& operator=(const ExcelObject&) = default;

    bool isNull() const { return object.isNull(); }
    // The application object (a new child object on every call).
    XlObject* getApplication();
    // Writes each property in the map's key order.
    void setProperties(const QMap<QString, QVariant>& properties);
    XlObject* automationObject() const { return object.data(); }

protected:
    QPointer<XlObject> object;
};

} // namespace tarnwick
