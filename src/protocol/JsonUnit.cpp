#include "protocol/JsonUnit.h"

#include "core/JsonKeyCheck.h"

#include "protocol/DatabaseDownload.h"
#include "protocol/HandshakeSecret.h"
#include "protocol/InstrumentProof.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTime>
#include <QUuid>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kCommand = QStringLiteral("command");
const QString kType = QStringLiteral("type");
const QString kData = QStringLiteral("data");
const QString kErrorCode = QStringLiteral("errorCode");
const QString kErrorString = QStringLiteral("errorString");
const QString kChunkNumber = QStringLiteral("chunkNumber");
const QString kTotalChunks = QStringLiteral("totalChunks");

constexpr int pollStepMs = 10;
constexpr int proofTimeoutMs = 3000;
constexpr int downloadChunkTimeoutMs = 10000;
constexpr int uploadChunkTimeoutMs = 3000;
constexpr int uploadLastChunkTimeoutMs = 60000;
constexpr int rawCaptureTimeoutMs = 15000;
constexpr int rawCaptureChunkSamples = 5000;

QString notConnectedText()
{
    return QStringLiteral("Not connected to a host");
}

QString failedToSendText()
{
    return QStringLiteral("Request failed to send");
}

QString timedOutText()
{
    return QStringLiteral("Request timed out");
}

QString timeStamp()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

QString uuidOf(const JsonTopKeyReader& head)
{
    return QString::fromUtf8(head.value().data(), int(head.value().size()));
}

} // namespace

JsonUnit::JsonUnit(const QString& host, QObject* parent)
    : QObject(parent)
    , socket(new QTcpSocket(this))
    , hostName(host)
    , dropTimer(this)
{
    dropTimer.setInterval(dropIntervalMs);
    dropTimer.setSingleShot(true);
    dropTimer.setTimerType(Qt::PreciseTimer);
    attachSocket();
    connect(&dropTimer, &QTimer::timeout, this, &JsonUnit::dropPacket);
}

JsonUnit::~JsonUnit()
{
    // Pending requests are dropped unanswered; the socket (which aborts a live
    // connection) and the time-out timers go with the unit as its children.
    detachSocket();
    pendingCallbacks.clear();
    pendingTimers.clear();
    pendingReplyBytes.clear();
    meteredRequests.clear();
}

void JsonUnit::attachSocket()
{
    connect(socket, &QTcpSocket::readyRead, this, &JsonUnit::readBuffer);
    connect(socket, &QTcpSocket::connected, this, &JsonUnit::emitConnectedSignal);
    connect(socket, &QTcpSocket::disconnected, this, &JsonUnit::emitDisconnectedSignal);
}

void JsonUnit::detachSocket()
{
    disconnect(socket, &QTcpSocket::readyRead, this, &JsonUnit::readBuffer);
    disconnect(socket, &QTcpSocket::connected, this, &JsonUnit::emitConnectedSignal);
    disconnect(socket, &QTcpSocket::disconnected, this, &JsonUnit::emitDisconnectedSignal);
}

void JsonUnit::replaceSocket(QTcpSocket* replacement)
{
    detachSocket();
    delete socket;
    socket = replacement;
    socket->setParent(this);
    attachSocket();
}

void JsonUnit::setHost(const QString& host)
{
    hostName = host;
    socket->disconnectFromHost();
}

bool JsonUnit::isConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

