#pragma once

#include <QString>

// The style sheet of the comparator and bulk testing pages. Widgets take a
// look from it by a style class: one word in their own styleSheet property.
class TestingPageStyle
{
public:
    // The whole sheet: the Fennick and Ombrel3 page forms.
    static QString pageSheet();
    // Without the top-bar rules, with capped spin-box heights and a capped
    // "onButton": the bulk page and the meter parameters popup.
    static QString popupSheet();
};
