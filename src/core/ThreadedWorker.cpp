/*
 * Gives a worker object a QThread of its own: startWorker() wires the two together and starts the
 * thread, initialize() then runs the subclass's set-up there, and post() hands callbacks to other
 * threads.
 */
#include "core/ThreadedWorker.h"

#include <QDebug>
#include <QThread>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

ThreadedWorker::ThreadedWorker(const QString& name, QObject* parent)
    : QObject(parent)
{
    setObjectName(name);
}

ThreadedWorker::~ThreadedWorker()
{
    if (isStarted && isInitialized.load())
        qInfo() << "virtual ThreadedWorker::~ThreadedWorker()" << objectName();
}

void ThreadedWorker::setAffinity(int processor)
{
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    // The cast keeps the index in range for negative numbers too: -1 becomes 4294967295, and
    // modulo 32 gives 31.
    CPU_SET(static_cast<unsigned>(processor) % 32u, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
#else
    Q_UNUSED(processor);
#endif
}

void ThreadedWorker::startWorker(bool blocking)
{
    if (isStarted)
        return;
    isStarted = true;
    qInfo() << "void ThreadedWorker::startWorker(bool)" << objectName();

    auto* thread = new QThread();
    thread->setObjectName(objectName());
    // The worker's destruction ends the thread's event loop, and the finished thread then deletes
    // its own QThread object.
    connect(this, &QObject::destroyed, thread, &QThread::quit);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::started, this, &ThreadedWorker::initialize);

    // moveToThread() refuses an object that has a parent.
    setParent(nullptr);
    moveToThread(thread);
    thread->start(QThread::InheritPriority);

    if (blocking) {
        while (!isInitialized.load())
            QThread::msleep(5);
    }
}

void ThreadedWorker::initialize()
{
    _initialize();
    isInitialized.store(true);
    emit initialized();
}

void ThreadedWorker::post(QObject* context, std::function<void()> task)
{
    QTimer::singleShot(0, context, std::move(task));
}