bool JsonUnit::connectToUnit(int timeoutMs)
{
    socket->connectToHost(hostName, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (socket->waitForConnected(timeoutMs))
        return true;
    if (socket->state() != QAbstractSocket::ConnectedState)
        socket->abort();
    return false;
}

void JsonUnit::asyncConnectToUnit(int timeoutMs, eLambda callback)
{
    disconnectFromUnit();

    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // One result per attempt, posted so that it runs after the signal that
    // caused it, from this thread's event loop.
    auto delivered = std::make_shared<bool>(false);
    auto deliver = [this, delivered, callback](const ErrorCodeString& result) {
        if (*delivered)
            return;
        *delivered = true;
        if (callback)
            QMetaObject::invokeMethod(this, [callback, result]() { callback(result); },
                                      Qt::QueuedConnection);
    };
    connect(timer, &QTimer::timeout, this,
            [deliver]() { deliver(ErrorCodeString(501, QStringLiteral("Failed to connect"))); });
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    auto onConnected = std::make_shared<QMetaObject::Connection>();
    *onConnected = connect(socket, &QTcpSocket::connected, this, [deliver, timer]() {
        deliver(ErrorCodeString());
        timer->stop();
        timer->deleteLater();
    });
    auto onError = std::make_shared<QMetaObject::Connection>();
    if (refusalAtOnce)
        *onError = connect(socket, &QAbstractSocket::errorOccurred, this,
                           [deliver, timer](QAbstractSocket::SocketError error) {
                               if (error != QAbstractSocket::ConnectionRefusedError)
                                   return;
                               deliver(ErrorCodeString(501, QStringLiteral("Failed to connect")));
                               timer->stop();
                               timer->deleteLater();
                           });
    connect(timer, &QObject::destroyed, this, [onConnected, onError]() {
        disconnect(*onConnected);
        disconnect(*onError);
    });

    socket->connectToHost(hostName, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    timer->start(timeoutMs);
}

void JsonUnit::disconnectFromUnit()
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->disconnectFromHost();
    socket->abort();
}

QString JsonUnit::asyncSendRecievePacket(QJsonObject request, int timeoutMs,
                                         ReplyCallback callback, qint64 maxReplyBytes)
{
    if (!isConnected()) {
        if (callback) {
            const QJsonObject reply{{kErrorCode, 502}, {kErrorString, notConnectedText()}};
            callback(ErrorCodeString(502, notConnectedText()), reply);
        }
        return QString();
    }

    QString uuid;
    const QJsonValue given = request.value(kUuid);
    if (given.isString()) {
        uuid = given.toString();
    } else {
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        request.insert(kUuid, uuid);
    }

    QByteArray frame = QJsonDocument(request).toJson(QJsonDocument::Compact);
    frame.append('\0');

    const bool tracked = static_cast<bool>(callback);
    if (tracked) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
        // A caller that reuses a pending uuid replaces that request; its old
        // timer must not cut the new one short.
        if (QTimer* old = pendingTimers.take(uuid)) {
            releaseTimer(old);
            addLateReplyCredit(1);
        }
        pendingCallbacks.insert(uuid, std::move(callback));
        pendingTimers.insert(uuid, timer);
        pendingReplyBytes.insert(uuid, qMax<qint64>(0, maxReplyBytes));
        if (meteredDepth > 0)
            meteredRequests.insert(uuid);
        else
            meteredRequests.remove(uuid);
        // The timer belongs to whichever unit holds the request when it fires.
        connect(
            timer, &QTimer::timeout, timer,
            [timer, uuid]() {
                if (auto* unit = qobject_cast<JsonUnit*>(timer->parent()))
                    unit->requestTimedOut(uuid, timer);
            },
            Qt::DirectConnection);
        timer->start(timeoutMs);
    } else {
        addLateReplyCredit(1); // its reply is one nobody waits for
    }

    const qint64 written = socket->write(frame);
    if (written != frame.size() && tracked) {
        ReplyCallback failed;
        if (takePending(uuid, failed)) {
            addLateReplyCredit(1);
            failed(ErrorCodeString(502, failedToSendText()), QJsonObject());
        }
    }
    return uuid;
}

