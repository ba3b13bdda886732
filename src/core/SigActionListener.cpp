#include "core/SigActionListener.h"

#include "core/MessageLogger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct ListenerState
{
    // Recursive: an object deleted while the list is walked removes itself.
    QRecursiveMutex mutex;
    QList<QPointer<QObject>> objects;
    bool installFlag = true;
    int destructionTimeoutMs = 1000;
};

ListenerState& state()
{
    static ListenerState* s = new ListenerState;
    return *s;
}

// Read by the signal handler: plain ints, set once before any handler runs.
int wakeupPipe[2] = {-1, -1};

// The Windows runtime's SIGBREAK (21) and its second SIGABRT number (22) have
// no counterpart here; Linux's own 21-23 (SIGTTIN, SIGTTOU, SIGURG) are left alone.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGILL, SIGABRT, SIGFPE, SIGSEGV};

bool isTerminationSignal(int signalNumber)
{
    for (int s : kTerminationSignals) {
        if (s == signalNumber)
            return true;
    }
    return false;
}

void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// Async-signal-safe: fixed text and the number, no allocation.
void writeCrashLine(int signalNumber)
{
    static const char head[] = "SigActionListener - SIG: ";
    static const char tail[] = " - fatal signal, process ends\n";
    char line[sizeof(head) + sizeof(tail) + 12];
    size_t length = 0;
    std::memcpy(line, head, sizeof(head) - 1);
    length += sizeof(head) - 1;

    char digits[12];
    size_t count = 0;
    unsigned value = signalNumber < 0 ? 0u : static_cast<unsigned>(signalNumber);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < sizeof(digits));
    while (count > 0)
        line[length++] = digits[--count];

    std::memcpy(line + length, tail, sizeof(tail) - 1);
    length += sizeof(tail) - 1;

    writeAll(STDERR_FILENO, line, length);
    const int logFd = MessageLogger::fileDescriptor();
    if (logFd >= 0)
        writeAll(logFd, line, length);
}

void setDefaultAction(int signalNumber)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

} // namespace

void SigActionListener::addObject(QObject* object)
{
    ListenerState& s = state();
    QMutexLocker lock(&s.mutex);
    s.objects.append(QPointer<QObject>(object));
    if (s.installFlag) {
        s.installFlag = false;
        installHandlers();
    }
}

void SigActionListener::removeObject(QObject* object)
{
    ListenerState& s = state();
    QMutexLocker lock(&s.mutex);
    for (int i = s.objects.size() - 1; i >= 0; --i) {
        if (s.objects.at(i).data() == object || s.objects.at(i).isNull())
            s.objects.removeAt(i);
    }
}

void SigActionListener::setDestructionTimeout(int milliseconds)
{
    ListenerState& s = state();
    QMutexLocker lock(&s.mutex);
    s.destructionTimeoutMs = milliseconds;
}

void SigActionListener::signalHandler(int signalNumber)
{
    const int savedErrno = errno;
    if (isTerminationSignal(signalNumber)) {
        const int fd = wakeupPipe[1];
        if (fd >= 0) {
            const unsigned char byte = static_cast<unsigned char>(signalNumber);
            const ssize_t n = ::write(fd, &byte, 1);
            Q_UNUSED(n); // a full pipe already holds a pending signal
        }
        errno = savedErrno;
        return;
    }
    writeCrashLine(signalNumber);
    // Blocked while this handler runs: delivered with the default action on return.
    setDefaultAction(signalNumber);
    raise(signalNumber);
    errno = savedErrno;
}

void SigActionListener::installHandlers()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &SigActionListener::signalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (int signalNumber : kCrashSignals)
        sigaction(signalNumber, &action, nullptr);

    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        qWarning() << "static void SigActionListener::addObject(QObject*)"
                   << "No application object: termination signals keep their default action";
        return;
    }
    if (pipe2(wakeupPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        wakeupPipe[0] = wakeupPipe[1] = -1;
        return;
    }

    // The notifier belongs to the main thread, whatever thread registers.
    auto createNotifier = []() {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        auto* notifier = new QSocketNotifier(wakeupPipe[0], QSocketNotifier::Read, application);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, []() {
            unsigned char byte = 0;
            if (::read(wakeupPipe[0], &byte, 1) == 1)
                handleInMainThread(byte);
        });
        // Without the application nothing would read the pipe any more.
        QObject::connect(application, &QObject::destroyed, []() {
            for (int signalNumber : kTerminationSignals)
                setDefaultAction(signalNumber);
        });
    };
    if (QThread::currentThread() == app->thread())
        createNotifier();
    else
        QMetaObject::invokeMethod(app, createNotifier, Qt::QueuedConnection);

    for (int signalNumber : kTerminationSignals)
        sigaction(signalNumber, &action, nullptr);
}

void SigActionListener::handleInMainThread(int signalNumber)
{
    qCritical() << "SigActionListener - SIG:" << signalNumber << "Thread: " << QThread::currentThread();

    ListenerState& s = state();
    QList<QPointer<QObject>> objects;
    int timeoutMs = 0;
    QList<QPointer<QObject>> deferred;
    {
        // Held while the list is walked: an object of another thread that
        // starts its destruction waits in removeObject until its deletion
        // is posted, and its destructor then drops the posted event.
        QMutexLocker lock(&s.mutex);
        objects.swap(s.objects);
        timeoutMs = s.destructionTimeoutMs;
        for (const QPointer<QObject>& pointer : qAsConst(objects)) {
            QObject* object = pointer.data();
            if (!object)
                continue;
            if (object->thread() != QThread::currentThread()) {
                object->deleteLater();
                deferred.append(pointer);
            } else {
                delete object;
            }
        }
    }

    // Let the other threads run their deferred deletions (the core writes its
    // preferences in its destructor).
    auto allDestroyed = [&deferred]() {
        for (const QPointer<QObject>& pointer : qAsConst(deferred)) {
            if (!pointer.isNull())
                return false;
        }
        return true;
    };
    if (!allDestroyed()) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
            if (allDestroyed())
                loop.quit();
        });
        poll.start(5);
        deadline.start(timeoutMs);
        loop.exec();
    }

    std::exit(signalNumber);
}
