#include "remote/core/JsonMaster.h"

#include "remote/core/HandshakeToken.h"
#include "remote/core/JsonKeyCheck.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace kelmremote {

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kCommand = QStringLiteral("command");
const QString kType = QStringLiteral("type");
const QString kData = QStringLiteral("data");
const QString kErrorCode = QStringLiteral("errorCode");
const QString kErrorString = QStringLiteral("errorString");

} // namespace

JsonMaster::JsonMaster(QObject* parent)
    : QTcpSocket(parent)
{
    connect(this, &QIODevice::readyRead, this, &JsonMaster::readBufferSlot);
    connect(this, &JsonMaster::sendJsonMessageSig, this, &JsonMaster::sendJsonMessageSlot,
            Qt::BlockingQueuedConnection);
}

bool JsonMaster::connectToUnit(const QString& ip)
{
    connectToHost(ip, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    return waitForConnected(timeoutMS);
}

void JsonMaster::connectToUnitAsync(const QString& ip)
{
    if (state() == QAbstractSocket::ConnectedState)
        disconnectFromHost();
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer]() {
        connectTimerTimedOutSlot();
        timer->deleteLater();
    });
    connect(this, &QAbstractSocket::connected, timer, [timer]() {
        timer->stop();
        timer->deleteLater();
    });
    abort();
    connectToHost(ip, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    timer->start(timeoutMS);
}

void JsonMaster::connectTimerTimedOutSlot()
{
    if (state() != QAbstractSocket::ConnectedState)
        emit errorOccurred(QAbstractSocket::ConnectionRefusedError);
}

void JsonMaster::disconnectFromUnit()
{
    disconnectFromHost();
    abort();
}

QJsonObject JsonMaster::sendJsonMessage(QJsonObject& jsonMsg, int timeMS, jLambda resLambda,
                                        nLambda timLambda)
{
    QJsonObject response;
    if (QThread::currentThread() == thread())
        sendJsonMessageSlot(response, jsonMsg, timeMS, resLambda, timLambda);
    else
        emit sendJsonMessageSig(response, jsonMsg, timeMS, resLambda, timLambda);
    return response;
}

QJsonObject JsonMaster::sendRequest(QJsonObject jsonMsg, jLambda resLambda, nLambda timLambda)
{
    return sendJsonMessage(jsonMsg, timeoutMS, resLambda, timLambda);
}

void JsonMaster::sendJsonMessageSlot(QJsonObject& responseJsonMsg, QJsonObject& jsonMsg,
                                     int timeMS, jLambda resLambda, nLambda timLambda)
{
    if (!jsonMsg.value(kUuid).isString())
        jsonMsg.insert(kUuid, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString uuid = jsonMsg.value(kUuid).toString();
    QByteArray frame = QJsonDocument(jsonMsg).toJson();
    frame.append('\0');

    if (resLambda) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, uuid, timer, timLambda]() {
            timer->deleteLater();
            if (!resLambdas.contains(uuid))
                return;
            resLambdas.remove(uuid);
            if (timLambda)
                timLambda();
        });
        resLambdas.insert(uuid, resLambda);
        timer->start(timeMS);
        write(frame);
        return;
    }

    write(frame);
    pendingUuids.append(uuid);
    ++blockingDepth;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(this, &JsonMaster::gotResponseSig, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeMS);
    for (;;) {
        // A thread that is quitting runs no loop: give up at once.
        if (loop.exec() < 0)
            break;
        const auto it = responses.find(uuid);
        if (it != responses.end()) {
            responseJsonMsg = it.value();
            responses.erase(it);
            timer.stop();
            break;
        }
        if (!timer.isActive())
            break;
    }
    pendingUuids.removeOne(uuid);
    if (--blockingDepth == 0 && deletePending)
        deleteLater();
}

void JsonMaster::deleteWhenIdle()
{
    if (blockingDepth == 0)
        deleteLater();
    else
        deletePending = true;
}

void JsonMaster::readBufferSlot()
{
    buffer.append(readAll());
    for (;;) {
        const int end = buffer.indexOf('\0');
        if (end < 0)
            break;
        const QByteArray frame = buffer.left(end);
        buffer.remove(0, end + 1);

        // Qt's parser leaks on a repeated key: such a frame never reaches it.
        if (JsonKeyCheck::hasRepeatedKey(frame)) {
            qWarning().noquote() << "void JsonMaster::readBufferSlot():"
                                 << "JSON packet dropped (repeated key)";
            continue;
        }
        const QJsonObject reply = QJsonDocument::fromJson(frame).object();
        const QJsonValue uuidValue = reply.value(kUuid);
        const QString uuid = uuidValue.isString() ? uuidValue.toString() : QString();
        if (uuid.isEmpty())
            continue;
        const auto callback = resLambdas.find(uuid);
        if (callback != resLambdas.end()) {
            const jLambda call = callback.value();
            resLambdas.erase(callback);
            call(reply);
        } else if (pendingUuids.contains(uuid)) {
            responses.insert(uuid, reply);
            emit gotResponseSig();
        }
    }
    if (buffer.size() > maxBufferBytes) {
        qWarning().noquote() << "void JsonMaster::readBufferSlot():"
                             << "the instrument sent more than" << maxBufferBytes
                             << "bytes without a frame end; the connection is dropped";
        buffer.clear();
        abort();
    }
}

