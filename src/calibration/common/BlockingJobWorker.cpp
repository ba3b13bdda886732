#include "calibration/common/BlockingJobWorker.h"

#include <QMetaObject>
#include <QTimer>

#include <cmath>

namespace {

std::atomic<double>& defaultScale()
{
    static std::atomic<double> scale{1.0};
    return scale;
}

} // namespace

BlockingJobWorker::BlockingJobWorker(const QString& name, bool stopEndsWait, QObject* parent)
    : ThreadedWorker(name, parent), stopEndsWait(stopEndsWait), waitScale(defaultScale().load())
{
    ownHandle.shared = std::make_shared<Handle::Shared>();
    ownHandle.shared->worker = this;
}

BlockingJobWorker::~BlockingJobWorker()
{
    std::lock_guard<std::mutex> guard(ownHandle.shared->lock);
    ownHandle.shared->worker = nullptr;
}

bool BlockingJobWorker::Handle::stop() const
{
    if (!shared)
        return false;
    std::lock_guard<std::mutex> guard(shared->lock);
    if (!shared->worker)
        return false;
    shared->worker->stopProcess();
    return true;
}

bool BlockingJobWorker::Handle::questionOpen() const
{
    if (!shared)
        return false;
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->worker && shared->worker->questionOpen();
}

bool BlockingJobWorker::Handle::answer(bool tryAgain) const
{
    if (!shared)
        return false;
    std::lock_guard<std::mutex> guard(shared->lock);
    if (!shared->worker)
        return false;
    shared->worker->userInput(tryAgain);
    return true;
}

void BlockingJobWorker::setDefaultWaitScale(double scale)
{
    defaultScale().store(scale);
}

double BlockingJobWorker::defaultWaitScale()
{
    return defaultScale().load();
}

int BlockingJobWorker::scaled(int ms) const
{
    if (ms <= 0)
        return 0;
    return qMax(1, static_cast<int>(std::lround(ms * waitScale)));
}

void BlockingJobWorker::stopProcess()
{
    stopFlag.store(true);
    QMetaObject::invokeMethod(
        this,
        [this]() {
            if (promptLoop)
                promptLoop->quit();
            if (stopEndsWait && waitLoop)
                waitLoop->quit();
        },
        Qt::QueuedConnection);
}

void BlockingJobWorker::userInput(bool tryAgain)
{
    if (!promptOpen.load())
        return;
    answer.store(tryAgain);
    if (answerStops)
        stopFlag.store(!tryAgain);
    promptAnswered.store(true);
    QMetaObject::invokeMethod(
        this,
        [this]() {
            if (promptLoop)
                promptLoop->quit();
        },
        Qt::QueuedConnection);
}

bool BlockingJobWorker::waitFor(int ms)
{
    const int duration = scaled(ms);
    if (duration > 0 && !(stopEndsWait && stopFlag.load())) {
        QEventLoop loop;
        bool expired = false;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, [&expired, &loop]() {
            expired = true;
            loop.quit();
        });
        waitLoop = &loop;
        timer.start(duration);
        while (!expired && !(stopEndsWait && stopFlag.load()))
            loop.exec();
        waitLoop = nullptr;
    }
    return !stopFlag.load();
}

void BlockingJobWorker::openQuestion()
{
    answer.store(false);
    promptAnswered.store(false);
    promptOpen.store(true);
}

bool BlockingJobWorker::waitForAnswer()
{
    if (!promptOpen.load())
        openQuestion();
    QEventLoop loop;
    promptLoop = &loop;
    while (!promptAnswered.load() && !stopFlag.load())
        loop.exec();
    promptOpen.store(false);
    promptLoop = nullptr;
    return promptAnswered.load() && answer.load();
}
