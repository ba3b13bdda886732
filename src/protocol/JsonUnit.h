#pragma once

#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"
#include "core/JsonConverters.h"
#include "protocol/FrameSplitter.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <cstdint>
#include <functional>
#include <utility>

class QTcpSocket;

// The client end of one TCP connection to one instrument: NUL-framed compact
// JSON, requests matched to replies by "uuid", pipelined, each with its own
// time-out. A unit belongs to the thread that created it and is used only
// there; its callbacks run synchronously in that thread.
class JsonUnit : public QObject
{
    Q_OBJECT

public:
    using ReplyCallback = std::function<void(const ErrorCodeString&, const QJsonObject&)>;

    static constexpr quint16 port = 1235;
    static constexpr int dropIntervalMs = 100;
    // Bounds on what a database download or a raw capture may bring in.
    static constexpr qint64 defaultMaxDatabaseBytes = qint64(1) << 30;
    static constexpr int maxDatabaseChunks = 1 << 20;
    static constexpr int maxRawCaptureSamples = 64 * 1024 * 1024;

    explicit JsonUnit(const QString& host, QObject* parent = nullptr);
    ~JsonUnit() override;

    QString host() const { return hostName; }
    void setHost(const QString& host);

    bool isConnected() const;
    bool connectToUnit(int timeoutMs);
    void asyncConnectToUnit(int timeoutMs, eLambda callback);
    void disconnectFromUnit();

    // Sends one request; returns its uuid, or an empty text when the socket
    // is not connected (the callback has then already run with 502).
    QString asyncSendRecievePacket(QJsonObject request, int timeoutMs, ReplyCallback callback);
    // Sends one request and waits for its reply or time-out; needs no
    // running event loop. `reply` may be null.
    ErrorCodeString blockingSendRecievePacket(const QJsonObject& request, QJsonObject* reply,
                                              int timeoutMs);
    void asyncSendRecieveErrorOnly(const QJsonObject& request, int timeoutMs, eLambda callback);

    static ErrorCodeString parseReplyError(const QJsonObject& reply);
    // 305 with the field's name in double quotes.
    static ErrorCodeString missingResponseField(const QString& field);

    // Reads one member of the reply as T; the callback gets the result and
    // the payload (T's default on any failure).
    template <typename T>
    void asyncSendRecieveGetData(const QJsonObject& request, QString responseField, int timeoutMs,
                                 std::function<void(ErrorCodeString, T)> callback);

    // Hands the live connection over: exchanges sockets, hosts, receive
    // buffers and pending requests with `other`.
    JsonUnit& operator=(JsonUnit& other);

    // Handshake and elevated access.
    ErrorCodeString handshake(bool mapped);
    void asyncHandshake(bool mapped, int timeoutMs, eLambda callback);
    ErrorCodeString requestElevatedAccess();
    void asyncRequestElevatedAccess(int timeoutMs, eLambda callback);

    // Chunked transfers (blocking).
    ErrorCodeString getDatabase(QByteArray& database, DoubleLambda progress);
    ErrorCodeString setDatabase(const QString& filePath, DoubleLambda progress);
    ErrorCodeString metrologyGetRawCapture(uint8_t channel, QVector<int>& samples);

    static constexpr int uploadChunkBytes = 32768;

    // Limits on untrusted input; tests lower them.
    void setReceiveLimit(int bytes) { receiveBuffer.setLimit(bytes); }
    int receiveLimit() const { return receiveBuffer.limit(); }
    void setMaxDatabaseBytes(qint64 bytes) { maxDatabaseBytes = bytes; }

    int pendingRequestCount() const { return pendingCallbacks.size(); }

signals:
    void connected();
    void disconnected();

private slots:
    void readBuffer();
    void dropPacket();
    void emitConnectedSignal();
    void emitDisconnectedSignal();

private:
    void attachSocket();
    void detachSocket();
    void dispatch(const QJsonObject& reply);
    void requestTimedOut(const QString& uuid, QTimer* timer);
    bool takePending(const QString& uuid, ReplyCallback& callback);
    void releaseTimer(QTimer* timer);
    void checkDropDeadline();
    void scheduleBufferedFrames();
    QJsonObject elevatedResponseRequest(const QJsonObject& startReply) const;

    QTcpSocket* socket;
    QString hostName;
    QTimer dropTimer;
    FrameSplitter receiveBuffer;
    QHash<QString, ReplyCallback> pendingCallbacks;
    QHash<QString, QTimer*> pendingTimers;
    qint64 maxDatabaseBytes = defaultMaxDatabaseBytes;
};

template <typename T>
void JsonUnit::asyncSendRecieveGetData(const QJsonObject& request, QString responseField,
                                       int timeoutMs,
                                       std::function<void(ErrorCodeString, T)> callback)
{
    asyncSendRecievePacket(
        request, timeoutMs,
        [field = std::move(responseField), callback = std::move(callback)](
            const ErrorCodeString& result, const QJsonObject& reply) {
            if (!callback)
                return;
            T payload = T();
            if (result.errorCode != 0) {
                callback(result, payload);
                return;
            }
            const auto member = reply.constFind(field);
            if (member == reply.constEnd()) {
                callback(missingResponseField(field), payload);
                return;
            }
            fromJsonValue(member.value(), payload);
            callback(result, payload);
        });
}
