#pragma once

#include "remote/core/ErrorCodeString.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QTcpSocket>

#include <functional>

class QDateTime;
class QHostAddress;
class QKeyEvent;

namespace kelmremote {

class Configuration;
class I_Jsonable;
class Preferences;
class Sequence;
class Site;
class WaveformSetup;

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

    // Requests of the command dialect (JsonMasterRequests.cpp). Each sends
    // its arguments unchecked and returns the reply's error result: the
    // blocking form waits for the reply, the callback form returns 400 at
    // once and hands the whole reply to resLambda.
    ErrorCodeString startSequence(const Sequence& sequence, jLambda resLambda = jLambda(),
                                  nLambda timLambda = nLambda());
    ErrorCodeString runPulseAlignMode(const WaveformSetup& cdefs, jLambda resLambda = jLambda(),
                                      nLambda timLambda = nLambda());
    ErrorCodeString skipCurrentTest(jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString gotoIdleMode(jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString setSite(const Site& site, jLambda resLambda = jLambda(),
                            nLambda timLambda = nLambda());
    ErrorCodeString beep(quint8 ms, quint8 repeats, jLambda resLambda = jLambda(),
                         nLambda timLambda = nLambda());
    ErrorCodeString setUserName(const QString& userName, jLambda resLambda = jLambda(),
                                nLambda timLambda = nLambda());
    ErrorCodeString setTime(const QDateTime& time, const QString& timezone,
                            jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString setUserPreferences(const Preferences& userPrefs, jLambda resLambda = jLambda(),
                                       nLambda timLambda = nLambda());
    ErrorCodeString continueReply(jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString infoAck(jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString errorAck(jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString boolReply(bool response, jLambda resLambda = jLambda(),
                              nLambda timLambda = nLambda());
    ErrorCodeString intReply(int response, jLambda resLambda = jLambda(),
                             nLambda timLambda = nLambda());
    ErrorCodeString doubleReply(double response, jLambda resLambda = jLambda(),
                                nLambda timLambda = nLambda());
    ErrorCodeString stringReply(const QString& response, jLambda resLambda = jLambda(),
                                nLambda timLambda = nLambda());
    ErrorCodeString startWfgCalibration(jLambda resLambda = jLambda(),
                                        nLambda timLambda = nLambda());
    ErrorCodeString setConfig(const Configuration& config, jLambda resLambda = jLambda(),
                              nLambda timLambda = nLambda());
    ErrorCodeString setAndStartAcquire(const I_Jsonable& acquire, jLambda resLambda = jLambda(),
                                       nLambda timLambda = nLambda());
    ErrorCodeString getStatus(jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString setCalibration(const I_Jsonable& calibration, jLambda resLambda = jLambda(),
                                   nLambda timLambda = nLambda());
    ErrorCodeString getCalibration(jLambda resLambda = jLambda(), nLambda timLambda = nLambda());
    ErrorCodeString getTdPowerInst(quint8 powPair, quint8 index, jLambda resLambda = jLambda(),
                                   nLambda timLambda = nLambda());
    ErrorCodeString getFdPowerInst(quint8 powPair, quint8 index, jLambda resLambda = jLambda(),
                                   nLambda timLambda = nLambda());
    ErrorCodeString getTdPowerSummary(quint8 powPair, jLambda resLambda = jLambda(),
                                      nLambda timLambda = nLambda());
    ErrorCodeString getFdPowerSummary(quint8 powPair, jLambda resLambda = jLambda(),
                                      nLambda timLambda = nLambda());
    ErrorCodeString getRawData(quint8 chan, jLambda resLambda = jLambda(),
                               nLambda timLambda = nLambda());
    ErrorCodeString getVectorData(quint8 chan, jLambda resLambda = jLambda(),
                                  nLambda timLambda = nLambda());
    ErrorCodeString getEngData(quint8 chan, jLambda resLambda = jLambda(),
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
