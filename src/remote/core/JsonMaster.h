#pragma once

#include "remote/core/ErrorCodeString.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QTcpSocket>

#include <functional>

class QHostAddress;
class QKeyEvent;

namespace kelmremote {

using jLambda = std::function<void(QJsonObject)>;
using nLambda = std::function<void()>;

// Client of the instruments' JSON protocol on port 1235: indented JSON frames
// ended by one NUL, replies matched by "uuid", asynchronous or blocking sends.
class JsonMaster : public QTcpSocket
{
    Q_OBJECT

public:
    static constexpr quint16 port = 1235;
    // Received bytes beyond this without a frame end drop the connection.
    static constexpr int maxBufferBytes = 64 * 1024 * 1024;

    explicit JsonMaster(QObject* parent = nullptr);

    void setTimeout(int timeMS) { timeoutMS = timeMS; }
    int timeout() const { return timeoutMS; }

    bool connectToUnit(const QString& ip);
    void connectToUnitAsync(const QString& ip);
    void disconnectFromUnit();

    QJsonObject sendJsonMessage(QJsonObject& jsonMsg, int timeMS, jLambda resLambda,
                                nLambda timLambda);
    QJsonObject sendRequest(QJsonObject jsonMsg, jLambda resLambda = jLambda(),
                            nLambda timLambda = nLambda());
    static ErrorCodeString parseReplyError(const QJsonObject& reply);

    ErrorCodeString handshake(jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString jc_requestElevatedAccess(jLambda resLambda, nLambda timLambda);
    ErrorCodeString remoteKeyPress(const QKeyEvent& event, jLambda resLambda = jLambda(),
                                   nLambda timLambda = nLambda());
    ErrorCodeString remoteMouseReq(int locX, int locY, int button, int event,
                                   jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString takeScreenShot(const QString& pageName, jLambda resLambda = jLambda(),
                                   nLambda timLambda = nLambda());

    // Deletes the client once no blocking request of it is waiting.
    void deleteWhenIdle();

    // "::ffff:" and the address as dotted IPv4 (a mapped IPv6 form is unwrapped).
    static QString mappedAddress(const QHostAddress& address);

signals:
    void gotResponseSig();
    void sendJsonMessageSig(QJsonObject& responseJsonMsg, QJsonObject& jsonMsg, int timeMS,
                            jLambda resLambda, nLambda timLambda);

private slots:
    void connectTimerTimedOutSlot();
    void readBufferSlot();
    void sendJsonMessageSlot(QJsonObject& responseJsonMsg, QJsonObject& jsonMsg, int timeMS,
                             jLambda resLambda, nLambda timLambda);

private:
    ErrorCodeString sendAndParse(QJsonObject request, jLambda resLambda, nLambda timLambda);
    void sendElevationResponse(const QString& startUuid, const QString& challenge,
                               jLambda resLambda, nLambda timLambda);
    static QString digest(const QString& text);
    static QString tokenMissingText();

    int timeoutMS = 3000;
    int blockingDepth = 0;
    bool deletePending = false;
    QByteArray buffer;
    QStringList pendingUuids;
    QHash<QString, jLambda> resLambdas;
    QHash<QString, QJsonObject> responses;
};

} // namespace kelmremote
