#pragma once

#include "core/Callbacks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class QWidget;

// A row of board requests sent one after the other: each step is sent from
// the successful reply (code 0) of the one before; a failed reply shows the
// step's "Error" popup and ends the chain, leaving what earlier steps did on
// the board. While a chain is in flight the owner ignores further clicks
// that would start another one. The chain is a child of its page and holds
// the page by QPointer; replies that come after either is gone do nothing.
class BoardRequestChain : public QObject
{
    Q_OBJECT

public:
    // Emits one request whose reply is the given callback.
    using Request = std::function<void(const eLambda& reply)>;
    struct Step
    {
        Request send;
        // Put before the error's text form in the popup; may be empty.
        QString failurePrefix;
        // Runs on the step's successful reply, before the next step is sent.
        std::function<void()> onSuccess;
        // The failure popup's title; "Error" when empty.
        QString failureTitle = {};
        // When set, the popup's whole text for a failed reply, in place of
        // the prefix and the error's text form.
        std::function<QString(const ErrorCodeString&)> failureText = nullptr;
    };

    explicit BoardRequestChain(QWidget* page);

    // A chain's first request has been sent and its last reply is not in.
    bool inFlight() const { return m_inFlight; }
    // Sends the first step. False, with nothing sent, while a chain is in
    // flight or when there is no step.
    bool start(const QVector<Step>& steps);
    // Forgets the chain in flight: its replies still to come do nothing.
    void abandon();

signals:
    // The chain ended: all steps succeeded, or one failed.
    void finished(bool succeeded);

private:
    void send(int index);
    void replied(quint64 generation, int index, const ErrorCodeString& result);

    QPointer<QWidget> m_page;
    QVector<Step> m_steps;
    quint64 m_generation = 0;
    bool m_inFlight = false;
};
