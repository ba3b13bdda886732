/*
 * Stands in as the prompt service for as long as it lives, records each question and answers from
 * a queue. ask() answers at once, with a no that is counted when the queue is empty; open()
 * returns a ticket that is answered from the queue or stays pending until answerPending() is
 * called.
 */
#include "support/ui/ScriptedPromptService.h"

#include <QTimer>
#include <QWidget>

ScriptedPromptService::ScriptedPromptService()
    : previous(PromptService::setInstance(this))
{
}

ScriptedPromptService::~ScriptedPromptService()
{
    PromptService::setInstance(previous);
    // A ticket with a parent is left to that parent, and the QPointer is null for one already
    // deleted.
    for (const QPointer<PromptTicket>& ticket : qAsConst(tickets))
        if (ticket && !ticket->parent())
            delete ticket.data();
}

PromptAnswer ScriptedPromptService::ask(const PromptQuestion& question, QWidget*)
{
    asked.append(question);
    if (answers.isEmpty()) {
        ++unscriptedCount;
        return PromptAnswer::no();
    }
    return answers.dequeue();
}

PromptTicket* ScriptedPromptService::open(const PromptQuestion& question, QWidget* parent)
{
    asked.append(question);
    auto* ticket = new PromptTicket(question, parent);
    tickets.append(ticket);
    if (!answers.isEmpty()) {
        const PromptAnswer answer = answers.dequeue();
        // Delivery waits for the event loop, so the caller holds the ticket first and can connect
        // to it; a ticket deleted before then gets no call.
        QTimer::singleShot(0, ticket, [ticket, answer] { ticket->deliver(answer); });
    }
    return ticket;
}

QStringList ScriptedPromptService::texts() const
{
    QStringList list;
    for (const PromptQuestion& q : asked)
        list.append(q.text);
    return list;
}

QList<PromptTicket*> ScriptedPromptService::pending() const
{
    QList<PromptTicket*> list;
    for (const QPointer<PromptTicket>& ticket : tickets)
        if (ticket && !ticket->isAnswered())
            list.append(ticket.data());
    return list;
}

bool ScriptedPromptService::answerPending(const PromptAnswer& answer)
{
    const QList<PromptTicket*> open = pending();
    if (open.isEmpty())
        return false;
    // The oldest unanswered ticket comes first.
    open.first()->deliver(answer);
    return true;
}

void ScriptedPromptService::clear()
{
    // The tickets are kept, so open ones stay pending.
    answers.clear();
    asked.clear();
    unscriptedCount = 0;
}
