#pragma once

#include <QString>

// A pseudo-terminal pair for a fake serial instrument: raw bytes both ways,
// the master end non-blocking, the slave end kept open (so that the master
// never sees a hang-up between a driver's opens).
class RawPty
{
public:
    RawPty() = delete;

    // Opens a pair; false when the system has none. A number whose serial
    // port lock another program still holds is passed over: a program that
    // closed its pseudo-terminal before its port leaves the lock a moment
    // longer, and a driver opening the next pair of that number would find
    // the port busy.
    static bool open(int* masterFd, int* slaveFd, QString* slavePath);
};