ErrorCodeString JsonUnit::blockingSendRecievePacket(const QJsonObject& request, QJsonObject* reply,
                                                    int timeoutMs, qint64 maxReplyBytes)
{
    Q_ASSERT(thread() == QThread::currentThread());
    if (!isConnected())
        return ErrorCodeString(502, notConnectedText());

    struct Outcome
    {
        bool waiting = true;
        ErrorCodeString result;
        QJsonObject reply;
    };
    // Shared, so that a reply reaching a unit that took the request over
    // after this wait gave up touches nothing on this stack.
    auto outcome = std::make_shared<Outcome>();
    const QDeadlineTimer deadline(timeoutMs);
    const QString uuid = asyncSendRecievePacket(
        request, timeoutMs, [outcome](const ErrorCodeString& result, const QJsonObject& object) {
            outcome->waiting = false;
            outcome->result = result;
            outcome->reply = object;
        },
        maxReplyBytes);

    while (outcome->waiting) {
        QElapsedTimer step;
        step.start();
        const bool gotData = socket->state() == QAbstractSocket::ConnectedState
                             && socket->waitForReadyRead(pollStepMs);
        if (!gotData) {
            // A dropped connection makes the socket's wait return at once:
            // sleep out the rest of the step instead of spinning.
            const qint64 rest = pollStepMs - step.elapsed();
            if (rest > 0)
                QThread::msleep(static_cast<unsigned long>(rest));
        }
        // Frames may also wait in the buffer: read inside a reply callback
        // (the socket does not nest its read signal) or left by a hand-over.
        readBuffer();
        checkDropDeadline();
        if (!outcome->waiting)
            break;

        QTimer* timer = pendingTimers.value(uuid);
        if (timer) {
            // The timer cannot fire while this thread is held here.
            if (timer->remainingTime() <= 0)
                requestTimedOut(uuid, nullptr);
        } else if (!pendingCallbacks.contains(uuid) && deadline.hasExpired()) {
            // The request moved to another unit and no answer came in time.
            outcome->waiting = false;
            outcome->result = ErrorCodeString(307, timedOutText());
            outcome->reply = QJsonObject();
        }
    }

    if (reply)
        *reply = outcome->reply;
    return outcome->result;
}

void JsonUnit::asyncSendRecieveErrorOnly(const QJsonObject& request, int timeoutMs,
                                         eLambda callback)
{
    asyncSendRecievePacket(request, timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject&) {
                               if (callback)
                                   callback(result);
                           });
}

qint64 JsonUnit::getReplyBytes(const QString& type)
{
    if (type == QLatin1String("systemStatus"))
        return defaultReplyBytes;
    if (type == QLatin1String("activeSequence") || type == QLatin1String("sequenceResults"))
        return sequenceReplyBytes;
    return bulkReplyBytes;
}

