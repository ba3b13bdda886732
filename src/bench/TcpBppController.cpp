#include "bench/TcpBppController.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

TcpBppController::TcpBppController(const QString& host, QObject* parent)
    : I_BppController(parent)
    , socket(new QTcpSocket(this))
    , hostName(host)
{
    attachIoDevice();
    connect(socket, &QTcpSocket::disconnected, this, &TcpBppController::disconnected);
}

TcpBppController::~TcpBppController()
{
    abandonConnect = nullptr;
    socket->disconnect(this);
    socket->abort();
}

QIODevice* TcpBppController::ioDevice() const
{
    return socket;
}

QString TcpBppController::description() const
{
    return QStringLiteral("TcpBppController - ") + hostName;
}

void TcpBppController::setHost(const QString& host)
{
    hostName = host;
    socket->disconnectFromHost();
}

bool TcpBppController::isConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

bool TcpBppController::connectToUnit(int timeoutMs)
{
    socket->connectToHost(hostName, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    return socket->waitForConnected(timeoutMs);
}

void TcpBppController::disconnectFromUnit()
{
    if (!isConnected())
        return;
    socket->disconnectFromHost();
    socket->abort();
}

void TcpBppController::asyncConnectToUnit(int timeoutMs, eLambda callback)
{
    if (abandonConnect) {
        const auto abandon = abandonConnect;
        abandon();
    }
    disconnectFromUnit();
    // A connect still in progress would ignore the new one.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();

    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    auto ended = std::make_shared<bool>(false);
    // Ends this attempt once; false when it had already ended.
    auto finish = [this, timer, ended, callback](const ErrorCodeString& result) {
        if (*ended)
            return false;
        *ended = true;
        abandonConnect = nullptr;
        timer->stop();
        timer->deleteLater();
        if (callback)
            QTimer::singleShot(0, this, [callback, result]() { callback(result); });
        return true;
    };
    auto fail = [this, finish]() {
        if (finish(ErrorCodeString(501, QStringLiteral("Failed to connect"))))
            socket->abort();
    };

    const QMetaObject::Connection onConnected = connect(
        socket, &QTcpSocket::connected, this, [finish]() { finish(ErrorCodeString()); });
    connect(timer, &QObject::destroyed, this, [onConnected]() { disconnect(onConnected); });
    connect(timer, &QTimer::timeout, this, fail);

    socket->connectToHost(hostName, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    timer->start(timeoutMs);
    abandonConnect = fail;
}

ErrorCodeString TcpBppController::prepareIoDevice()
{
    if (isConnected())
        return ErrorCodeString();
    return ErrorCodeString(502, QStringLiteral("Not connected to a host"));
}
