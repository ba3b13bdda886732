/*
 * Hands out a single prompt for the whole process: the installed object if there is one, otherwise
 * a message-box implementation built on the first call to instance().
 */
#include "remote/ui/MessagePrompt.h"

#include <QMessageBox>

#include <atomic>

namespace kelmremote {

namespace {

class MessageBoxPrompt : public MessagePrompt
{
public:
    void critical(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    }
};

std::atomic<MessagePrompt*> installed{nullptr};

} // namespace

MessagePrompt& MessagePrompt::instance()
{
    static MessageBoxPrompt boxes;
    // The pointer is loaded once, so the null test and the dereference see the same value even if
    // install() runs in between.
    MessagePrompt* prompt = installed.load();
    return prompt ? *prompt : boxes;
}

void MessagePrompt::install(MessagePrompt* prompt)
{
    installed = prompt;
}

} // namespace kelmremote
