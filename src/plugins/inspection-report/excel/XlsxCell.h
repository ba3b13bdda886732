#pragma once

#include "XmlNode.h"

#include <QString>

namespace tarnwick {

// One stored cell of a sheet.
struct XlsxCell
{
    enum Kind { Blank, Number, Text, Boolean, Error };

    Kind kind = Blank;
    double number = 0;
    QString text;            // the text of Text and Error cells
    int sharedIndex = -1;    // the shared string item the text came from
    XmlNode formula;         // the f element; no name when the cell has none
    int style = -1;          // cellXfs index; -1 when the cell names none
    QVector<QPair<QString, QString>> otherAttrs;

    bool hasFormula() const { return !formula.name.isEmpty(); }
    bool isEmpty() const { return kind == Blank && !hasFormula(); }
    // The value as Excel's Value gives it, as text.
    QString valueText() const;
    void clearValue();
};

} // namespace tarnwick
