/*
 * Drives the steps as a small state machine: a 20 ms timer calls tick(), which begins the current
 * step, asks its condition, and moves on or gives up. The index and the started, acted and over
 * flags hold the whole state between polls.
 */
#include "ScriptRunner.h"

#include "PopupAnswerer.h"
#include "VerdictFile.h"

#include <QApplication>
#include <QWidget>

ScriptRunner::ScriptRunner(VerdictFile& verdict, PopupAnswerer& popups, QObject* parent)
    : QObject(parent)
    , verdict(verdict)
    , popups(popups)
{
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, &ScriptRunner::tick);
}

void ScriptRunner::add(const Step& step)
{
    steps.append(step);
}

// Call this from a step's action before that step is done, since the places are counted from the
// current index: with step 3 in progress, two new steps become 4 and 5.
void ScriptRunner::insertNext(const QVector<Step>& more)
{
    for (int i = 0; i < more.size(); ++i)
        steps.insert(current + 1 + i, more.at(i));
}

void ScriptRunner::start()
{
    // The first step's popups are allowed at once: the program may raise
    // them before its event loop first runs this poll.
    if (!steps.isEmpty())
        beginStep();
    poll.start();
}

void ScriptRunner::beginStep()
{
    const Step& step = steps.at(current);
    popups.allow(step.allowedPopups);
    started = true;
    acted = !step.act;
    clock.start();
    // The action is copied because insertNext(), called from within it, may move the stored steps
    // while it runs.
    if (step.act) {
        // Posted, so that a dialog it opens runs its loop outside this poll.
        const std::function<void()> act = step.act;
        QTimer::singleShot(0, this, [this, act]() {
            // Set before the call, which may not return until a dialog closes; the condition must
            // be polled meanwhile.
            acted = true;
            act();
        });
    }
}

void ScriptRunner::tick()
{
    // Popups are answered even after the script is over, while the program closes.
    popups.answerShown();
    if (over)
        return;
    if (current >= steps.size()) {
        over = true;
        popups.allow({});
        verdict.finish();
        emit finished(verdict.passed());
        return;
    }
    if (!started) {
        beginStep();
        return;
    }
    const Step& step = steps.at(current);
    QString waitingFor = QStringLiteral("its action to run");
    // Asked before the deadline, so a condition that holds at a late poll still passes.
    if (acted && step.done(waitingFor)) {
        verdict.stepDone(step.name, clock.elapsed());
        ++current;
        started = false;
        return;
    }
    if (clock.elapsed() > step.timeoutMs) {
        verdict.fail(QStringLiteral("step \"%1\" not done after %2 ms: waiting for %3; %4")
                         .arg(step.name)
                         .arg(step.timeoutMs)
                         .arg(waitingFor.isEmpty() ? QStringLiteral("its condition") : waitingFor, topModalText()));
        over = true;
        popups.allow({});
        verdict.finish();
        emit finished(false);
    }
}

QString ScriptRunner::topModalText()
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return QStringLiteral("no modal dialog open");
    return QStringLiteral("modal dialog on top: %1 \"%2\"").arg(modal->objectName(), modal->windowTitle());
}
