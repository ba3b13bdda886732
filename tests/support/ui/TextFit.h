#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Finds the texts a widget tree cannot show whole: every visible label,
// button, check box, radio button and group-box title is measured with its
// own font against the rectangle the style draws it in, and that rectangle
// against its parents up to the window or a scroll area's viewport.
class TextFit
{
public:
    TextFit() = delete;
    // One line per cut text: object name, class, text, needed and given size.
    // Every page of every tab widget is shown in turn.
    static QStringList cutTexts(QWidget* root);

private:
    static void collect(QWidget* root, QStringList& found);
    static QString check(QWidget* widget);
};
