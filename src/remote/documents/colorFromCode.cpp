/*
 * Looks up a colour by its position in a fixed table, where codes 0 to 6 are valid.
 */
#include "remote/documents/colorFromCode.h"

#include <QVector>

namespace kelmremote {

QColor colorFromCode(int code)
{
    // The position is the code, so entries cannot be reordered. Index 2 must stay black, because
    // codes such as -1 and 7 fall back to it.
    static const QVector<QColor> table{QColor(254, 0, 0),    QColor(0, 0, 254),   QColor(0, 0, 0),
                                       QColor(211, 175, 55), QColor(0, 255, 1),   QColor(105, 13, 172),
                                       QColor(151, 75, 0)};
    if (code < 0 || code >= table.size())
        return table.at(2);
    return table.at(code);
}

} // namespace kelmremote
