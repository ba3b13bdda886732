#pragma once

#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"
#include "core/JsonConverters.h"
#include "core/JsonTopKeyReader.h"
#include "instruments/types/MetCalibrationCallbacks.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/types/Version.h"
#include "protocol/FrameSplitter.h"
#include "protocol/MetAcquire.h"
#include "protocol/MetFdPower.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdPower.h"
#include "protocol/MetTdResults.h"
#include "protocol/StdPulseParams.h"
#include "records/Sequence.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVector>

#include <cstdint>
#include <functional>
#include <limits>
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
    // The most a reply may hold is set by its request. Statuses, keep-alives,
    // handshakes and the replies that carry only a result stay far under the
    // default (the instruments' are under 10 KB). A request whose reply
    // carries a document, a list or a download names bulkReplyBytes, which
    // leaves the receive limit as the only bound.
    static constexpr qint64 defaultReplyBytes = 64 * 1024;
    static constexpr qint64 bulkReplyBytes = std::numeric_limits<int>::max();
    // The active sequence and the sequence results, which a status change
    // asks for: an instrument's are a few MiB at most in a long sequence.
    // Reading one of this size, of many small objects, holds the thread a
    // few tenths of a second.
    static constexpr qint64 sequenceReplyBytes = qint64(4) * 1024 * 1024;
    // The bound of a "get" of the document `type`: the default for the
    // status, which is polled; sequenceReplyBytes for the active sequence
    // and the sequence results; bulkReplyBytes for the others.
    static qint64 getReplyBytes(const QString& type);

    explicit JsonUnit(const QString& host, QObject* parent = nullptr);
    ~JsonUnit() override;

    QString host() const { return hostName; }
    void setHost(const QString& host);

    bool isConnected() const;
    bool connectToUnit(int timeoutMs);
    void asyncConnectToUnit(int timeoutMs, eLambda callback);
    // A refused connection ends asyncConnectToUnit at once (501) instead of
    // at its time-out. Off by default.
    void setReportRefusalAtOnce(bool on) { refusalAtOnce = on; }
    void disconnectFromUnit();

    // Sends one request; returns its uuid, or an empty text when the socket
    // is not connected (the callback has then already run with 502). A reply
    // of more than maxReplyBytes (without its end byte) is refused as it is
    // read, as a frame nobody asked for; the request ends by its time-out.
    QString asyncSendRecievePacket(QJsonObject request, int timeoutMs, ReplyCallback callback,
                                   qint64 maxReplyBytes = defaultReplyBytes);
    // Sends one request and waits for its reply or time-out; needs no
    // running event loop. `reply` may be null.
    ErrorCodeString blockingSendRecievePacket(const QJsonObject& request, QJsonObject* reply,
                                              int timeoutMs, qint64 maxReplyBytes = defaultReplyBytes);
    void asyncSendRecieveErrorOnly(const QJsonObject& request, int timeoutMs, eLambda callback);

    static ErrorCodeString parseReplyError(const QJsonObject& reply);
    // An integral JSON number within the range of int.
    static bool readWholeNumber(const QJsonValue& value, int& out);
    // 305 with the field's name in double quotes.
    static ErrorCodeString missingResponseField(const QString& field);

    // Reads one member of the reply as T; the callback gets the result and
    // the payload (T's default on any failure).
    template <typename T>
    void asyncSendRecieveGetData(const QJsonObject& request, QString responseField, int timeoutMs,
                                 std::function<void(ErrorCodeString, T)> callback,
                                 qint64 maxReplyBytes = defaultReplyBytes);

    // Blocking read of one reply member: on code 0 the member's value as T
    // replaces `target` (a list only from an array); a reply without the
    // member gives 305. On any failure `target` stays as it was.
    template <typename T>
    ErrorCodeString blockingSendRecieveGetData(const QJsonObject& request, const QString& responseField,
                                               int timeoutMs, T& target, qint64 maxReplyBytes = defaultReplyBytes);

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

    // The commands every instrument family answers. Blocking forms wait
    // commandTimeoutMs unless noted; asynchronous forms take the time-out and
    // call back once with the result (and the payload, its default on failure).
    static constexpr int commandTimeoutMs = 3000;
    static constexpr int longCommandTimeoutMs = 5000;
    // The fixed waits of the blocking forms, times `factor` (tests shorten
    // them; 1 in the program).
    void setBlockingWaitScale(double factor) { blockingWaitScale = factor; }
    int blockingWait(int specifiedMs) const;
    // The specified wait (before the factor) of the last blocking command.
    int lastSpecifiedWait() const { return lastSpecifiedWaitMs; }
    using VersionLambda = std::function<void(ErrorCodeString, Version)>;
    using IntLambda = std::function<void(ErrorCodeString, int)>;
    using LinuxCommandLambda = std::function<void(ErrorCodeString, int retVal, QString response)>;

    // "run" group
    ErrorCodeString gotoIdleMode();
    void asyncGotoIdleMode(int timeoutMs, eLambda callback);
    ErrorCodeString startSequence(const Sequence& sequence);
    void asyncStartSequence(const Sequence& sequence, int timeoutMs, eLambda callback);
    ErrorCodeString cancelSequence();
    void asyncCancelSequence(int timeoutMs, eLambda callback);
    ErrorCodeString skipCurrentTest();
    void asyncSkipCurrentTest(int timeoutMs, eLambda callback);
    // The blocking form sends the two numbers as decimal texts, the
    // asynchronous form as JSON numbers.
    ErrorCodeString redoTest(int index, int iteration);
    void asyncRedoTest(int index, int iteration, int timeoutMs, eLambda callback);

    // "get", "set", "misc"
    // An object {major, minor, revision, revChar} or a version text; anything
    // else (or nothing) is 0.0.0A with code 0.
    ErrorCodeString getSoftwareRev(Version& rev);
    void asyncGetSoftwareRev(int timeoutMs, VersionLambda callback);
    ErrorCodeString getSoftwareName(QString& name);
    void asyncGetSoftwareName(int timeoutMs, ErrorStringLambda callback);
    ErrorCodeString getSystemStatus(QJsonObject& status);
    // The date-time is written as it is, "yyyy-MM-dd HH:mm:ss.zzz", unconverted.
    ErrorCodeString setDateTime(const QDateTime& dateTime, const QString& timeZone);
    void asyncSetDateTime(const QDateTime& dateTime, const QString& timeZone, int timeoutMs,
                          eLambda callback);
    ErrorCodeString beep();

    // "waitState": answers to the instrument's prompts.
    void asyncContinueReply(int timeoutMs, eLambda callback);
    void asyncInfoReply(int timeoutMs, eLambda callback);
    void asyncErrorReply(int timeoutMs, eLambda callback);
    void asyncBoolReply(bool response, int timeoutMs, eLambda callback);
    void asyncIntReply(int response, int timeoutMs, eLambda callback);
    void asyncDoubleReply(double response, int timeoutMs, eLambda callback);
    void asyncStringReply(const QString& response, int timeoutMs, eLambda callback);

    // "database": record keys travel as decimal texts.
    ErrorCodeString databaseGetKeys(const QString& table, QVector<qint64>& keys);
    ErrorCodeString databaseDeleteRecords(const QString& table, const QVector<qint64>& keys);
    ErrorCodeString databaseSaveSequences(const QVector<Sequence>& sequences);
    ErrorCodeString databaseGetSequences(const QVector<qint64>& keys, QVector<Sequence>& sequences);

    // "elevated": shell command text (operands quoted with ShellQuote by
    // whoever builds it), calibration modes and metrology.
    ErrorCodeString linuxCommand(const QString& command, QString& response, int timeoutMs);
    void asyncLinuxCommand(const QString& command, int timeoutMs, LinuxCommandLambda callback);
    ErrorCodeString gotoExternalCalMode();
    void asyncGotoExternalCalMode(int timeoutMs, eLambda callback);
    ErrorCodeString gotoExternalCal1AMode();
    ErrorCodeString metrologySetAdcEnabled(bool enabled);
    ErrorCodeString metrologyGetStatus(int& status);
    void asyncMetrologyGetStatus(int timeoutMs, IntLambda callback);
    ErrorCodeString metrologyGetRawData(uint8_t chan, QVector<int>& rawData);
    ErrorCodeString metrologyStartRawCapture(double seconds);
    // The blocking form sends "start"; the asynchronous form sends no such key.
    ErrorCodeString metrologySetAndStartAcquire(const MetAcquire& acquire, bool start);
    void asyncMetrologySetAndStartAcquire(const MetAcquire& acquire, int timeoutMs, eLambda callback);
    ErrorCodeString metrologyStopAcquire();
    ErrorCodeString metrologySetCalibration(const MetCalibration_4_0_0& calibration);
    void asyncMetrologySetCalibration(const MetCalibration_4_0_0& calibration, int timeoutMs,
                                      eLambda callback);
    ErrorCodeString metrologySetManualPulse(bool enabled);
    ErrorCodeString metrologySetStdOutPulse(const StdPulseParams& stdOutPulseParam);
    void asyncMetrologySetStdOutPulse(const StdPulseParams& stdOutPulseParam, int timeoutMs,
                                      eLambda callback);
    ErrorCodeString metrologyGetTdInstPower(uint8_t powPair, QVector<MetTdPower>& tdPower);
    ErrorCodeString metrologyGetVectorData(uint8_t powPair, uint8_t vOrI, QVector<double>& vecData);
    ErrorCodeString metrologyGetEngData(uint8_t chan, QVector<double>& engData);
    ErrorCodeString metrologyGetCalibration(MetCalibration_4_0_0& calibration);
    void asyncMetrologyGetCalibration(int timeoutMs, ErrorMetCalibrationLambda callback);
    // Waits longCommandTimeoutMs.
    ErrorCodeString metrologyGetTdResults(MetTdResults& tdResults);
    void asyncMetrologyGetTdResults(int timeoutMs, std::function<void(ErrorCodeString, MetTdResults)> callback);
    ErrorCodeString metrologyGetFdResults(MetFdResults& fdResults);
    void asyncMetrologyGetFdResults(int timeoutMs, std::function<void(ErrorCodeString, MetFdResults)> callback);
    // Waits longCommandTimeoutMs.
    ErrorCodeString metrologyGetFdInstPower(uint8_t powPair, QVector<MetFdPower>& fdPower);
    ErrorCodeString metrologyGetAcquire(MetAcquire& acquire);

    // Limits on untrusted input; tests lower them.
    void setReceiveLimit(int bytes) { receiveBuffer.setLimit(bytes); }
    // With the guard on, a peer that sends a frame over the receive limit,
    // or frames nobody asked for far faster than time-outs could explain,
    // is disconnected (logged once) and floodDetected() is emitted. Off by
    // default: such frames are only dropped.
    void setFloodGuard(bool on) { floodGuard = on; }
    // Unasked frames allowed beyond one per request that ended unanswered
    // (timed out, failed, replaced or sent untracked): a burst, refilled at
    // a rate per second.
    static constexpr int unaskedBurst = 64;
    static constexpr int unaskedPerSecond = 32;
    static constexpr int maxLateReplyCredit = 1024;
    // Their bytes are counted too, at this much a frame: over six times the
    // largest reply of the instruments (under 10 KB), so replies never meet
    // it, while a peer that sends big frames is cut within the first few
    // MiB. A frame nobody waits for is skipped unread once its uuid is in,
    // and so is one longer than its request allows (or, before its uuid is
    // in, than any pending request allows): its bytes count the same.
    static constexpr qint64 unaskedFrameBytes = 64 * 1024;
    static constexpr qint64 unaskedBurstBytes = unaskedBurst * unaskedFrameBytes;
    static constexpr qint64 unaskedBytesPerSecond = unaskedPerSecond * unaskedFrameBytes;
    // The documents a device is asked for because its status changed are
    // metered: the replies to requests sent while a MeteredSends lives
    // share one byte budget per connection, a burst refilled at a rate per
    // second. A metered reply within its own bound is always read, and its
    // bytes are taken from the budget (which may go below zero); the asker
    // waits with its next request until meteredBudgetHolds() what that may
    // bring. Room for the two sequence documents at their bounds twice.
    // A reply past its own bound is refused as any other is.
    static constexpr qint64 meteredBurstBytes = 4 * sequenceReplyBytes;
    static constexpr qint64 meteredBytesPerSecond = qint64(2) * 1024 * 1024;
    // Opened on this object: requests sent through it while the scope
    // lives are metered, whichever connection it holds then.
    class MeteredSends
    {
    public:
        explicit MeteredSends(JsonUnit& unit) : unit_(unit) { ++unit_.meteredDepth; }
        ~MeteredSends() { --unit_.meteredDepth; }
        MeteredSends(const MeteredSends&) = delete;
        MeteredSends& operator=(const MeteredSends&) = delete;

    private:
        JsonUnit& unit_;
    };
    // Whether the budget, refilled to now, holds `bytes`.
    bool meteredBudgetHolds(qint64 bytes);
    // Monotonic nanoseconds, by which the budgets of this unit refill; the
    // default is the steady clock, which all units share. Tests set their own.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    static qint64 steadyNs();
    // How long a partial frame waits for its next bytes (dropIntervalMs).
    void setDropInterval(int ms) { dropTimer.setInterval(ms); }
    int receiveLimit() const { return receiveBuffer.limit(); }
    void setMaxDatabaseBytes(qint64 bytes) { maxDatabaseBytes = bytes; }

    int pendingRequestCount() const { return pendingCallbacks.size(); }
    // Answers every pending request at once with `result`, for example
    // before the unit is deleted (deletion alone drops them unanswered).
    void failPendingRequests(const ErrorCodeString& result);

