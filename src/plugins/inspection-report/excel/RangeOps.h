/*
 * Declares the static helpers behind the cell and range wrappers. They keep no state: each works
 * on the handle passed in and accepts nullptr, and what has to last between calls, such as the
 * clipboard, is held by the document.
 */
#pragma once

#include "XlObject.h"

#include <QString>

namespace tarnwick {

// What the cell and range wrappers share: each step names the operation's
// signature text for its log line.
class RangeOps
{
public:
    static QString address(XlObject* range);
    static QVariant font(XlObject* range, const char* property);
    static void setFont(XlObject* range, const char* property, const QVariant& value);
    static void setAlignment(XlObject* range, const char* property, int value);
    // The colour is a number here and a name in the overload; the name is turned into a number
    // first.
    static bool fill(XlObject* range, const char* signature, int color);
    static bool fill(XlObject* range, const char* signature, const QString& colorName);
    static bool fontColor(XlObject* range, const char* signature, int color);
    static bool fontColor(XlObject* range, const char* signature, const QString& colorName);
    static void setBorder(XlObject* range, const char* signature, int index, int style, int weight);
    static XlObject* cellAt(XlObject* range, const char* signature, const QString& address);
    static void moveTo(XlObject* range, const char* signature, const char* cellSignature, const QString& address);
    static void select(XlObject* range);
    // With cut set, the cells are to be moved, not copied.
    static void copy(XlObject* range, bool cut);
    static void paste(XlObject* range);
};

} // namespace tarnwick
