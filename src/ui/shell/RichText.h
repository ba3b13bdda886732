#pragma once

#include <QString>

// Text from outside (instruments, databases, files) placed into rich text.
class RichText
{
public:
    // The text with "&", "<", ">" and quotes escaped and its line breaks as
    // "<br/>", so that it shows literally in a rich-text label.
    static QString escaped(const QString& text);
};
