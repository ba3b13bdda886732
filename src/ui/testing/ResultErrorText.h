#pragma once

#include <QString>

// The text of a test error (percent) in the manual testing page's result
// table: the registration (error + 100) or the error with a "%".
class ResultErrorText
{
public:
    static QString format(double error, bool useRegistration);
};