protected:
    // The receive path after the socket: cuts frames and dispatches replies.
    void receiveBytes(const QByteArray& bytes);
    // Puts `replacement` (taken over as a child) in place of the socket, for
    // a transport fed in memory; the old socket is deleted.
    void replaceSocket(QTcpSocket* replacement);

signals:
    void connected();
    void disconnected();
    // The guard cut the connection; `reason` is the text that was logged.
    void floodDetected(const QString& reason);

private slots:
    void readBuffer();
    void dropPacket();
    void emitConnectedSignal();
    void emitDisconnectedSignal();

private:
    void attachSocket();
    void detachSocket();
    void dispatch(const QJsonObject& reply);
    // Bookkeeping of the guard; false once the peer was cut off.
    bool acceptUnaskedFrame(qint64 bytes);
    bool acceptUnaskedBytes(qint64 bytes);
    void refillUnaskedAllowance();
    void refillMeteredBudget();
    bool isMetered(const QString& uuid) const { return meteredRequests.contains(uuid); }
    void addLateReplyCredit(int count);
    // Reads the uuid of the incomplete frame as far as it has come and skips
    // the frame once nobody waits for it or it has grown past the reply it
    // may be; false once the peer was cut off.
    bool readPartialFrameHead();
    // Whether the frame whose head was read, `size` bytes so far (all of it
    // when `complete`), may answer a pending request within its bound.
    bool mayBeAsked(const JsonTopKeyReader& head, qint64 size, bool complete) const;
    // The bound of the pending request `uuid`, -1 when none is pending; the
    // largest of them all.
    qint64 replyBound(const QString& uuid) const;
    qint64 largestReplyBound() const;
    // Logs a reply that is longer than its pending request allows.
    void logRefusedReply(const QString& uuid, qint64 size) const;
    void resetFrameHead();
    void clearReceiveBuffer();
    void dropFlood(const QString& reason);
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
    QHash<QString, qint64> pendingReplyBytes;
    QSet<QString> meteredRequests; // pending requests sent while metered
    int meteredDepth = 0; // MeteredSends open on this object
    double meteredByteTokens = meteredBurstBytes;
    qint64 meteredRefilledNs = 0;
    qint64 maxDatabaseBytes = defaultMaxDatabaseBytes;
    double blockingWaitScale = 1.0;
    mutable int lastSpecifiedWaitMs = 0;
    bool refusalAtOnce = false;
    bool floodGuard = false;
    bool floodDropped = false; // this connection was cut by the guard
    int lateReplyCredit = 0;
    qint64 lateReplyByteCredit = 0;
    double unaskedTokens = unaskedBurst;
    double unaskedByteTokens = unaskedBurstBytes;
    Clock clock = &JsonUnit::steadyNs;
    qint64 unaskedRefilledNs = 0;
    // The uuid of the frame at the front of receiveBuffer, read from its
    // first headRead bytes.
    JsonTopKeyReader frameHead{"uuid"};
    int headRead = 0;
};

