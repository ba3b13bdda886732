#pragma once

#include "ui/shell/PromptAnswer.h"
#include "ui/shell/PromptQuestion.h"

#include <QObject>
#include <QPointer>

class QWidget;

// A popup opened without waiting. It delivers the answer once through
// answered() and then deletes itself (later). Deleting the ticket before that
// withdraws the prompt: its popup closes and no answer is delivered.
class PromptTicket : public QObject
{
    Q_OBJECT

public:
    explicit PromptTicket(const PromptQuestion& question, QObject* parent = nullptr);
    ~PromptTicket() override;

    const PromptQuestion& question() const { return question_; }
    bool isAnswered() const { return answered_; }

    // The popup that shows the question; closed and deleted with the ticket.
    void attachPopup(QWidget* popup);
    QWidget* popup() const { return popup_; }

    // Emits answered() the first time only, then deletes the ticket later.
    void deliver(const PromptAnswer& answer);

signals:
    void answered(const PromptAnswer& answer);

private:
    PromptQuestion question_;
    QPointer<QWidget> popup_;
    bool answered_ = false;
};
