#pragma once

#include <QString>

// The style sheet of the meter difference dialogs: the common sheet after
// their own rules for the keywords "diff" (yellow, red text, on read-only
// and disabled fields too), "required" fields and the "title" label.
class MeterDiffStyleSheet
{
public:
    static QString text();
};
