#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

// A scriptable instrument on its own loopback address, port 1235. It speaks
// the instruments' framing (compact JSON objects, each ended by 0x00), echoes
// "uuid", checks the handshake and elevated-access digests, serves and
// receives databases in chunks and raw captures, records every request and
// has fault switches. Several run side by side on distinct 127.x.y.z
// addresses. It lives in the thread that created it (or the one it is moved
// to before start()).
//
// Replies come from a handler per "command" and "type" (or "mode" for the
// "run" group; "" for the "handshake" group), then from the built-in
// handlers, then from the default handler. A reply without "errorCode" gets
// 0 and an empty "errorString". Families add personalities by installing
// handlers.
class FakeInstrument : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QJsonObject(const QJsonObject& request)>;

    enum class Fault {
        None,
        NoReply,            // read the request, answer nothing
        UnknownUuid,        // answer under a uuid that was never sent
        MissingErrorCode,   // no "errorCode" in the reply
        TextErrorCode,      // "errorCode" as a JSON text
        JunkFramesFirst,    // garbage, an array, {} and an empty frame before the reply
        DropConnection,     // close the connection instead of answering
    };

    // Faults of the database download.
    enum class ChunkFault {
        None,
        ChunkNumberAsText,  // "chunkNumber" as a JSON text
        BothAsText,         // "chunkNumber" and "totalChunks" as JSON texts
        RepeatFirstChunk,   // always chunk 1 (the numbers never meet)
        SkipChunk,          // answers chunk n + 1 when asked for n > 1
        ChunkNumberZero,    // "chunkNumber" 0
        BeyondTotal,        // "chunkNumber" greater than "totalChunks"
        TotalChanges,       // "totalChunks" grows after the first chunk
        DataNotBase64,      // "data" is not Base64 text
    };

    // The address in the handshake's proof: as it is (Kelmworks), with
    // "::ffff:" before it (Kelmremote), or either of them.
    enum class HandshakeForm { Plain, Mapped, Either };

    static constexpr quint16 port = 1235;

    // What a handler returns to leave a request unanswered.
    static QJsonObject noReply();

    // The handshake suffix that tests install in the environment; a test
    // value, known to no instrument.
    static QByteArray testSuffix();
    static void installTestSuffix();

    explicit FakeInstrument(const QString& address, QObject* parent = nullptr);
    ~FakeInstrument() override;

    Q_INVOKABLE bool start();
    Q_INVOKABLE void stop();
    QString address() const { return hostAddress; }

    // Scripted replies.
    void setHandler(const QString& command, const QString& type, Handler handler);
    void removeHandler(const QString& command, const QString& type);
    void setDefaultHandler(Handler handler);

    // Proofs. The fake checks the digests with the suffix given here
    // (testSuffix() by default).
    void setSuffix(const QByteArray& suffix) { proofSuffix = suffix; }
    void setHandshakeForm(HandshakeForm form) { handshakeForm = form; }
    // The challenge of elevated access: random when null; an empty text sends
    // a start reply without "data".
    void setChallenge(const QString& challenge) { fixedChallenge = challenge; }
    int handshakesAccepted() const { return acceptedHandshakes; }
    int elevationsAccepted() const { return acceptedElevations; }

    // Chunked transfers.
    void setDatabaseContent(const QByteArray& content, int chunkSize);
    void setChunkFault(ChunkFault fault) { chunkFault = fault; }
    QByteArray uploadedDatabase() const { return uploaded; }
    // A complete upload becomes the database that later downloads serve,
    // as an instrument keeps what a sync writes.
    void setKeepUploadedDatabase(bool keep) { keepUploads = keep; }
    bool uploadComplete() const { return uploadDone; }
    QVector<int> uploadChunkSizes() const { return uploadSizes; }
    // Refuse the upload chunk with this number (0: none) with code 12.
    void setRefuseUploadChunk(int number) { refuseUploadChunk = number; }
    void setRawCapture(const QVector<int>& samples, bool reportTotalSize);

    // Faults and delivery.
    void setFault(Fault fault) { activeFault = fault; }
    void setReplyDelay(int ms) { replyDelayMs = ms; }
    // Each reply frame is written in `pieces` parts with `pauseMs` between.
    void setSplitReplies(int pieces, int pauseMs);
    // Replies are held until `count` are ready, then written in one write
    // (last first when reversed).
    void setCoalesceReplies(int count, bool reversed);
    // Floods: every reply comes after `frames` frames under uuids that were
    // never sent (0: none), or as one frame padded to `bytes` (0: plain).
    void setUnaskedFlood(int frames) { unaskedFlood = qMax(0, frames); }
    void setOversizedReplies(int bytes) { oversizedBytes = qMax(0, bytes); }
    // A flood of frames of `bytes` bytes under a uuid that was never sent, on
    // every connection: one every `intervalMs` (0: back to back), each only
    // once the one before has been written out. 0 bytes ends it.
    void setBigUnaskedFlood(int bytes, int intervalMs);
    // Flood frames wholly handed to a connection.
    int bigFloodFramesWritten() const { return bigFloodWritten; }
    // Writes bytes as they are to every connection.
    void sendRaw(const QByteArray& bytes);
    void dropConnections();

    // What was received.
    QVector<QJsonObject> requests() const { return received; }
    QVector<QByteArray> rawRequests() const { return receivedRaw; }
    int requestCount() const { return received.size(); }
    QJsonObject lastRequest() const { return received.isEmpty() ? QJsonObject() : received.last(); }
    void clearRequests();
    // Off: requests are answered but not kept (long benchmark runs).
    void setRecording(bool on) { recording = on; }
    int connectionCount() const { return connections.size(); }
    // Runs the calling thread's event loop until `count` requests arrived.
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    bool waitForConnections(int count, int timeoutMs = 5000) const;

