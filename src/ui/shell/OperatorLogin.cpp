#include "ui/shell/OperatorLogin.h"

#include <pwd.h>
#include <unistd.h>

QString OperatorLogin::osAccount()
{
    // The password database, not $USER: the environment is the caller's to set.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && entry->pw_name[0])
        return QString::fromLocal8Bit(entry->pw_name);
    return QStringLiteral("unknown");
}

QString OperatorLogin::logText(const QString& operatorName)
{
    return QStringLiteral("Login of operator \"%1\" (no authentication) by OS account \"%2\"")
        .arg(operatorName, osAccount());
}
