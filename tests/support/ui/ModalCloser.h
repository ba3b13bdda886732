#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Closes every modal dialog that opens from the moment it is made (looked
// for every 20 ms), each handed to `seen` first; notes the class of each
// and whether one opened while the test said that the file was held.
class ModalCloser : public QObject
{
public:
    explicit ModalCloser(std::function<void(QDialog*)> seen = nullptr)
        : seen(std::move(seen))
    {
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            openedHeld = openedHeld || held;
            closed << QString::fromLatin1(dialog->metaObject()->className());
            if (this->seen)
                this->seen(dialog);
            dialog->reject();
        });
        timer.start();
    }

    // Another program holds the file from the start until this is called.
    void fileLetGo() { held = false; }
    bool openedWhileHeld() const { return openedHeld; }
    const QStringList& classes() const { return closed; }

private:
    std::function<void(QDialog*)> seen;
    QTimer timer;
    bool held = true;
    bool openedHeld = false;
    QStringList closed;
};
