#pragma once

#include <QObject>

// Gives the program one last orderly step on a terminating or fatal signal.
//
// SIGINT, SIGTERM and SIGHUP reach the main thread's event loop through a
// self-pipe: there the signal is logged, the registered objects are deleted
// (deferred for objects of other threads, whose destruction is awaited up to
// a time-out) and the process exits with the signal number.
//
// Crash signals (SIGSEGV, SIGILL, SIGFPE, SIGABRT) write one fixed line to
// standard error and to the open log file with async-signal-safe calls only,
// then the signal takes its default action.
class SigActionListener
{
public:
    SigActionListener() = delete;

    // Registers an object to delete on a terminating signal; the first call
    // installs the handlers. An object destroyed meanwhile is skipped.
    static void addObject(QObject* object);
    // Takes an object out of the list; call it first thing in the object's
    // destructor, so a signal handled meanwhile never reaches it.
    static void removeObject(QObject* object);

    // The process signal handler (async-signal-safe); not called by the program.
    static void signalHandler(int signalNumber);

    // How long the main thread waits for deferred deletions (default 1000 ms).
    static void setDestructionTimeout(int milliseconds);

private:
    static void installHandlers();
    static void handleInMainThread(int signalNumber);
};
