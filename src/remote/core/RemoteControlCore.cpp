#include "remote/core/RemoteControlCore.h"

#include "remote/core/JsonMaster.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QtEndian>

namespace kelmremote {

namespace {

ErrorCodeString timeout()
{
    return ErrorCodeString(5000, QStringLiteral("Timeout occurs!"));
}

ErrorCodeString failedToConnect()
{
    return ErrorCodeString(5001, QStringLiteral("Failed to connect!"));
}

// Why the connection itself failed: refused (nothing listens), else no answer in time.
ErrorCodeString connectionFailure(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::ConnectionRefusedError)
        return ErrorCodeString(5001, QStringLiteral("The device refused the connection."));
    return ErrorCodeString(5001, QStringLiteral("The device did not answer."));
}

// Why the handshake failed: no reply in time (the wait ends with an empty
// reply, read as 400), no suffix to prove it with (5002), else a refusal.
ErrorCodeString handshakeFailure(const ErrorCodeString& shaken)
{
    if (shaken.errorCode == 400)
        return ErrorCodeString(5002, QStringLiteral("The device did not answer the handshake."));
    if (shaken.errorCode == 5002)
        return shaken;
    return ErrorCodeString(5002, QStringLiteral("The device refused the handshake."));
}

} // namespace

bool isValidIpAddress(const QString& ip)
{
    QHostAddress address;
    if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    return ip.split(QLatin1Char('.'), Qt::KeepEmptyParts).size() == 4;
}

void postResult(const cbLambda& cb, const ErrorCodeString& result)
{
    QObject* context = cb.context.data();
    if (!context || !cb.callback)
        return;
    const auto callback = cb.callback;
    QTimer::singleShot(0, context, [callback, result]() { callback(result); });
}

RemoteControlCore::RemoteControlCore()
    : QObject(nullptr)
{
    coreThread = new QThread();
    moveToThread(coreThread);
    coreThread->start(QThread::InheritPriority);
}

RemoteControlCore::~RemoteControlCore()
{
    // Close the client in its own thread, then let the thread finish before
    // the core and the client's socket go.
    if (coreThread->isRunning()) {
        QMetaObject::invokeMethod(
            this, [this]() { disconnectFromDevice(cbLambda()); }, Qt::BlockingQueuedConnection);
        coreThread->quit();
        coreThread->wait();
    }
    delete coreThread;
}

bool RemoteControlCore::inCoreThread() const
{
    return QThread::currentThread() == thread();
}

void RemoteControlCore::setTimeouts(int defaultMs, int screenShotMs)
{
    defaultTimeMS = defaultMs;
    screenShotTimeMS = screenShotMs;
}

QByteArray RemoteControlCore::lastPicture() const
{
    QReadLocker locker(&imageLock);
    return lastImage;
}

void RemoteControlCore::setConnected(bool value)
{
    QWriteLocker locker(&connectedLock);
    connected = value;
}

void RemoteControlCore::connectToDevice(const QString& ip, const cbLambda& cb)
{
    if (!inCoreThread()) {
        QTimer::singleShot(0, this, [this, ip, cb]() { connectToDevice(ip, cb); });
        return;
    }
    if (!isValidIpAddress(ip)) {
        postResult(cb, ErrorCodeString(7000, QStringLiteral("Invalid IP Address!")));
        return;
    }
    disconnectFromDevice(cbLambda());

    auto* client = new JsonMaster(this);
    client->setTimeout(defaultTimeMS);
    jsonMaster = client;
    connect(client, &QAbstractSocket::disconnected, this, [this]() { emit rccDisconnected(); });

    if (!client->connectToUnit(ip)) {
        postResult(cb, connectionFailure(client->error()));
        return;
    }
    const ErrorCodeString shaken = client->handshake();
    // A disconnect run during the handshake's wait has dropped this client.
    if (jsonMaster != client) {
        postResult(cb, failedToConnect());
        return;
    }
    if (shaken.errorCode != 0) {
        postResult(cb, handshakeFailure(shaken));
        return;
    }
    client->jc_requestElevatedAccess(
        [this, client, cb](QJsonObject reply) {
            if (jsonMaster != client) {
                postResult(cb, failedToConnect());
                return;
            }
            if (reply.contains(QStringLiteral("errorCode"))) {
                const ErrorCodeString refused = JsonMaster::parseReplyError(reply);
                if (refused.errorCode != 0) {
                    postResult(cb, refused);
                    return;
                }
            }
            setConnected(true);
            emit rccConnected();
            postResult(cb, ErrorCodeString());
        },
        [cb]() { postResult(cb, timeout()); });
}

void RemoteControlCore::getSoftwareName(const cbLambda& cb)
{
    if (!inCoreThread()) {
        QTimer::singleShot(0, this, [this, cb]() { getSoftwareName(cb); });
        return;
    }
    if (!jsonMaster) {
        postResult(cb, timeout());
        return;
    }
    const QJsonObject request{{QStringLiteral("command"), QStringLiteral("get")},
                              {QStringLiteral("type"), QStringLiteral("softwareName")}};
    jsonMaster->sendRequest(
        request,
        [this, cb](QJsonObject reply) {
            postResult(cb, ErrorCodeString(reply.value(QStringLiteral("errorCode")).toInt(0),
                                           reply.value(QStringLiteral("errorString")).toString()));
            emit rccSoftwareName(reply.value(QStringLiteral("softwareName")).toString());
        },
        [cb]() { postResult(cb, timeout()); });
}

