#pragma once

#include "app/DeviceId.h"
#include "app/KelmPreferences_1_0_3.h"
#include "ui/testing/DevicePromptRequest.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

#include <functional>

class PromptAnswer;
class PromptTicket;
class QDialog;
class QWidget;

// The one popup through which an operator answers a board's prompt. It is
// opened for the board and the question its owner shows at that moment and
// keeps both: the answer goes to that board only while the owner still shows
// it asking the same question; otherwise the popup closes and nothing is
// sent. Popups other than the readings one go through the prompt service.
class DevicePrompt : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        DevicePromptRequest::Kind kind = DevicePromptRequest::Kind::None;
        // YesNo: the button; Info, Error: true.
        bool yes = true;
        // IntValue, DoubleValue, TextValue: the value given.
        QVariant value;
        // MeterReadings: the six readings in reply order.
        QVector<double> readings;
    };

    // The owner's board and what it asks now.
    struct Board
    {
        DeviceId id;
        DevicePromptRequest request;
    };
    using CurrentBoard = std::function<Board()>;
    using Sender = std::function<void(const DeviceId& devId, const Answer& answer)>;

    // The popups are children of owner; so is this object.
    DevicePrompt(QWidget* owner, CurrentBoard current, Sender sender);
    ~DevicePrompt() override;

    // Opens the popup for what the owner's board asks now, replacing one
    // still open. False (and nothing open) when the request opens no popup.
    bool open(const KelmPreferences& prefs);
    // Closes the popup, sending nothing, when the board is another one than
    // the popup's or no longer asks the question the popup was opened for.
    void follow(const Board& now);
    // Closes the popup; nothing is sent.
    void close();

    bool isOpen() const;
    const DeviceId& deviceId() const { return captured.id; }
    const DevicePromptRequest& request() const { return captured.request; }
    // The popup on screen, or null.
    QDialog* popup() const;

signals:
    // The operator closed the popup, whether an answer was sent or not.
    void finished();

private:
    bool stillAsked(const Board& now) const;
    void deliver(const Answer& answer);
    void onTicketAnswered(const PromptAnswer& answer);
    void openReadings(const KelmPreferences& prefs);

    QWidget* owner;
    CurrentBoard current;
    Sender sender;
    Board captured;
    QPointer<PromptTicket> ticket;
    QPointer<QDialog> readings;
};
