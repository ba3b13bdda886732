#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PromptTicket;
class QWidget;

// The question a running job asks through its status, shown without blocking
// through the prompt service for as long as the status asks. follow() takes
// every status: it opens the question when the status asks and none is open
// (with the status's texts), withdraws an open one when the status stops
// asking, and leaves an open one as it is. Every question ends with exactly
// one answered(): true for yes (or a timed question running out), false for
// no, the window's button, or a withdrawal.
class JobQuestion : public QObject
{
    Q_OBJECT

public:
    explicit JobQuestion(QWidget* dialog);
    ~JobQuestion() override;

    // timeoutMs > 0: a timed question that accepts itself when it runs out.
    void follow(bool asks, const QString& title, const QString& text, const QString& yesText,
                const QString& noText, int timeoutMs = 0);
    bool isOpen() const { return !ticket.isNull(); }

signals:
    void answered(bool yes);

private:
    QWidget* dialog;
    QPointer<PromptTicket> ticket;
};
