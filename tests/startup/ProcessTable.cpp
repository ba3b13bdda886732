/*
 * Reads process facts from the files and links under /proc. A process can end between being listed
 * and being read, so an unreadable file yields an empty array, which counts as no match.
 */
#include "ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <signal.h>
#include <sys/types.h>

namespace {

QByteArray readProcFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

QList<qint64> ProcessTable::find(const QString& program, const QByteArray& envEntry)
{
    QList<qint64> found;
    // The exe link names the resolved file, so symbolic links are resolved here too; a program
    // that does not exist gives an empty list.
    const QString wanted = QFileInfo(program).canonicalFilePath();
    if (wanted.isEmpty())
        return found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (exe != wanted || !isRunning(pid))
            continue;
        // Whole entries are compared, so "A=1" does not match a process that has "A=12".
        if (readProcFile(pid, "environ").split('\0').contains(envEntry))
            found.append(pid);
    }
    return found;
}

bool ProcessTable::isRunning(qint64 pid)
{
    // The state is the first field after the command name in parentheses.
    const QByteArray stat = readProcFile(pid, "stat");
    // The last parenthesis counts, as the name may contain some itself: in "42 (a) b) S 1" close
    // is 8 and the state S stands at 10.
    const int close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return false;
    const char state = stat.at(close + 2);
    return state != 'Z' && state != 'X';
}

bool ProcessTable::sendSignal(qint64 pid, int signalNumber)
{
    // Pass a positive pid: kill() takes 0 and negative numbers as process groups.
    return ::kill(static_cast<pid_t>(pid), signalNumber) == 0;
}

bool ProcessTable::selfMaps(const QString& file)
{
    const QString wanted = QFileInfo(file).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // The maps file holds raw file name bytes, so the path is encoded before comparing.
    const QByteArray target = QFile::encodeName(wanted);
    // Read whole: /proc files report a size of 0, so atEnd() holds at once.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.trimmed().endsWith(target))
            return true;
    }
    return false;
}
