#pragma once

#include <QString>

// The login asks for an operator name only; it authenticates nobody. So that
// the log still tells who was at the machine, the name is logged beside the
// account the program runs under.
class OperatorLogin
{
public:
    OperatorLogin() = delete;

    // The operating-system account of the process; "unknown" when the
    // system names none.
    static QString osAccount();
    // The log text of a login.
    static QString logText(const QString& operatorName);
};
