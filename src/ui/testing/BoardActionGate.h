#pragma once

#include "core/ErrorCodeString.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DatabaseHandle;
class PageReadWorker;
class QWidget;

// The presses of a page's board actions beside the file. An action that
// needs the file runs in the answer of a look at it on a worker of the
// gate's own (its statements give up soon where another program holds the
// file), at once and only once: where the file is held nothing is sent,
// then or later, and the user is told so and presses again. Of the presses
// of one key (a board) whose looks are on their way, only the latest acts.
class BoardActionGate : public QObject
{
    Q_OBJECT

public:
    // `db`: the page's handle, on which the action reads and saves.
    BoardActionGate(DatabaseHandle& db, QWidget* page);
    ~BoardActionGate() override;

    // Runs `action` once the file answered the look of this press.
    void press(const QString& key, const std::function<void()>& action);
    // Within an action: a statement of the page's handle met another
    // program's lock since the action began (what it read may be empty for
    // that alone). Tells the user once an action that nothing was sent.
    bool metHeld();
    // Tells the user that nothing was sent since another program holds the
    // database (once an action).
    void tellHeld();
    // Looks on their way.
    int looksUnanswered() const { return unanswered; }

    static QString heldText();

private:
    DatabaseHandle& db;
    const QPointer<QWidget> page;
    PageReadWorker* worker = nullptr;
    QMap<QString, quint64> latest;
    quint64 presses = 0;
    int unanswered = 0;
    // The page's handle's held answers as the running action began; -1
    // outside an action.
    int heldAtAction = -1;
    bool told = false;
};
