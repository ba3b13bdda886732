#pragma once

#include <QPoint>
#include <QSize>

namespace kelmremote {

// Maps points on the picture label to the instrument's pixels.
class PictureMapping
{
public:
    // The point relative to the picture shown centred on the label, or (0, 0)
    // when it lies outside (both edges included).
    static QPoint mapToPixmap(const QSize& label, const QSize& shown, int x, int y);
    // The instrument pixel of a mapped point; null when the point is dropped
    // (first row or column, outside, or no picture shown).
    static bool toInstrument(const QSize& label, const QSize& shown, const QSize& image, int x,
                             int y, QPoint* result);
};

} // namespace kelmremote
