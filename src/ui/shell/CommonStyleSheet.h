#pragma once

#include <QString>

// The style sheet that every form of the application sets on its top-level
// widget ("Universal Style Sheet"). Widgets pick a variant by holding one
// keyword in their own styleSheet property, such as "clearButton".
class CommonStyleSheet
{
public:
    // The sheet's text, read from the resources once.
    static QString text();
    // The resource path of the sheet.
    static QString resourcePath();
};
