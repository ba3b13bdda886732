// Started by tst_sigactionlistener: sets up the signal listener as the
// program does, then waits for a signal or crashes on purpose.
//   sigactionchild term <logDir>     registers objects, prints READY, waits
//   sigactionchild <crash> <logDir>  crash: raise-segv, abort, bad-access

#include "core/MessageLogger.h"
#include "core/SigActionListener.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <sys/resource.h>

namespace {

// Prints a marker from its destructor, after a pause like a core that
// writes its preferences.
class Marker : public QObject
{
public:
    Marker(const char* name, int pauseMs)
        : name(name)
        , pauseMs(pauseMs)
    {
    }
    ~Marker() override
    {
        QThread::msleep(static_cast<unsigned long>(pauseMs));
        std::printf("destroyed %s in %s\n", name,
                    QThread::currentThread()->objectName().toUtf8().constData());
        std::fflush(stdout);
    }

private:
    const char* name;
    int pauseMs;
};

void crash(const QString& how)
{
    if (how == QLatin1String("raise-segv")) {
        raise(SIGSEGV);
    } else if (how == QLatin1String("abort")) {
        std::abort();
    } else if (how == QLatin1String("bad-access")) {
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    }
    std::fprintf(stderr, "still alive after %s\n", how.toUtf8().constData());
    std::exit(100);
}

} // namespace

int main(int argc, char** argv)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    QCoreApplication app(argc, argv);
    QThread::currentThread()->setObjectName(QStringLiteral("KELM"));
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 99;
    const QString mode = args.at(1);
    MessageLogger::init(args.at(2));

    if (mode == QLatin1String("term")) {
        // Registered in the main thread, then moved, as the core does.
        auto* worker = new Marker("worker", 100);
        SigActionListener::addObject(worker);
        auto* early = new Marker("early", 0);
        SigActionListener::addObject(early);
        delete early;
        SigActionListener::addObject(new Marker("local", 0));

        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("KelmCore"));
        worker->moveToThread(thread);
        thread->start();
        QTimer::singleShot(0, []() {
            std::printf("READY\n");
            std::fflush(stdout);
        });
        return app.exec();
    }

    SigActionListener::addObject(new QObject);
    QTimer::singleShot(0, [mode]() { crash(mode); });
    return app.exec();
}