bool JsonUnit::readWholeNumber(const QJsonValue& value, int& out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

ErrorCodeString JsonUnit::parseReplyError(const QJsonObject& reply)
{
    const auto code = reply.constFind(kErrorCode);
    if (code == reply.constEnd())
        return ErrorCodeString(305, QStringLiteral("Missing errorCode field"));
    int value = 0;
    // A fraction or a number beyond int must never read as success.
    if (!readWholeNumber(code.value(), value))
        return ErrorCodeString(4, QStringLiteral("ErrorCode was not an integer"));
    return ErrorCodeString(value, reply.value(kErrorString).toString());
}

ErrorCodeString JsonUnit::missingResponseField(const QString& field)
{
    return ErrorCodeString(305, QStringLiteral("Missing response field: \"%1\"").arg(field));
}

void JsonUnit::readBuffer()
{
    receiveBytes(socket->readAll());
}

void JsonUnit::receiveBytes(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        receiveBuffer.append(bytes);

    QByteArray frame;
    for (;;) {
        const bool complete = receiveBuffer.takeFrame(frame);
        if (receiveBuffer.takeOverflow()) {
            resetFrameHead(); // it read the frame that was dropped
            if (floodGuard) {
                frame = QByteArray();
                dropFlood(QStringLiteral("a frame of more than %1 bytes").arg(receiveBuffer.limit()));
                return;
            }
            qInfo().noquote() << Q_FUNC_INFO << "JSON packet dropped" << hostName << "(more than"
                              << receiveBuffer.limit() << "bytes)";
        }
        // The tails of frames nobody waits for, discarded unread.
        if (!acceptUnaskedBytes(receiveBuffer.takeSkippedBytes())) {
            frame = QByteArray();
            return;
        }
        if (!complete)
            break;
        // The uuid is read as far as the frame goes, and no further: a frame
        // nobody waits for, or longer than its request allows, is neither
        // scanned nor parsed.
        if (frameHead.state() == JsonTopKeyReader::State::Reading && frame.size() > headRead)
            frameHead.read(frame.constData() + headRead, size_t(frame.size() - headRead));
        const bool headAsked = mayBeAsked(frameHead, frame.size(), true);
        if (!headAsked && frameHead.state() == JsonTopKeyReader::State::Found)
            logRefusedReply(uuidOf(frameHead), frame.size());
        resetFrameHead(); // for the next frame
        // Qt's parser leaks on a repeated key: such a frame never reaches it.
        JsonKeyCheck::Scan scan;
        if (headAsked) {
            scan = JsonKeyCheck::scan(frame, "uuid");
            if (scan.repeatedKey) {
                frame = QByteArray();
                qInfo().noquote() << Q_FUNC_INFO << "JSON packet dropped" << hostName
                                  << "(repeated key)";
                continue;
            }
        }
        const QString uuid = scan.found ? QString::fromUtf8(scan.value.data(), int(scan.value.size()))
                                        : QString();
        const qint64 bound = replyBound(uuid);
        if (headAsked)
            logRefusedReply(uuid, frame.size());
        if (!headAsked || frame.size() > bound) {
            const qint64 size = qint64(frame.size()) + 1;
            frame = QByteArray();
            if (!acceptUnaskedFrame(size))
                return;
            continue;
        }
        if (isMetered(uuid)) {
            refillMeteredBudget();
            meteredByteTokens -= double(frame.size()) + 1.0;
        }
        const QJsonDocument document = QJsonDocument::fromJson(frame);
        frame = QByteArray(); // the view must not outlive this step
        if (!document.isObject())
            continue;
        const QJsonObject object = document.object();
        if (object.isEmpty())
            continue;
        dispatch(object);
    }
    if (!readPartialFrameHead())
        return;

    if (receiveBuffer.isEmpty())
        dropTimer.stop();
    else if (!bytes.isEmpty())
        dropTimer.start();
}

bool JsonUnit::readPartialFrameHead()
{
    const QByteArray partial = receiveBuffer.partialFrame();
    if (partial.isEmpty())
        return true;
    if (frameHead.state() == JsonTopKeyReader::State::Reading && partial.size() > headRead) {
        frameHead.read(partial.constData() + headRead, size_t(partial.size() - headRead));
        headRead = partial.size();
    }
    if (mayBeAsked(frameHead, partial.size(), false))
        return true;
    if (frameHead.state() == JsonTopKeyReader::State::Found)
        logRefusedReply(uuidOf(frameHead), partial.size());
    receiveBuffer.skipFrame();
    resetFrameHead();
    return acceptUnaskedFrame(receiveBuffer.takeSkippedBytes());
}

bool JsonUnit::mayBeAsked(const JsonTopKeyReader& head, qint64 size, bool complete) const
{
    switch (head.state()) {
    case JsonTopKeyReader::State::Found:
        return size <= replyBound(uuidOf(head));
    case JsonTopKeyReader::State::GaveUp:
        return size <= largestReplyBound(); // the whole frame's scan decides
    case JsonTopKeyReader::State::Reading:
        if (!complete)
            return size <= largestReplyBound();
        break; // a whole frame without the key
    case JsonTopKeyReader::State::NoText:
        break;
    }
    return size <= replyBound(QString());
}

qint64 JsonUnit::replyBound(const QString& uuid) const
{
    return pendingReplyBytes.value(uuid, -1);
}

qint64 JsonUnit::largestReplyBound() const
{
    qint64 largest = -1;
    for (const qint64 bound : pendingReplyBytes)
        largest = qMax(largest, bound);
    return largest;
}

void JsonUnit::logRefusedReply(const QString& uuid, qint64 size) const
{
    const qint64 bound = replyBound(uuid);
    if (bound >= 0 && size > bound)
        qInfo().noquote() << Q_FUNC_INFO << "JSON packet dropped" << hostName << "(a reply of more than" << bound
                          << "bytes)";
}

void JsonUnit::resetFrameHead()
{
    frameHead.reset();
    headRead = 0;
}

void JsonUnit::clearReceiveBuffer()
{
    receiveBuffer.clear();
    receiveBuffer.takeSkippedBytes();
    resetFrameHead();
}

void JsonUnit::dropPacket()
{
    // Bytes that arrived while the event loop was busy are not a stale frame:
    // read them first and drop only when nothing new came.
    if (socket && socket->state() == QAbstractSocket::ConnectedState
        && (socket->bytesAvailable() > 0 || socket->waitForReadyRead(0))) {
        readBuffer();
        if (receiveBuffer.isEmpty() || dropTimer.isActive())
            return;
    }
    qInfo().noquote() << Q_FUNC_INFO << "JSON packet dropped" << hostName;
    clearReceiveBuffer();
    dropTimer.stop();
}

void JsonUnit::checkDropDeadline()
{
    if (dropTimer.isActive() && dropTimer.remainingTime() == 0)
        dropPacket();
}

bool JsonUnit::acceptUnaskedFrame(qint64 bytes)
{
    if (lateReplyCredit > 0) {
        --lateReplyCredit;
    } else {
        refillUnaskedAllowance();
        if (unaskedTokens >= 1.0) {
            unaskedTokens -= 1.0;
        } else if (floodGuard) {
            dropFlood(QStringLiteral("more than %1 frames nobody asked for, beyond the %2 a second allowed")
                          .arg(unaskedBurst)
                          .arg(unaskedPerSecond));
            return false;
        }
    }
    return acceptUnaskedBytes(bytes);
}

bool JsonUnit::acceptUnaskedBytes(qint64 bytes)
{
    if (bytes <= 0)
        return true;
    const qint64 credited = qMin(bytes, lateReplyByteCredit);
    lateReplyByteCredit -= credited;
    bytes -= credited;
    if (bytes == 0)
        return true;
    refillUnaskedAllowance();
    if (unaskedByteTokens >= double(bytes)) {
        unaskedByteTokens -= double(bytes);
        return true;
    }
    unaskedByteTokens = 0;
    if (!floodGuard)
        return true;
    dropFlood(QStringLiteral("more than %1 bytes nobody asked for (or over their requests' bounds), beyond the %2 "
                             "a second allowed")
                  .arg(unaskedBurstBytes)
                  .arg(unaskedBytesPerSecond));
    return false;
}

namespace {

// The seconds since `refilledNs`, which moves on to `now`. Counted in
// nanoseconds, so frequent calls keep their fractions; a clock set back
// (another clock set) gives nothing.
double secondsSince(qint64& refilledNs, qint64 now)
{
    const double seconds = double(qMax<qint64>(0, now - refilledNs)) / 1e9;
    refilledNs = now;
    return seconds;
}

} // namespace

qint64 JsonUnit::steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void JsonUnit::setClock(Clock next)
{
    refillUnaskedAllowance();
    refillMeteredBudget();
    clock = next ? std::move(next) : Clock(&JsonUnit::steadyNs);
    unaskedRefilledNs = clock();
    meteredRefilledNs = unaskedRefilledNs;
}

void JsonUnit::refillUnaskedAllowance()
{
    const double seconds = secondsSince(unaskedRefilledNs, clock());
    unaskedTokens = qMin(double(unaskedBurst), unaskedTokens + seconds * unaskedPerSecond);
    unaskedByteTokens = qMin(double(unaskedBurstBytes), unaskedByteTokens + seconds * double(unaskedBytesPerSecond));
}

void JsonUnit::refillMeteredBudget()
{
    const double seconds = secondsSince(meteredRefilledNs, clock());
    meteredByteTokens =
        qMin(double(meteredBurstBytes), meteredByteTokens + seconds * double(meteredBytesPerSecond));
}

bool JsonUnit::meteredBudgetHolds(qint64 bytes)
{
    refillMeteredBudget();
    return double(bytes) <= meteredByteTokens;
}

void JsonUnit::addLateReplyCredit(int count)
{
    lateReplyCredit = qMin(maxLateReplyCredit, lateReplyCredit + count);
    lateReplyByteCredit = qMin(qint64(maxLateReplyCredit) * unaskedFrameBytes,
                               lateReplyByteCredit + qint64(count) * unaskedFrameBytes);
}

void JsonUnit::dropFlood(const QString& reason)
{
    clearReceiveBuffer();
    dropTimer.stop();
    if (floodDropped)
        return;
    floodDropped = true;
    qWarning().noquote() << Q_FUNC_INFO << hostName << "disconnected: it sent" << reason;
    disconnectFromUnit();
    emit floodDetected(reason);
}

void JsonUnit::emitConnectedSignal()
{
    floodDropped = false;
    meteredByteTokens = meteredBurstBytes; // a new connection, a new budget
    emit connected();
}

void JsonUnit::emitDisconnectedSignal()
{
    emit disconnected();
}

void JsonUnit::dispatch(const QJsonObject& reply)
{
    const QString uuid = reply.value(kUuid).toString();
    ReplyCallback callback;
    if (!takePending(uuid, callback))
        return;
    callback(parseReplyError(reply), reply);
}

bool JsonUnit::takePending(const QString& uuid, ReplyCallback& callback)
{
    if (QTimer* timer = pendingTimers.take(uuid))
        releaseTimer(timer);
    pendingReplyBytes.remove(uuid);
    meteredRequests.remove(uuid);
    const auto entry = pendingCallbacks.find(uuid);
    if (entry == pendingCallbacks.end())
        return false;
    callback = std::move(entry.value());
    pendingCallbacks.erase(entry);
    return true;
}

void JsonUnit::failPendingRequests(const ErrorCodeString& result)
{
    // Taken first: a callback may send new requests on this unit.
    const QHash<QString, ReplyCallback> callbacks = std::exchange(pendingCallbacks, {});
    const QHash<QString, QTimer*> timers = std::exchange(pendingTimers, {});
    pendingReplyBytes.clear();
    meteredRequests.clear();
    for (QTimer* timer : timers)
        releaseTimer(timer);
    addLateReplyCredit(callbacks.size());
    const QJsonObject reply{{kErrorCode, result.errorCode}, {kErrorString, result.errorString}};
    for (const ReplyCallback& callback : callbacks)
        if (callback)
            callback(result, reply);
}

void JsonUnit::releaseTimer(QTimer* timer)
{
    // A timer that is not emitting right now (every one released here) can go
    // at once, so threads that only block do not gather dead timers.
    timer->stop();
    delete timer;
}

void JsonUnit::requestTimedOut(const QString& uuid, QTimer* firing)
{
    // Only the timer that belongs to the pending request may end it.
    QTimer* timer = pendingTimers.value(uuid);
    if (!timer || (firing && timer != firing) || !pendingCallbacks.contains(uuid))
        return;
    pendingTimers.remove(uuid);
    pendingReplyBytes.remove(uuid);
    meteredRequests.remove(uuid);
    ReplyCallback callback = pendingCallbacks.take(uuid);
    addLateReplyCredit(1); // its reply may still come
    timer->stop();
    if (timer == firing)
        timer->deleteLater(); // it is inside its own signal
    else
        delete timer;
    callback(ErrorCodeString(307, timedOutText()), QJsonObject());
}

JsonUnit& JsonUnit::operator=(JsonUnit& other)
{
    if (&other == this)
        return *this;
    Q_ASSERT(thread() == other.thread());

    detachSocket();
    other.detachSocket();
    std::swap(socket, other.socket);
    socket->setParent(this);
    other.socket->setParent(&other);
    attachSocket();
    other.attachSocket();

    std::swap(hostName, other.hostName);
    receiveBuffer.swap(other.receiveBuffer);
    pendingCallbacks.swap(other.pendingCallbacks);
    pendingTimers.swap(other.pendingTimers);
    pendingReplyBytes.swap(other.pendingReplyBytes);
    meteredRequests.swap(other.meteredRequests);
    // The budgets go with their connections: tokens, the times they were
    // refilled and the clock those count in. The MeteredSends open on each
    // object stay with it, as their ends count down its own depth.
    std::swap(meteredByteTokens, other.meteredByteTokens);
    std::swap(meteredRefilledNs, other.meteredRefilledNs);
    std::swap(lateReplyCredit, other.lateReplyCredit);
    std::swap(lateReplyByteCredit, other.lateReplyByteCredit);
    std::swap(unaskedTokens, other.unaskedTokens);
    std::swap(unaskedByteTokens, other.unaskedByteTokens);
    std::swap(unaskedRefilledNs, other.unaskedRefilledNs);
    std::swap(clock, other.clock);
    std::swap(frameHead, other.frameHead);
    std::swap(headRead, other.headRead);
    std::swap(floodDropped, other.floodDropped);
    for (QTimer* timer : qAsConst(pendingTimers))
        timer->setParent(this);
    for (QTimer* timer : qAsConst(other.pendingTimers))
        timer->setParent(&other);

    // The drop timers stay; each now watches the buffer it holds, and frames
    // already cut off in a buffer are read from the event loop.
    scheduleBufferedFrames();
    other.scheduleBufferedFrames();
    return *this;
}

void JsonUnit::scheduleBufferedFrames()
{
    if (receiveBuffer.isEmpty()) {
        dropTimer.stop();
        return;
    }
    dropTimer.start();
    QMetaObject::invokeMethod(this, &JsonUnit::readBuffer, Qt::QueuedConnection);
}

ErrorCodeString JsonUnit::handshake(bool mapped)
{
    const QString text = InstrumentProof::handshakeText(hostName, mapped, HandshakeSecret::suffix());
    const QJsonObject request{{kCommand, QStringLiteral("handshake")},
                              {kData, InstrumentProof::digest(text)}};
    return blockingSendRecievePacket(request, nullptr, proofTimeoutMs);
}

void JsonUnit::asyncHandshake(bool mapped, int timeoutMs, eLambda callback)
{
    const QString text = InstrumentProof::handshakeText(hostName, mapped, HandshakeSecret::suffix());
    const QJsonObject request{{kCommand, QStringLiteral("handshake")},
                              {kData, InstrumentProof::digest(text)}};
    asyncSendRecieveErrorOnly(request, timeoutMs, std::move(callback));
}

QJsonObject JsonUnit::elevatedResponseRequest(const QJsonObject& startReply) const
{
    const QString text = InstrumentProof::responseText(
        startReply.value(kUuid).toString(), socket->localAddress().toString(),
        startReply.value(kData).toString(), hostName, HandshakeSecret::suffix());
    return QJsonObject{{kCommand, QStringLiteral("elevateAccess")},
                       {kType, QStringLiteral("response")},
                       {kData, InstrumentProof::digest(text)}};
}

ErrorCodeString JsonUnit::requestElevatedAccess()
{
    const QJsonObject start{{kCommand, QStringLiteral("elevateAccess")},
                            {kType, QStringLiteral("start")}};
    QJsonObject reply;
    const ErrorCodeString started = blockingSendRecievePacket(start, &reply, proofTimeoutMs);
    if (started.errorCode != 0)
        return started;
    return blockingSendRecievePacket(elevatedResponseRequest(reply), nullptr, proofTimeoutMs);
}

void JsonUnit::asyncRequestElevatedAccess(int timeoutMs, eLambda callback)
{
    const QJsonObject start{{kCommand, QStringLiteral("elevateAccess")},
                            {kType, QStringLiteral("start")}};
    QPointer<JsonUnit> self(this);
    asyncSendRecievePacket(
        start, timeoutMs,
        [self, callback = std::move(callback)](const ErrorCodeString& result,
                                               const QJsonObject& reply) {
            if (result.errorCode != 0) {
                if (callback)
                    callback(result);
                return;
            }
            if (!self) {
                if (callback)
                    callback(ErrorCodeString(502, notConnectedText()));
                return;
            }
            self->asyncSendRecieveErrorOnly(self->elevatedResponseRequest(reply), proofTimeoutMs,
                                            callback);
        });
}

ErrorCodeString JsonUnit::getDatabase(QByteArray& database, DoubleLambda progress)
{
    DatabaseDownload download(maxDatabaseBytes, maxDatabaseChunks);
    for (;;) {
        const QJsonObject request{{kCommand, QStringLiteral("get")},
                                  {kType, QStringLiteral("database")},
                                  {kChunkNumber, download.nextChunk()}};
        QJsonObject reply;
        ErrorCodeString result = blockingSendRecievePacket(request, &reply, downloadChunkTimeoutMs, bulkReplyBytes);
        if (result.errorCode == 0)
            result = download.take(reply);
        if (result.errorCode != 0)
            return result;
        if (progress)
            progress(download.progress());
        if (download.isComplete()) {
            database = download.data();
            return ErrorCodeString();
        }
    }
}

ErrorCodeString JsonUnit::setDatabase(const QString& filePath, DoubleLambda progress)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return ErrorCodeString(3, QStringLiteral("Could not open local temp db for reading"));
    const QByteArray content = file.readAll();
    // A short read would upload a truncated database.
    const bool readWhole = file.error() == QFileDevice::NoError && content.size() == file.size();
    file.close();
    if (!readWhole)
        return ErrorCodeString(3, QStringLiteral("Could not open local temp db for reading"));
    if (content.isEmpty())
        return ErrorCodeString();

    const int size = content.size();
    const int chunks = (size + uploadChunkBytes - 1) / uploadChunkBytes;
    int offset = 0;
    for (int number = 1; offset < size; ++number) {
        const int length = qMin(uploadChunkBytes, size - offset);
        const bool last = offset + length >= size;
        const QJsonObject request{
            {kCommand, QStringLiteral("set")},
            {kType, QStringLiteral("database")},
            {kData, QString::fromLatin1(content.mid(offset, length).toBase64())},
            {kChunkNumber, number},
            {kTotalChunks, chunks}};
        const ErrorCodeString result = blockingSendRecievePacket(
            request, nullptr, last ? uploadLastChunkTimeoutMs : uploadChunkTimeoutMs);
        if (result.errorCode != 0)
            return result;
        offset += length;
        if (progress)
            progress(double(number) * 100.0 / double(chunks));
    }
    return ErrorCodeString();
}

