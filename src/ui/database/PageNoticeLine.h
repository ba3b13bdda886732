#pragma once

#include <QString>

class QLabel;

// The line a database page shows beside its pager or above its actions (the
// start's error, a wait for another program): it takes the width its row
// leaves it and wraps there, its long words (a path) broken where they would
// not fit, so it never widens the window nor squeezes the page's controls,
// whatever its length; the tool tip has the whole text.
class PageNoticeLine
{
public:
    PageNoticeLine() = delete;

    // The text the line shows for `text`.
    static QString shown(const QString& text);
    // `label` wraps and shows `text`, its tool tip the whole of it.
    static void show(QLabel* label, const QString& text);
};
