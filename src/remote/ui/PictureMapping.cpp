/*
 * Turns a click on the label into an instrument pixel in two steps: subtract the centring margin,
 * then scale from the shown size to the image size.
 */
#include "remote/ui/PictureMapping.h"

namespace kelmremote {

QPoint PictureMapping::mapToPixmap(const QSize& label, const QSize& shown, int x, int y)
{
    // Half the spare room on each side: a 100 wide label showing an 80 wide picture gives offX 10,
    // so x = 50 maps to 40.
    const int offX = (label.width() - shown.width()) / 2;
    const int offY = (label.height() - shown.height()) / 2;
    if (x >= offX && x <= offX + shown.width() && y >= offY && y <= offY + shown.height())
        return QPoint(x - offX, y - offY);
    return QPoint(0, 0);
}

bool PictureMapping::toInstrument(const QSize& label, const QSize& shown, const QSize& image,
                                  int x, int y, QPoint* result)
{
    if (shown.width() <= 0 || shown.height() <= 0)
        return false;
    const QPoint p = mapToPixmap(label, shown, x, y);
    // (0, 0) stands for "outside", so a real hit on row or column 0 can't be told apart and is
    // dropped too.
    if (p.x() < 1 || p.y() < 1)
        return false;
    *result = QPoint(int(qint64(p.x()) * image.width() / shown.width()),
                     int(qint64(p.y()) * image.height() / shown.height()));
    return true;
}

} // namespace kelmremote
