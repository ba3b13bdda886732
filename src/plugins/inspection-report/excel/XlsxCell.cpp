/*
 * Gives a stored cell's value as text, empty for a blank one, and clears value and formula while
 * the cell's style and other attributes stay.
 */
#include "XlsxCell.h"

#include <QLocale>

namespace tarnwick {

QString XlsxCell::valueText() const
{
    switch (kind) {
    case Number:
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    case Text:
    case Error:
        return text;
    case Boolean:
        return number != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case Blank:
        break;
    }
    return QString();
}

void XlsxCell::clearValue()
{
    kind = Blank;
    number = 0;
    text.clear();
    sharedIndex = -1;
    formula = XmlNode();
}

} // namespace tarnwick
