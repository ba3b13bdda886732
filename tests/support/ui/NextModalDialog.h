#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

// Scripts the next modal dialog of a class: arm it before the call whose
// exec() opens the dialog; from inside that dialog's event loop the script
// runs once on it and drives it through its widgets (clicks and keys), the
// way a user would. A dialog the script leaves open stays open. When no
// such dialog comes within the timeout, the modal dialog on top (if any) is
// rejected so that the test does not hang, and timedOut() says so.
class NextModalDialog : public QObject
{
public:
    explicit NextModalDialog(QObject* parent = nullptr)
        : QObject(parent)
    {
        timer.setInterval(5);
    }

    template <class Dialog>
    void expect(std::function<void(Dialog*)> script, int timeoutMs = 10000)
    {
        before.clear();
        const QList<QWidget*> open = QApplication::topLevelWidgets();
        for (QWidget* widget : open) {
            if (widget->isVisible())
                before.append(widget);
        }
        done = false;
        late = false;
        clock.start();
        QObject::disconnect(&timer, nullptr, this, nullptr);
        connect(&timer, &QTimer::timeout, this, [this, script, timeoutMs]() {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<Dialog*>(modal);
            if (dialog && dialog->isVisible() && !before.contains(dialog)) {
                timer.stop();
                done = true;
                script(dialog);
                return;
            }
            if (clock.elapsed() > timeoutMs) {
                timer.stop();
                late = true;
                if (auto* top = qobject_cast<QDialog*>(modal))
                    top->reject();
            }
        });
        timer.start();
    }

    // The script has run.
    bool ran() const { return done; }
    bool timedOut() const { return late; }

private:
    QTimer timer;
    QElapsedTimer clock;
    QList<QPointer<QWidget>> before;
    bool done = false;
    bool late = false;
};
