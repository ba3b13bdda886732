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
    // Why the login refuses a name (trimmed), as the untranslated text of
    // the "u_Login" context; null when the name is taken. A name shorter
    // than the preferences allow is refused here, before the main window.
    static const char* nameRefusal(const QString& name);
};
