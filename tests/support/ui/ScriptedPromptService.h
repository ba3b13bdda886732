#pragma once

#include "ui/shell/PromptService.h"
#include "ui/shell/PromptTicket.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QVector>

// The prompt service of tests. While it exists it is the process-wide
// service (the one before it comes back when it is destroyed). It records
// every question and answers from a script, in order:
// - ask() takes the next scripted answer; with an empty script it answers
//   "no" (cancelled) and counts the question as unscripted;
// - open() takes the next scripted answer too and delivers it from the event
//   loop; with an empty script the ticket stays pending until answerPending().
class ScriptedPromptService : public PromptService
{
public:
    ScriptedPromptService();
    ~ScriptedPromptService() override;
    ScriptedPromptService(const ScriptedPromptService&) = delete;
    ScriptedPromptService& operator=(const ScriptedPromptService&) = delete;

    PromptAnswer ask(const PromptQuestion& question, QWidget* parent) override;
    PromptTicket* open(const PromptQuestion& question, QWidget* parent) override;

    // The script.
    void script(const PromptAnswer& answer) { answers.enqueue(answer); }
    void scriptYes() { script(PromptAnswer::yes()); }
    void scriptNo() { script(PromptAnswer::no()); }
    // The middle button of a three-way question.
    void scriptAlternative() { script(PromptAnswer::alternative()); }
    void scriptValue(const QVariant& value) { script(PromptAnswer::withValue(value)); }
    int scriptLeft() const { return answers.size(); }

    // Every question asked or opened, in order.
    const QVector<PromptQuestion>& questions() const { return asked; }
    QStringList texts() const;
    int unscripted() const { return unscriptedCount; }

    // Tickets opened and neither answered nor withdrawn yet, oldest first.
    QList<PromptTicket*> pending() const;
    // Answers the oldest pending ticket; false when none is pending.
    bool answerPending(const PromptAnswer& answer);

    void clear();

private:
    PromptService* previous = nullptr;
    QQueue<PromptAnswer> answers;
    QVector<PromptQuestion> asked;
    QList<QPointer<PromptTicket>> tickets;
    int unscriptedCount = 0;
};
