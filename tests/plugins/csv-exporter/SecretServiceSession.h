#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

// A D-Bus session bus of the test's own with gnome-keyring's Secret Service
// on it (an unlocked keyring in the test's private home). start() sets
// DBUS_SESSION_BUS_ADDRESS, so it must run before anything in the process
// uses the session bus. Both programs stop in the destructor.
class SecretServiceSession
{
public:
    ~SecretServiceSession()
    {
        for (auto* process : {keyring.get(), bus.get()}) {
            if (!process)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // Empty when the service answers, else why not.
    QString start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty() || keyringDaemon.isEmpty())
            return QStringLiteral("dbus-daemon or gnome-keyring-daemon is not installed");
        bus = std::make_unique<QProcess>();
        bus->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                            QStringLiteral("--print-address=1")});
        if (!bus->waitForStarted(10000))
            return QStringLiteral("dbus-daemon does not start");
        QByteArray address;
        const QDeadlineTimer deadline(10000);
        while (!address.contains('\n') && !deadline.hasExpired() && bus->waitForReadyRead(200))
            address += bus->readAllStandardOutput();
        address = address.trimmed();
        if (address.isEmpty())
            return QStringLiteral("dbus-daemon gives no address");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        keyring = std::make_unique<QProcess>();
        keyring->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        keyring->start(keyringDaemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                       QStringLiteral("--components=secrets")});
        if (!keyring->waitForStarted(10000))
            return QStringLiteral("gnome-keyring-daemon does not start");
        keyring->write("test-keyring-password");
        keyring->waitForBytesWritten(5000);
        keyring->closeWriteChannel();
        const QDeadlineTimer registered(15000);
        while (!registered.hasExpired()) {
            auto* names = QDBusConnection::sessionBus().interface();
            if (names && names->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
                return QString();
            if (keyring->state() != QProcess::Running)
                return QStringLiteral("gnome-keyring-daemon stopped");
            keyring->waitForReadyRead(50);
        }
        return QStringLiteral("no Secret Service on the test bus");
    }

private:
    std::unique_ptr<QProcess> bus;
    std::unique_ptr<QProcess> keyring;
};
