#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// Finds the texts a widget tree cannot show whole: every visible label,
// button, check box, radio button, group-box title and read-only field is
// measured with its own font against the rectangle the style draws it in,
// and that rectangle against its parents up to the window or a scroll
// area's viewport. What a
// QScrollArea holds is checked up to its contents widget only: the rest of
// it scrolls into view.
class TextFit
{
public:
    TextFit() = delete;
    // One line per cut text: object name, class, text, needed and given size.
    // Every page of every tab widget is shown in turn.
    static QStringList cutTexts(QWidget* root);
    // For a window whose frame should keep `size` (a screen's): a line when
    // it does not, then its cut texts. Waits up to 10 s for posted layout
    // changes to settle before it reports one.
    static QStringList misfits(QWidget* window, const QSize& size);
    // Turns the event loop until two turns in a row leave the window's frame
    // and its layout's minimum as they were (posted layout changes and the
    // window's own zero-time fits have landed), then until the window shows
    // every text whole, up to 10 s: a page's own deferred loading (a timer,
    // a search) changes its texts and layout later, the later the busier the
    // machine.
    static void settle(QWidget* window);

private:
    static void collect(QWidget* root, QStringList& found);
    static QString check(QWidget* widget);
};