void RemoteControlCore::sendRemoteMouseReq(int locX, int locY, int button, int event,
                                           const cbLambda& cb)
{
    if (!inCoreThread()) {
        QTimer::singleShot(0, this, [this, locX, locY, button, event, cb]() {
            sendRemoteMouseReq(locX, locY, button, event, cb);
        });
        return;
    }
    if (!jsonMaster) {
        postResult(cb, timeout());
        return;
    }
    jsonMaster->remoteMouseReq(
        locX, locY, button, event, [cb](QJsonObject) { postResult(cb, ErrorCodeString()); },
        [cb]() { postResult(cb, timeout()); });
}

void RemoteControlCore::sendRemoteKeyPress(const QKeyEvent& event, const cbLambda& cb)
{
    if (!inCoreThread()) {
        const int key = event.key();
        const Qt::KeyboardModifiers modifiers = event.modifiers();
        const QString text = event.text();
        const bool autoRepeat = event.isAutoRepeat();
        const ushort count = event.count();
        const QEvent::Type type = event.type();
        QTimer::singleShot(0, this, [=]() {
            const QKeyEvent copy(type, key, modifiers, text, autoRepeat, count);
            sendRemoteKeyPress(copy, cb);
        });
        return;
    }
    if (!jsonMaster) {
        postResult(cb, timeout());
        return;
    }
    jsonMaster->remoteKeyPress(
        event, [cb](QJsonObject) { postResult(cb, ErrorCodeString()); },
        [cb]() { postResult(cb, timeout()); });
}

void RemoteControlCore::takeScreenShot(const QString& pageName, const QString& savePath,
                                       const cbLambda& cb)
{
    if (!inCoreThread()) {
        QTimer::singleShot(0, this,
                           [this, pageName, savePath, cb]() { takeScreenShot(pageName, savePath, cb); });
        return;
    }
    if (pageName.isEmpty()) {
        postResult(cb, ErrorCodeString(6000, QStringLiteral("Page name is blank, please provide page name!")));
        return;
    }
    if (!jsonMaster) {
        postResult(cb, timeout());
        return;
    }
    JsonMaster* client = jsonMaster;
    client->setTimeout(screenShotTimeMS);
    client->takeScreenShot(
        pageName,
        [this, client, pageName, savePath, cb](QJsonObject reply) {
            client->setTimeout(defaultTimeMS);
            const QString kPixmap = QStringLiteral("pixmap");
            if (!reply.contains(kPixmap)) {
                postResult(cb, ErrorCodeString(6000, QStringLiteral("Failed to capture image!")));
                return;
            }
            const QString text = reply.value(kPixmap).toString();
            if (text.isEmpty()) {
                postResult(cb, ErrorCodeString(5000, QStringLiteral("Data is blank!")));
                return;
            }
            const QByteArray image = decodePicture(text);
            {
                QWriteLocker locker(&imageLock);
                lastImage = image;
            }
            emit rccNewImage(image);
            if (!savePath.isEmpty())
                savePicture(image, pageName, savePath, nullptr);
            postResult(cb, ErrorCodeString());
        },
        [this, cb]() {
            if (jsonMaster)
                jsonMaster->setTimeout(defaultTimeMS);
            postResult(cb, timeout());
        });
}

QByteArray RemoteControlCore::decodePicture(const QString& pixmap)
{
    const QByteArray compressed = QByteArray::fromBase64(pixmap.toUtf8());
    if (compressed.size() < 4)
        return QByteArray();
    const quint32 declared = qFromBigEndian<quint32>(compressed.constData());
    if (declared > quint32(maxPictureBytes)) {
        qWarning().noquote() << "static QByteArray RemoteControlCore::decodePicture(const QString&):"
                             << "picture declares" << declared << "bytes; not decoded";
        return QByteArray();
    }
    return qUncompress(compressed);
}

void RemoteControlCore::saveLastPicture(const QString& pageName, const QString& savePath,
                                        const cbLambda& cb)
{
    if (!inCoreThread()) {
        QTimer::singleShot(0, this,
                           [this, pageName, savePath, cb]() { saveLastPicture(pageName, savePath, cb); });
        return;
    }
    QString error;
    if (!savePicture(lastPicture(), pageName, savePath, &error)) {
        postResult(cb, ErrorCodeString(6000, error));
        return;
    }
    postResult(cb, ErrorCodeString());
}

bool RemoteControlCore::savePicture(const QByteArray& image, const QString& pageName,
                                    const QString& savePath, QString* error)
{
    QDir().mkpath(savePath);
    const QString path = uniquePngPath(QDir(savePath).filePath(pageName + QStringLiteral(".png")));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(image) != image.size()) {
        if (error)
            *error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

QString RemoteControlCore::uniquePngPath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QString stem = path.left(path.size() - 4);
    for (int n = 1;; ++n) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".png");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void RemoteControlCore::disconnectFromDevice(const cbLambda& cb)
{
    if (!inCoreThread()) {
        QTimer::singleShot(0, this, [this, cb]() { disconnectFromDevice(cb); });
        return;
    }
    if (jsonMaster) {
        JsonMaster* client = jsonMaster;
        jsonMaster = nullptr;
        setConnected(false);
        client->disconnectFromUnit();
        client->deleteWhenIdle();
    }
    postResult(cb, ErrorCodeString());
}

} // namespace kelmremote
