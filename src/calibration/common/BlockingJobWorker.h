#pragma once

#include "core/ThreadedWorker.h"

#include <QEventLoop>

#include <atomic>
#include <memory>
#include <mutex>

// The base of the calibration and validation workers that drive their
// instruments with blocking calls in their own thread. Waits and questions
// are nested event loops, so the worker's own connections keep working.
//
// stopProcess and userInput may be called from another thread (the core's,
// through a Handle, which keeps the worker alive meanwhile): they touch only
// atomic flags and end the loops with a quit queued to the worker's thread.
// Each loop runs only while its end does not hold yet and re-checks it after
// every quit, so a late or early quit never ends the wrong wait.
class BlockingJobWorker : public ThreadedWorker
{
    Q_OBJECT

public:
    // A handle another thread keeps to stop or answer the worker without
    // racing its deletion: once the worker's destruction has begun the
    // calls do nothing and return false.
    class Handle
    {
    public:
        Handle() = default;
        bool stop() const;
        bool answer(bool tryAgain) const;
        bool questionOpen() const;

    private:
        friend class BlockingJobWorker;
        struct Shared
        {
            std::mutex lock;
            BlockingJobWorker* worker = nullptr;
        };
        std::shared_ptr<Shared> shared;
    };

    // With `stopEndsWait` a stop request also ends a running wait at once;
    // otherwise the wait runs to its end and the stop is seen after it.
    BlockingJobWorker(const QString& name, bool stopEndsWait, QObject* parent = nullptr);
    ~BlockingJobWorker() override;

    // Every wait lasts its time multiplied by the scale (tests run fast);
    // a positive wait lasts at least 1 ms. New workers take the default.
    void setWaitScale(double scale) { waitScale = scale; }
    static void setDefaultWaitScale(double scale);
    static double defaultWaitScale();

    Handle handle() const { return ownHandle; }

    bool stopRequested() const { return stopFlag.load(); }
    bool questionOpen() const { return promptOpen.load(); }

public slots:
    // Sets the stop flag; ends an open question (answer No) and, when the
    // worker was built so, a running wait.
    void stopProcess();
    // Only while a question is open: stores the answer, sets the stop flag
    // to its opposite (a No also stops; see setAnswerStops) and ends the
    // question.
    void userInput(bool tryAgain);

protected:
    // Runs the wait loop for `ms` (scaled); false when the stop flag is set
    // afterwards. Nothing waits for 0 or less.
    bool waitFor(int ms);
    // Opens a question: from here on an answer is kept. Call it before the
    // question goes out, so that an answer given at once is not lost.
    void openQuestion();
    // Runs the prompt loop until an answer or a stop; true only for a Yes
    // given to this question (opened here when the caller did not).
    bool waitForAnswer();
    // Clears the stop flag (a Yes answer does it too).
    void clearStop() { stopFlag.store(false); }
    // With false an answer leaves the stop flag alone (set before start).
    void setAnswerStops(bool stops) { answerStops = stops; }

    int scaled(int ms) const;

private:
    Handle ownHandle;
    const bool stopEndsWait;
    bool answerStops = true;
    double waitScale;
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> answer{false};
    std::atomic<bool> promptOpen{false};
    std::atomic<bool> promptAnswered{false};
    // The loops running now (worker thread only); each lives on the stack
    // of its wait.
    QEventLoop* waitLoop = nullptr;
    QEventLoop* promptLoop = nullptr;
};
