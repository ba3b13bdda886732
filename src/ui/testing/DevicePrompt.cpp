#include "ui/testing/DevicePrompt.h"

#include "ui/shell/PromptService.h"
#include "ui/shell/PromptTicket.h"
#include "ui/shell/RichText.h"
#include "ui/testing/u_MeterReadingsInput.h"

#include <QDebug>
#include <QDialog>
#include <QWidget>

using Kind = DevicePromptRequest::Kind;

DevicePrompt::DevicePrompt(QWidget* owner, CurrentBoard current, Sender sender)
    : QObject(owner)
    , owner(owner)
    , current(std::move(current))
    , sender(std::move(sender))
{
}

DevicePrompt::~DevicePrompt()
{
    close();
}

bool DevicePrompt::open(const KelmPreferences& prefs)
{
    close();
    captured = current();
    const DevicePromptRequest& request = captured.request;
    if (!request.opensPopup())
        return false;

    PromptQuestion question;
    switch (request.kind) {
    case Kind::MeterReadings:
        openReadings(prefs);
        return true;
    case Kind::Info:
    case Kind::Error:
        question = PromptQuestion::message(
            tr("Device popup"),
            DevicePromptRequest::messageTable(DevicePromptRequest::messageIcon(request.kind), request.message));
        break;
    case Kind::YesNo:
        question = PromptQuestion::yesNo(QString(), RichText::escaped(request.message), request.yesText,
                                         request.noText);
        break;
    case Kind::IntValue:
        question = PromptQuestion::value(PromptQuestion::Kind::IntValue, QString(), RichText::escaped(request.message));
        break;
    case Kind::DoubleValue:
        question =
            PromptQuestion::value(PromptQuestion::Kind::DoubleValue, QString(), RichText::escaped(request.message));
        break;
    default:
        question = PromptQuestion::value(PromptQuestion::Kind::TextValue, QString(), RichText::escaped(request.message));
        break;
    }
    // The board's message, escaped, as rich text in every popup.
    question.richText = true;
    PromptTicket* opened = PromptService::instance().open(question, owner);
    ticket = opened;
    connect(opened, &PromptTicket::answered, this, &DevicePrompt::onTicketAnswered);
    return true;
}

void DevicePrompt::openReadings(const KelmPreferences& prefs)
{
    auto* dialog = new u_MeterReadingsInput(prefs, owner);
    readings = dialog;
    connect(dialog, &u_MeterReadingsInput::meterReadingsConfirmed, this,
            [this](double kwhrf, double kwhrr, double kw, double kvarhrf, double kvarhrr, double ckvarhr) {
                Answer answer;
                answer.kind = Kind::MeterReadings;
                answer.readings = {kwhrf, kwhrr, kw, kvarhrf, kvarhrr, ckvarhr};
                deliver(answer);
            });
    connect(dialog, &QDialog::finished, this, [this, dialog]() {
        if (readings == dialog)
            readings = nullptr;
        dialog->deleteLater();
        emit finished();
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}

void DevicePrompt::onTicketAnswered(const PromptAnswer& reply)
{
    ticket = nullptr;
    Answer answer;
    answer.kind = captured.request.kind;
    switch (answer.kind) {
    case Kind::Info:
    case Kind::Error:
        if (reply.accepted)
            deliver(answer);
        break;
    case Kind::YesNo:
        answer.yes = reply.accepted;
        deliver(answer);
        break;
    default:
        if (reply.accepted && reply.value.isValid()) {
            answer.value = reply.value;
            deliver(answer);
        }
        break;
    }
    emit finished();
}

bool DevicePrompt::stillAsked(const Board& now) const
{
    return !captured.id.isBlank() && now.id == captured.id && now.request.sameQuestion(captured.request);
}

void DevicePrompt::deliver(const Answer& answer)
{
    if (!stillAsked(current())) {
        qInfo().noquote() << Q_FUNC_INFO << "The board no longer asks; the answer is dropped";
        return;
    }
    if (sender)
        sender(captured.id, answer);
}

void DevicePrompt::follow(const Board& now)
{
    if (isOpen() && !stillAsked(now))
        close();
}

void DevicePrompt::close()
{
    if (ticket) {
        PromptTicket* open = ticket;
        ticket = nullptr;
        disconnect(open, nullptr, this, nullptr);
        // Withdraws the popup; it is deleted later.
        delete open;
    }
    if (readings) {
        QDialog* dialog = readings;
        readings = nullptr;
        disconnect(dialog, nullptr, this, nullptr);
        dialog->hide();
        dialog->deleteLater();
    }
}

bool DevicePrompt::isOpen() const
{
    return ticket || readings;
}

QDialog* DevicePrompt::popup() const
{
    if (readings)
        return readings;
    return ticket ? qobject_cast<QDialog*>(ticket->popup()) : nullptr;
}
