/*
 * Brings up an Xvfb process on a free display number and proves that it is usable before reporting
 * success. start() walks through the numbers and hands each free-looking one to tryNumber(), which
 * writes the authority file, launches the process and polls until the cookie is accepted. The
 * error text and the process state left by a failed try decide whether start() goes on to the next
 * number. The cookie is made once per object, so it stays the same across restarts.
 */
#include "support/ui/XvfbServer.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// Counts launches only; numbers skipped because a lock or socket file exists do not use up a try.
constexpr int kTries = 50;
// A loaded machine may take seconds to bring a server up.
constexpr int kReadyMs = 30000;

QString lockFileOf(int number)
{
    return QStringLiteral("/tmp/.X%1-lock").arg(number);
}

QString socketOf(int number)
{
    return QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
}

// The pid the lock file of `number` names; 0 when there is none.
qint64 lockHolder(int number)
{
    QFile lock(lockFileOf(number));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    // The file holds the pid as text padded with blanks and ended by a newline, hence the trim.
    // Text that is no number gives 0 too, which matches no running server.
    return lock.readAll().trimmed().toLongLong();
}

QByteArray padded(const QByteArray& bytes)
{
    // Fills up to a multiple of four bytes, as X requests need: 18 bytes get (4 - 2) % 4 = 2
    // zeros, while 16 bytes get (4 - 0) % 4 = 0 rather than four.
    return bytes + QByteArray((4 - bytes.size() % 4) % 4, '\0');
}

} // namespace

XvfbServer::XvfbServer()
{
    for (int i = 0; i < 16; ++i)
        cookie_.append(char(QRandomGenerator::system()->bounded(256)));
}

XvfbServer::~XvfbServer()
{
    // Lets Xvfb end in order before QProcess's own destructor would kill it.
    stop();
}

bool XvfbServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

QString XvfbServer::authorityFile() const
{
    return dir_.filePath(QStringLiteral("Xauthority"));
}

void XvfbServer::addTo(QProcessEnvironment& env) const
{
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("XAUTHORITY"), authorityFile());
}

bool XvfbServer::writeAuthority(int number) const
{
    // One entry for any host (FamilyWild) of this display.
    QFile file(authorityFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Narrowed to the owner before the cookie is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::BigEndian);
    // A 16-bit length, then the bytes. Streaming the QByteArray itself would put a 32-bit length
    // in front, which X clients could not read.
    const auto field = [&out](const QByteArray& bytes) {
        out << quint16(bytes.size());
        out.writeRawData(bytes.constData(), bytes.size());
    };
    out << quint16(0xFFFF);
    field(QByteArray());
    // The display number is stored as decimal text: 300 becomes the three bytes "300".
    field(QByteArray::number(number));
    field(QByteArrayLiteral("MIT-MAGIC-COOKIE-1"));
    field(cookie_);
    // The explicit flush brings a failed write into the result; the close in the destructor would
    // drop it.
    return out.status() == QDataStream::Ok && file.flush();
}

bool XvfbServer::start(const QString& screen, int firstNumber)
{
    stop();
    error_.clear();
    taken_ = 0;
    if (!dir_.isValid()) {
        error_ = QStringLiteral("No folder for the authority file");
        return false;
    }
    // A random start from 300 to 30299 makes it unlikely that test programs running side by side
    // compete for the same numbers.
    int number = firstNumber > 0 ? firstNumber : int(QRandomGenerator::global()->bounded(300, 30300));
    for (int tries = 0; tries < kTries; ++number) {
        // A number whose lock or socket is there is skipped without a try.
        if (QFileInfo::exists(lockFileOf(number)) || QFileInfo::exists(socketOf(number)))
            continue;
        ++tries;
        if (tryNumber(number, screen))
            return true;
        // Another number helps only if Xvfb ended by itself. A server still running was too slow,
        // and an error beginning with "Cannot" would come back on every number, so the wording of
        // those messages in tryNumber() steers this loop.
        if (process_.state() != QProcess::NotRunning || error_.startsWith(QLatin1String("Cannot")))
            break;
        ++taken_;
    }
    // Ends a server that ran but did not become ready; the error text is kept.
    stop();
    if (error_.isEmpty())
        error_ = QStringLiteral("No free display");
    return false;
}

bool XvfbServer::tryNumber(int number, const QString& screen)
{
    // Must come before the launch, as Xvfb is given this file, and is done again for each try
    // because the entry names the display.
    if (!writeAuthority(number)) {
        error_ = QStringLiteral("Cannot write ") + authorityFile();
        return false;
    }
    const QString log = dir_.filePath(QStringLiteral("xvfb.log"));
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(log);
    // accepts() connects and leaves at once; without -noreset the server would reset itself when
    // that last client goes.
    process_.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                   {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"), screen,
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset"),
                    QStringLiteral("-auth"), authorityFile()});
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("Cannot start Xvfb: ") + process_.errorString();
        return false;
    }
    const QString display = QStringLiteral(":%1").arg(number);
    const QDeadlineTimer ready(kReadyMs);
    while (!ready.hasExpired()) {
        // Xvfb stops at once when another server holds the number.
        if (process_.waitForFinished(10))
            break;
        // An answer on the socket alone could come from another server, so the lock file must also
        // name the process started here.
        if (accepts(display, cookie_) && lockHolder(number) == process_.processId()) {
            display_ = display;
            return true;
        }
    }
    QFile text(log);
    error_ = text.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(text.readAll()) : QString();
    if (process_.state() != QProcess::NotRunning)
        error_.prepend(QStringLiteral("Xvfb did not become ready on %1\n").arg(display));
    return false;
}

void XvfbServer::stop()
{
    display_.clear();
    if (process_.state() == QProcess::NotRunning)
        return;
    // A terminated Xvfb removes its lock and socket files; a killed one leaves them, and start()
    // then skips that number.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool XvfbServer::accepts(const QString& display, const QByteArray& cookie)
{
    QLocalSocket socket;
    socket.connectToServer(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1));
    if (!socket.waitForConnected(1000))
        return false;
    // The connection set-up of the X protocol, little-endian, version 11.0.
    const QByteArray name = cookie.isEmpty() ? QByteArray() : QByteArrayLiteral("MIT-MAGIC-COOKIE-1");
    QByteArray setup;
    {
        QDataStream out(&setup, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // Twelve bytes of header with the lengths before padding: a name of 18 and a cookie of 16
        // are sent as 20 and 16, which makes 48 bytes in all.
        out << quint8('l') << quint8(0) << quint16(11) << quint16(0) << quint16(name.size())
            << quint16(cookie.size()) << quint16(0);
    }
    setup += padded(name) + padded(cookie);
    if (socket.write(setup) != setup.size())
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(5000))
            return false;
    }
    char status = 0;
    // 1: accepted; 0: refused; 2: more authentication asked.
    return socket.read(&status, 1) == 1 && status == 1;
}
