#include "support/bench/RawPty.h"

#include <QFile>
#include <QVector>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Where a serial port's lock file may be, as "LCK.." and the device's name
// under /dev with '/' as '_'.
bool portLocked(const QString& path)
{
    QString name = path;
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char* dir : {"/var/lock", "/run/lock", "/tmp"}) {
        if (QFile::exists(QString::fromLatin1(dir) + QLatin1String("/LCK..") + name))
            return true;
    }
    return false;
}

constexpr int kTries = 16;

} // namespace

bool RawPty::open(int* masterFd, int* slaveFd, QString* slavePath)
{
    // Pairs passed over stay open until one is taken, so that each try
    // gets a number of its own.
    QVector<int> passed;
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        int master = -1;
        int slave = -1;
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            break;
        const QString path = QString::fromLocal8Bit(name);
        if (attempt + 1 < kTries && portLocked(path)) {
            passed << master << slave;
            continue;
        }
        termios settings{};
        if (::tcgetattr(slave, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(slave, TCSANOW, &settings);
        }
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        *masterFd = master;
        *slaveFd = slave;
        *slavePath = path;
        opened = true;
    }
    for (int fd : qAsConst(passed))
        ::close(fd);
    return opened;
}
