#pragma once

#include <QString>

// Answers the login window as a user would: types the name and clicks
// "Login" on every login window on screen.
class LoginScript
{
public:
    LoginScript() = delete;

    static void logInShown(const QString& userName = QStringLiteral("Ann Lee"));
};