ErrorCodeString JsonMaster::parseReplyError(const QJsonObject& reply)
{
    if (!reply.contains(kErrorCode))
        return ErrorCodeString(400, QStringLiteral("Missing errorCode field"));
    const QJsonValue code = reply.value(kErrorCode);
    if (!code.isDouble())
        return ErrorCodeString(403, QStringLiteral("ErrorCode was not an integer"));
    const QJsonValue text = reply.value(kErrorString);
    return ErrorCodeString(code.toInt(0), text.isString() ? text.toString() : QString());
}

QString JsonMaster::mappedAddress(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    const QString text = isV4 ? QHostAddress(v4).toString() : address.toString();
    return QStringLiteral("::ffff:") + text;
}

QString JsonMaster::digest(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Keccak_256).toHex());
}

QString JsonMaster::tokenMissingText()
{
    return QStringLiteral("Failed to handshake with the device!");
}

ErrorCodeString JsonMaster::handshake(jLambda resLambda, nLambda timLambda)
{
    const QByteArray token = HandshakeToken::value();
    if (token.isEmpty()) {
        const QJsonObject refusal{{kErrorCode, 5002}, {kErrorString, tokenMissingText()}};
        if (resLambda)
            QTimer::singleShot(0, this, [resLambda, refusal]() { resLambda(refusal); });
        return parseReplyError(refusal);
    }
    const QString text = mappedAddress(peerAddress()) + QString::fromLatin1(token);
    return sendAndParse(QJsonObject{{kCommand, QStringLiteral("handshake")}, {kData, digest(text)}},
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::jc_requestElevatedAccess(jLambda resLambda, nLambda timLambda)
{
    QPointer<JsonMaster> self(this);
    const jLambda onStart = [self, resLambda, timLambda](QJsonObject reply) {
        if (!self)
            return;
        const QJsonValue uuid = reply.value(kUuid);
        const QJsonValue data = reply.value(kData);
        const QString startUuid = uuid.isString() ? uuid.toString() : QString();
        const QString challenge = data.isString() ? data.toString() : QString();
        QTimer::singleShot(0, self, [self, startUuid, challenge, resLambda, timLambda]() {
            self->sendElevationResponse(startUuid, challenge, resLambda, timLambda);
        });
    };
    QJsonObject start{{kCommand, QStringLiteral("elevateAccess")}, {kType, QStringLiteral("start")}};
    sendJsonMessage(start, timeoutMS, onStart, timLambda);
    return parseReplyError(QJsonObject());
}

void JsonMaster::sendElevationResponse(const QString& startUuid, const QString& challenge,
                                       jLambda resLambda, nLambda timLambda)
{
    const QByteArray tokenBytes = HandshakeToken::value();
    if (tokenBytes.isEmpty()) {
        if (resLambda)
            resLambda(QJsonObject{{kErrorCode, 5002}, {kErrorString, tokenMissingText()}});
        return;
    }
    const QString token = QString::fromLatin1(tokenBytes);
    const QString text = startUuid + token + mappedAddress(localAddress()) + token + challenge
                         + token + challenge + token + mappedAddress(peerAddress()) + token;
    QJsonObject response{{kCommand, QStringLiteral("elevateAccess")},
                         {kType, QStringLiteral("response")},
                         {kData, digest(text)}};
    sendJsonMessage(response, timeoutMS, resLambda, timLambda);
}

ErrorCodeString JsonMaster::sendAndParse(QJsonObject request, jLambda resLambda, nLambda timLambda)
{
    return parseReplyError(sendJsonMessage(request, timeoutMS, resLambda, timLambda));
}

ErrorCodeString JsonMaster::remoteKeyPress(const QKeyEvent& event, jLambda resLambda,
                                           nLambda timLambda)
{
    return sendAndParse(QJsonObject{{kCommand, QStringLiteral("elevatedCommand")},
                                    {kType, QStringLiteral("remoteKeyPress")},
                                    {QStringLiteral("key"), event.key()},
                                    {QStringLiteral("modifiers"), int(event.modifiers())},
                                    {QStringLiteral("text"), event.text()}},
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::remoteMouseReq(int locX, int locY, int button, int event,
                                           jLambda resLambda, nLambda timLambda)
{
    return sendAndParse(QJsonObject{{kCommand, QStringLiteral("elevatedCommand")},
                                    {kType, QStringLiteral("remoteMouseReq")},
                                    {QStringLiteral("locX"), locX},
                                    {QStringLiteral("locY"), locY},
                                    {QStringLiteral("button"), button},
                                    {QStringLiteral("event"), event}},
                        resLambda, timLambda);
}

ErrorCodeString JsonMaster::takeScreenShot(const QString& pageName, jLambda resLambda,
                                           nLambda timLambda)
{
    return sendAndParse(QJsonObject{{kCommand, QStringLiteral("elevatedCommand")},
                                    {kType, QStringLiteral("takeScreenShot")},
                                    {QStringLiteral("pageName"), pageName}},
                        resLambda, timLambda);
}

} // namespace kelmremote
