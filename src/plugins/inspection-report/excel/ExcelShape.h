#pragma once

#include "ExcelObject.h"

namespace tarnwick {

// One shape of a worksheet's drawing (picture, drawing or chart frame).
class ExcelShape : public ExcelObject
{
public:
    // The shape documentation file that Excel's COM object gave has no
    // counterpart here: the constructor only stores the object.
    explicit ExcelShape(XlObject* object);
    // Drops the shape's anchor from the drawing.
    void remove();
    QString getName() const;
};

} // namespace tarnwick
