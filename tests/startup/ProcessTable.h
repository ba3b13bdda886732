#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The processes of this machine as /proc shows them: found by their program
// file and an entry of their environment, checked and ended by signal.
class ProcessTable
{
public:
    ProcessTable() = delete;

    // Running processes (zombies left out) whose executable is `program` and
    // whose environment holds `envEntry` ("NAME=value").
    static QList<qint64> find(const QString& program, const QByteArray& envEntry);
    // True while the process exists and is not a zombie.
    static bool isRunning(qint64 pid);
    static bool sendSignal(qint64 pid, int signalNumber);
    // True when this process has `file` mapped (a loaded library).
    static bool selfMaps(const QString& file);
};
