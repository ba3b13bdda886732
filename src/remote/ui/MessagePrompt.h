#pragma once

#include <QString>

class QWidget;

namespace kelmremote {

// The one way the tool opens message boxes; tests install their own.
class MessagePrompt
{
public:
    virtual ~MessagePrompt() {}
    virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;

    // The prompt in use: message boxes unless replaced.
    static MessagePrompt& instance();
    // Replaces the prompt (nullptr restores message boxes); not owned.
    static void install(MessagePrompt* prompt);
};

} // namespace kelmremote
