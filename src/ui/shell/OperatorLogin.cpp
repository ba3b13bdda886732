#include "ui/shell/OperatorLogin.h"

#include "app/KelmPreferences_1_0_1.h"

#include <QtGlobal>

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

const char* OperatorLogin::nameRefusal(const QString& name)
{
    if (name.isEmpty())
        return QT_TRANSLATE_NOOP("u_Login", "Please enter username!");
    if (name.size() < KelmPreferences_1_0_1::minUserNameLength)
        return QT_TRANSLATE_NOOP("u_Login", "Username should be at least 3 chars");
    return nullptr;
}