namespace jsonunit_detail {

// A reply member of another JSON type: a value or document gets its
// default, a list stays as it was.
template <typename T>
void readReplyMember(const QJsonValue& value, T& target)
{
    T payload = T();
    fromJsonValue(value, payload);
    target = std::move(payload);
}

template <typename T>
void readReplyMember(const QJsonValue& value, QVector<T>& target)
{
    fromJsonValue(value, target);
}

} // namespace jsonunit_detail

template <typename T>
ErrorCodeString JsonUnit::blockingSendRecieveGetData(const QJsonObject& request,
                                                     const QString& responseField, int timeoutMs,
                                                     T& target, qint64 maxReplyBytes)
{
    QJsonObject reply;
    const ErrorCodeString result = blockingSendRecievePacket(request, &reply, timeoutMs, maxReplyBytes);
    if (result.errorCode != 0)
        return result;
    const auto member = reply.constFind(responseField);
    if (member == reply.constEnd())
        return missingResponseField(responseField);
    jsonunit_detail::readReplyMember(member.value(), target);
    return result;
}

template <typename T>
void JsonUnit::asyncSendRecieveGetData(const QJsonObject& request, QString responseField,
                                       int timeoutMs,
                                       std::function<void(ErrorCodeString, T)> callback,
                                       qint64 maxReplyBytes)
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
        },
        maxReplyBytes);
}
