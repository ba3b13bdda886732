#include "firmware/FirmwareKnownHosts.h"

#include "firmware/HostKeyFingerprint.h"
#include "firmware/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>
#include <QVector>

namespace {

// Fields are percent-encoded so that blanks and line ends in an address or
// serial cannot break a line; "-" stands for an empty serial.
QByteArray encodeField(const QString& text)
{
    if (text.isEmpty())
        return QByteArrayLiteral("-");
    return QUrl::toPercentEncoding(text, QByteArray(), QByteArrayLiteral("-"));
}

QString decodeField(const QByteArray& field)
{
    if (field == "-")
        return QString();
    return QUrl::fromPercentEncoding(field);
}

struct Entry
{
    QString address;
    QString serial;
    QString fingerprint;
};

QVector<Entry> readEntries(const QString& path)
{
    QVector<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // A known-hosts file is small; anything huge is not ours.
    constexpr qint64 maxBytes = 4 * 1024 * 1024;
    const QByteArray content = file.read(maxBytes);
    for (const QByteArray& line : content.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QList<QByteArray> fields = trimmed.split(' ');
        if (fields.size() != 3)
            continue;
        const QString fingerprint = QString::fromLatin1(fields.at(2));
        if (!HostKeyFingerprint::isValid(fingerprint))
            continue;
        entries.append({decodeField(fields.at(0)), decodeField(fields.at(1)), fingerprint});
    }
    return entries;
}

} // namespace

FirmwareKnownHosts::FirmwareKnownHosts(const QString& filePath)
    : path(filePath)
{
}

QString FirmwareKnownHosts::fingerprint(const QString& address, const QString& serial) const
{
    for (const Entry& entry : readEntries(path)) {
        if (entry.address == address && entry.serial == serial)
            return entry.fingerprint;
    }
    return QString();
}

ErrorCodeString FirmwareKnownHosts::record(const QString& address, const QString& serial,
                                           const QString& fingerprint)
{
    if (!HostKeyFingerprint::isValid(fingerprint))
        return ErrorCodeString(104, QStringLiteral("Not a host-key fingerprint: ") + fingerprint);
    return change(address, serial, fingerprint);
}

ErrorCodeString FirmwareKnownHosts::forget(const QString& address, const QString& serial)
{
    return change(address, serial, QString());
}

ErrorCodeString FirmwareKnownHosts::change(const QString& address, const QString& serial,
                                           const QString& fingerprint)
{
    const ErrorCodeString failed(104, QStringLiteral("Failed to write the known-hosts file ") + path);
    if (!PrivateFile::makeFolder(QFileInfo(path).absolutePath()))
        return failed;
    // Updates of several instruments may run at once.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return failed;

    QByteArray content("# Kelmworks: SSH host keys of the instruments (address serial fingerprint)\n");
    for (const Entry& entry : readEntries(path)) {
        if (entry.address == address && entry.serial == serial)
            continue;
        content += encodeField(entry.address) + ' ' + encodeField(entry.serial) + ' '
                   + entry.fingerprint.toLatin1() + '\n';
    }
    if (!fingerprint.isEmpty())
        content += encodeField(address) + ' ' + encodeField(serial) + ' ' + fingerprint.toLatin1() + '\n';
    if (!PrivateFile::replace(path, content))
        return failed;
    return ErrorCodeString();
}
