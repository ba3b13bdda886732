/*
 * Holds bound sockets in a process-wide table under one mutex, keyed by address text, a subnet
 * being keyed by its part 0. A wish goes through claimLocked(), which binds the first candidate it
 * can and remembers the pairing; forListening() then counts a user on that hold, and release()
 * closes the socket once the count runs out.
 */
#include "support/LoopbackClaim.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Hold
{
    int fd = -1;    // the bound socket
    int users = 0;  // fakes listening there (forListening() less release())
};

struct Claims
{
    QMutex mutex;
    QHash<QString, QString> byWish;  // wished address -> claimed address
    QHash<QString, Hold> held;       // claimed address -> its hold
};

Claims& claims()
{
    // What is not released goes with the process.
    static Claims* all = new Claims;
    return *all;
}

// 0 when the address is bound, else errno.
int bindClaim(quint32 address, int* fd)
{
    // Close-on-exec keeps a program started from here from inheriting the socket, which would
    // leave the address bound after this process lets it go.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return errno;
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(LoopbackClaim::claimPort);
    in.sin_addr.s_addr = htonl(address);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&in), sizeof in) != 0) {
        // Saved first, as close() may overwrite errno.
        const int error = errno;
        ::close(s);
        return error;
    }
    *fd = s;
    return 0;
}

// The address in host order; false unless it is a plain 127.x.y.z.
bool parse(const QString& text, quint32* address)
{
    in_addr in{};
    if (::inet_pton(AF_INET, text.toLatin1().constData(), &in) != 1)
        return false;
    *address = ntohl(in.s_addr);
    // The text must equal the form built from the number, because the maps compare addresses as
    // strings and one address needs one key.
    return (*address >> 24) == 127 && QStringLiteral("%1.%2.%3.%4")
                                               .arg(*address >> 24)
                                               .arg((*address >> 16) & 0xFF)
                                               .arg((*address >> 8) & 0xFF)
                                               .arg(*address & 0xFF)
                                           == text;
}

QString text(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// claim() under the lock.
QString claimLocked(Claims& all, const QString& wished, QString* error)
{
    quint32 first = 0;
    if (!parse(wished, &first)) {
        if (error)
            *error = QStringLiteral("%1 is not a 127.x.y.z address").arg(wished);
        return QString();
    }
    // Asked before any bind: the wished address is already in `held` by now, so the search below
    // would skip it and drift to another.
    if (const auto found = all.byWish.constFind(wished); found != all.byWish.constEnd())
        return *found;
    const quint32 net = first & 0xFFFFFF00u;
    // Part 0 becomes 1, which leaves part 0 to claimSubnet(), and 255 becomes 254.
    const int start = qBound(1, int(first & 0xFFu), 254);
    int lastError = 0;
    // Parts 1 to 254 of the /24, from the wished one on.
    for (int step = 0; step < 254; ++step) {
        // From part 254, step 0 gives 253 % 254 + 1 = 254 and step 1 gives 254 % 254 + 1 = 1.
        const quint32 part = quint32((start - 1 + step) % 254 + 1);
        const QString candidate = text(net | part);
        if (all.held.contains(candidate))
            continue;
        int fd = -1;
        lastError = bindClaim(net | part, &fd);
        if (lastError == 0) {
            all.held.insert(candidate, Hold{fd, 0});
            all.byWish.insert(wished, candidate);
            return candidate;
        }
        // Only a taken address is worth another try; a different error ends the search and is the
        // one reported.
        if (lastError != EADDRINUSE)
            break;
    }
    if (error) {
        *error = QStringLiteral("No free address near %1: %2")
                     .arg(wished, QString::fromLocal8Bit(std::strerror(lastError)));
    }
    return QString();
}

} // namespace

bool LoopbackClaim::claimable(const QString& address)
{
    quint32 ip = 0;
    return parse(address, &ip);
}

QString LoopbackClaim::claim(const QString& wished, QString* error)
{
    Claims& all = claims();
    QMutexLocker locker(&all.mutex);
    return claimLocked(all, wished, error);
}

QString LoopbackClaim::forListening(const QString& address, QString* error)
{
    Claims& all = claims();
    QMutexLocker locker(&all.mutex);
    const QString claimed = all.held.contains(address) ? address : claimLocked(all, address, error);
    if (!claimed.isEmpty())
        ++all.held[claimed].users;
    return claimed;
}

bool LoopbackClaim::takeForListening(QString& host, bool& claimed, const char* who)
{
    // A second call would count another user, which the fake's one release() could not balance.
    if (claimed)
        return true;
    if (claimable(host)) {
        QString why;
        const QString got = forListening(host, &why);
        if (got.isEmpty()) {
            qWarning().noquote() << who << "cannot claim" << host << why;
            return false;
        }
        host = got;
        claimed = true;
        return true;
    }
    in_addr v4{};
    in6_addr v6{};
    const QByteArray text = host.toLatin1();
    if (::inet_pton(AF_INET, text.constData(), &v4) != 1 && ::inet_pton(AF_INET6, text.constData(), &v6) != 1) {
        qWarning().noquote() << who << "has no address to listen on:" << host;
        return false;
    }
    return true;
}

QString LoopbackClaim::claimSubnet(const QString& wishedPrefix, QString* error)
{
    quint32 first = 0;
    if (!parse(wishedPrefix + QStringLiteral(".0"), &first)) {
        if (error)
            *error = QStringLiteral("%1 is not a 127.x.y prefix").arg(wishedPrefix);
        return QString();
    }
    Claims& all = claims();
    QMutexLocker locker(&all.mutex);
    int lastError = 0;
    // Adding 256 moves to the next /24 and carries into the second part: from 127.0.250 the 32
    // tries run to 127.1.25, but never beyond 127.
    for (quint32 net = first; net < first + (32u << 8) && (net >> 24) == 127; net += 1u << 8) {
        const QString token = text(net);
        // No wish is recorded, so the same prefix asked for twice gives two different subnets.
        if (all.held.contains(token))
            continue;
        int fd = -1;
        lastError = bindClaim(net, &fd);
        if (lastError == 0) {
            all.held.insert(token, Hold{fd, 0});
            return token.left(token.size() - 2);
        }
        if (lastError != EADDRINUSE)
            break;
    }
    if (error) {
        *error = QStringLiteral("No free subnet from %1 on: %2")
                     .arg(wishedPrefix, QString::fromLocal8Bit(std::strerror(lastError)));
    }
    return QString();
}

void LoopbackClaim::release(const QString& address)
{
    Claims& all = claims();
    QMutexLocker locker(&all.mutex);
    const auto held = all.held.find(address);
    // An unknown address is ignored. A claim never listened on stands at 0 and drops to -1, so one
    // release frees it too.
    if (held == all.held.end() || --held->users > 0)
        return;
    ::close(held->fd);
    all.held.erase(held);
    // Left behind, the pairing would answer a later wish with an address no longer bound.
    for (auto wish = all.byWish.begin(); wish != all.byWish.end();) {
        if (*wish == address)
            wish = all.byWish.erase(wish);
        else
            ++wish;
    }
}
