#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Ends the program the way a user would once the script is over: the
// dialog on top is cancelled (popups are left to the popup answerer), then
// the main windows are closed, which ends the event loop.
class ProgramCloser : public QObject
{
    Q_OBJECT

public:
    explicit ProgramCloser(QObject* parent = nullptr);
    void start();

private:
    void tick();

    QTimer poll;
    QList<QPointer<QWidget>> closed;
};
