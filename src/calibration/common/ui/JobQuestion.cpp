/*
 * Ties one prompt to a job's repeated statuses. `ticket` is the only state: set while a question
 * is open, it decides whether follow() opens, withdraws or does nothing.
 */
#include "calibration/common/ui/JobQuestion.h"

#include "ui/shell/PromptService.h"
#include "ui/shell/PromptTicket.h"

#include <QWidget>

JobQuestion::JobQuestion(QWidget* dialog)
    : QObject(dialog)
    , dialog(dialog)
{
}

JobQuestion::~JobQuestion()
{
    // Dying with the dialog: the popup goes without an answer.
    delete ticket.data();
}

void JobQuestion::follow(bool asks, const QString& title, const QString& text, const QString& yesText,
                         const QString& noText, int timeoutMs)
{
    if (!asks) {
        if (ticket) {
            delete ticket.data();
            ticket = nullptr;
            emit answered(false);
        }
        return;
    }
    if (ticket)
        return;
    // A timeout of 0 or less gives a question without a time limit.
    const PromptQuestion question = timeoutMs > 0
                                        ? PromptQuestion::timedYesNo(title, text, yesText, noText, timeoutMs)
                                        : PromptQuestion::yesNo(title, text, yesText, noText);
    PromptTicket* opened = PromptService::instance().open(question, dialog);
    ticket = opened;
    connect(opened, &PromptTicket::answered, this, [this, opened](const PromptAnswer& answer) {
        // Cleared before the signal goes out, so a slot that calls follow() can open the next
        // question at once. The comparison keeps a newer ticket from being dropped.
        if (ticket == opened)
            ticket = nullptr;
        emit answered(answer.accepted);
    });
}
