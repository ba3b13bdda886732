#pragma once

#include "core/Callbacks.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>

// Base of every worker that runs in a thread of its own. A request arrives
// as a queued signal carrying a callback; the worker answers by posting the
// callback back to the requester's thread, never by calling it directly.
class ThreadedWorker : public QObject
{
    Q_OBJECT

public:
    ThreadedWorker(const QString& name, QObject* parent = nullptr);
    ~ThreadedWorker() override;

    bool started() const { return isStarted; }
    bool initializedFlag() const { return isInitialized.load(); }

    // Restricts the calling thread to one processor (number modulo 32).
    static void setAffinity(int processor);

signals:
    void initialized();

public slots:
    void startWorkerNonBlocking() { startWorker(false); }
    void startWorkerBlocking() { startWorker(true); }
    void startWorker(bool blocking = false);

protected:
    virtual void _initialize() = 0;

    static void post(QObject* context, std::function<void()> task);

private slots:
    void initialize();

private:
    template <typename Callback, typename... Payload>
    static void postCall(QObject* context, const Callback& callback, const ErrorCodeString& result,
                         const Payload&... payload);

    bool isStarted = false;
    std::atomic<bool> isInitialized{false};

public:
    // returnResult posts the callback to the thread of the object whose signal
    // invoked the current slot; nothing happens for an empty callback or a
    // direct call. returnResultTo posts to a receiver remembered when the
    // request arrived.
    void returnResult(const ErrorCodeString& result, const eLambda& callback) const
    {
        postCall(sender(), callback, result);
    }
    void returnResult(const ErrorCodeString& result, const QStringList& payload,
                      const ErrorStringListLambda& callback) const
    {
        postCall(sender(), callback, result, payload);
    }
    void returnResult(const ErrorCodeString& result, const QString& payload,
                      const ErrorStringLambda& callback) const
    {
        postCall(sender(), callback, result, payload);
    }
    void returnResultTo(const ErrorCodeString& result, QObject* receiver,
                        const eLambda& callback) const
    {
        postCall(receiver, callback, result);
    }
    void returnResultTo(const ErrorCodeString& result, const QStringList& payload,
                        QObject* receiver, const ErrorStringListLambda& callback) const
    {
        postCall(receiver, callback, result, payload);
    }
    void returnResultTo(const ErrorCodeString& result, const QString& payload, QObject* receiver,
                        const ErrorStringLambda& callback) const
    {
        postCall(receiver, callback, result, payload);
    }

    // Generic forms for payload types defined above the core (calibration
    // documents and the like).
    template <typename Payload, typename Callback>
    void returnResultWith(const ErrorCodeString& result, const Payload& payload,
                          const Callback& callback) const
    {
        postCall(sender(), callback, result, payload);
    }
    template <typename Payload, typename Callback>
    void returnResultWithTo(const ErrorCodeString& result, const Payload& payload,
                            QObject* receiver, const Callback& callback) const
    {
        postCall(receiver, callback, result, payload);
    }
};

template <typename Callback, typename... Payload>
void ThreadedWorker::postCall(QObject* context, const Callback& callback,
                              const ErrorCodeString& result, const Payload&... payload)
{
    if (!callback || !context)
        return;
    // The task holds its own copies; it is dropped if the context dies first.
    post(context, [callback, result, payload...]() { callback(result, payload...); });
}
