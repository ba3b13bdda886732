#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

class PopupAnswerer;
class VerdictFile;

// Runs a script of steps inside the program, from its own event loops.
// A step posts its action (which may open a modal dialog and so run a loop
// of its own) and is done once its condition holds; the condition is polled
// until the step's deadline. Popups are answered between polls. The first
// step that misses its deadline ends the script.
class ScriptRunner : public QObject
{
    Q_OBJECT

public:
    struct Step
    {
        QString name;
        std::function<void()> act;
        // True once the step is done; otherwise says what it still waits for.
        std::function<bool(QString& waitingFor)> done;
        int timeoutMs = 10000;
        // Patterns of popups ("title: text") this step may raise.
        QStringList allowedPopups;
    };

    ScriptRunner(VerdictFile& verdict, PopupAnswerer& popups, QObject* parent = nullptr);

    void add(const Step& step);
    // Runs `steps` right after the step in progress.
    void insertNext(const QVector<Step>& steps);
    void start();

signals:
    void finished(bool passed);

private:
    void tick();
    void beginStep();
    static QString topModalText();

    VerdictFile& verdict;
    PopupAnswerer& popups;
    QVector<Step> steps;
    int current = 0;
    bool started = false;
    // The step's action has been called (it may still be inside a dialog).
    bool acted = false;
    bool over = false;
    QTimer poll;
    QElapsedTimer clock;
};
