/*
 * Looks up one named field in the kernel's status text for the process, and resets the peak by
 * writing to a second /proc file.
 */
#include "support/PeakMemory.h"

#include <QFile>

namespace {

qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            bool ok = false;
            // "VmRSS:   1234 kB" loses its name and colon, is trimmed, and its first word gives
            // 1234.
            const qint64 kib = line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kib : -1;
        }
    }
    return -1;
}

} // namespace

qint64 PeakMemory::residentKiB()
{
    return statusKiB("VmRSS");
}

qint64 PeakMemory::peakKiB()
{
    return statusKiB("VmHWM");
}

bool PeakMemory::resetPeak()
{
    // "5" sets the peak back to the current resident size.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // flush() sends the buffered byte, so a refusal by the kernel shows here.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1 && refs.flush();
}
