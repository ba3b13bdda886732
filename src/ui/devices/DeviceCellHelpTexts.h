#pragma once

#include <QString>

#include <functional>

// The texts and the label fitting of the device tile's help window.
class DeviceCellHelpTexts
{
public:
    DeviceCellHelpTexts() = delete;

    static QString defaultText();
    // The explanation of a part of the tile by its object name; empty for a
    // part without one.
    static QString hoverText(const QString& objectName);
    // The tooltip of a context-menu entry in the preview.
    static QString menuItemDescription(const QString& item, int deviceType);

    struct Fit
    {
        int pointSize = 0;
        int height = 0;
    };
    // The info label's font size and height: it may take at most 70 % of the
    // window's contents height and 110 % of the picture button (never less
    // than 32 pixels); the font shrinks a point at a time, down to 8, until
    // the text fits, and keeps its starting size when even 8 does not.
    // neededHeight gives the label's height at a point size.
    static Fit fitLabel(int contentsHeight, int pictureHeight, int startPointSize,
                        const std::function<int(int)>& neededHeight);
};
