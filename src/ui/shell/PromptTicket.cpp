#include "ui/shell/PromptTicket.h"

#include <QWidget>

PromptTicket::PromptTicket(const PromptQuestion& question, QObject* parent)
    : QObject(parent)
    , question_(question)
{
}

PromptTicket::~PromptTicket()
{
    if (popup_) {
        // The popup must not answer a ticket that is gone.
        popup_->disconnect(this);
        popup_->hide();
        popup_->deleteLater();
    }
}

void PromptTicket::attachPopup(QWidget* popup)
{
    popup_ = popup;
}

void PromptTicket::deliver(const PromptAnswer& answer)
{
    if (answered_)
        return;
    answered_ = true;
    emit answered(answer);
    deleteLater();
}