signals:
    void requestReceived(const QJsonObject& request);

private:
    struct Connection
    {
        QByteArray buffer;
        QString startUuid;
        QString challenge;
        bool elevated = false;
        QVector<QByteArray> outQueue;   // pieces waiting for their turn
        bool writing = false;
        QVector<QByteArray> held;       // coalesced replies
        int uploadNext = 1;
        int uploadTotal = 0;
        QByteArray uploadBuffer;
        bool floodFrameOut = false; // a flood frame is still being written
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void handleRequest(QTcpSocket* socket, const QJsonObject& request);
    QJsonObject answer(QTcpSocket* socket, const QJsonObject& request);
    QJsonObject handshakeReply(const QJsonObject& request);
    QJsonObject elevateReply(Connection& connection, QTcpSocket* socket, const QJsonObject& request);
    QJsonObject databaseChunkReply(const QJsonObject& request) const;
    QJsonObject uploadReply(Connection& connection, const QJsonObject& request);
    QJsonObject rawCaptureReply(const QJsonObject& request) const;
    void deliver(QTcpSocket* socket, const QByteArray& frame);
    void enqueue(QTcpSocket* socket, const QByteArray& frame);
    void pump(QTcpSocket* socket);
    void writeFloodFrame(QTcpSocket* socket);
    void onBytesWritten(QTcpSocket* socket);
    static QString key(const QString& command, const QString& type);
    static QString digest(const QString& text);

    QString hostAddress;
    bool addressClaimed = false; // let go with the fake
    QTcpServer* server;
    QHash<QTcpSocket*, Connection> connections;
    QHash<QString, Handler> handlers;
    Handler defaultHandler;

    QByteArray proofSuffix;
    HandshakeForm handshakeForm = HandshakeForm::Plain;
    QString fixedChallenge;
    int acceptedHandshakes = 0;
    int acceptedElevations = 0;

    QByteArray database;
    int databaseChunkSize = 1024;
    ChunkFault chunkFault = ChunkFault::None;
    QByteArray uploaded;
    bool uploadDone = false;
    QVector<int> uploadSizes;
    int refuseUploadChunk = 0;
    bool keepUploads = false;
    QVector<int> rawSamples;
    bool rawReportsTotal = false;

    Fault activeFault = Fault::None;
    int replyDelayMs = 0;
    int splitPieces = 1;
    int splitPauseMs = 0;
    int unaskedFlood = 0;
    int oversizedBytes = 0;
    int floodSerial = 0;
    QByteArray bigFloodFrame;
    int bigFloodIntervalMs = 0;
    int bigFloodWritten = 0;
    QTimer* bigFloodTimer;
    int coalesceCount = 1;
    bool coalesceReversed = false;

    QVector<QJsonObject> received;
    QVector<QByteArray> receivedRaw;
    bool recording = true;
};
