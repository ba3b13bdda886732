#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs a script on the next modal dialog of class T that a flow opens with
// exec(): arm it, then start the flow. The script drives the real dialog
// (clicks and keys) and normally ends it; a dialog the script leaves open
// is rejected so the flow never hangs. ran() tells whether it was found.
template <class T>
class ModalDialogScript : public QObject
{
public:
    using Script = std::function<void(T* dialog)>;

    explicit ModalDialogScript(Script script, int timeoutMs = 10000)
        : script_(std::move(script))
        , timeoutMs_(timeoutMs)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this]() { poll(); });
        clock_.start();
        timer_.start();
    }

    bool ran() const { return ran_; }

private:
    void poll()
    {
        if (clock_.elapsed() > timeoutMs_) {
            timer_.stop();
            return;
        }
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer_.stop();
        ran_ = true;
        QPointer<T> alive(dialog);
        script_(dialog);
        if (alive && alive->isVisible())
            alive->reject();
    }

    Script script_;
    int timeoutMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool ran_ = false;
};