ErrorCodeString JsonUnit::metrologyGetRawCapture(uint8_t channel, QVector<int>& samples)
{
    static const char* const signature =
        "ErrorCodeString JsonUnit::metrologyGetRawCapture(uint8_t, QVector<int>&)";
    samples.clear();
    qInfo().noquote() << signature << "Starting chunked getRawCapture chan =" << int(channel)
                      << "at" << timeStamp();

    int expectedTotal = -1;
    int received = 0;
    for (;;) {
        const QJsonObject request{{kCommand, QStringLiteral("elevated")},
                                  {kType, QStringLiteral("getRawCapture")},
                                  {QStringLiteral("chan"), int(channel)},
                                  {QStringLiteral("startIndex"), received},
                                  {QStringLiteral("length"), rawCaptureChunkSamples}};
        QJsonObject reply;
        const ErrorCodeString result =
            blockingSendRecievePacket(request, &reply, rawCaptureTimeoutMs, bulkReplyBytes);
        if (result.errorCode != 0)
            return result;
        if (expectedTotal < 0 && reply.contains(QStringLiteral("totalSize")))
            expectedTotal = reply.value(QStringLiteral("totalSize")).toInt();

        QVector<int> chunk;
        fromJsonValue(reply.value(QStringLiteral("rawData")), chunk);
        if (chunk.isEmpty())
            break;
        // An instrument that keeps sending full chunks must not fill memory.
        if (qint64(samples.size()) + chunk.size() > maxRawCaptureSamples) {
            return ErrorCodeString(
                4, QStringLiteral("The raw capture is larger than %1 samples").arg(maxRawCaptureSamples));
        }
        samples += chunk;
        received += chunk.size();
        if ((expectedTotal > 0 && received >= expectedTotal) || chunk.size() < rawCaptureChunkSamples)
            break;
    }

    qInfo().noquote() << signature << "getRawCapture chan =" << int(channel)
                      << "DONE, total samples =" << samples.size() << "at" << timeStamp();
    return ErrorCodeString();
}
