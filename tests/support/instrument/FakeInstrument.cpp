/*
 * Plays an instrument over TCP on a loopback address, so that client code can be run against
 * scripted, correct or deliberately faulty replies. Bytes from a socket are cut into frames at the
 * zero byte, parsed, answered and completed with the common fields, then sent through three
 * stages: deliver() may hold replies together, enqueue() may split them, and pump() writes them
 * out. State that belongs to one peer sits in its entry of the connections map, while databases,
 * counters, faults and recorded requests are shared by all peers. The entry can vanish while a
 * socket is being served, so the methods look it up again rather than keep it.
 */
#include "support/instrument/FakeInstrument.h"

#include "support/LoopbackClaim.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <QtTest>

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kData = QStringLiteral("data");
const QString kErrorCode = QStringLiteral("errorCode");
const QString kErrorString = QStringLiteral("errorString");
const QString kChunkNumber = QStringLiteral("chunkNumber");
const QString kTotalChunks = QStringLiteral("totalChunks");

// The code is present in the result, so handleRequest() leaves it as it is instead of filling in
// 0.
QJsonObject error(int code, const QString& text)
{
    return QJsonObject{{kErrorCode, code}, {kErrorString, text}};
}

} // namespace

// A marker object, not a reply: handleRequest() tests for it before it adds any field, and then
// returns without sending. An empty object would not do, because that counts as a plain success.
QJsonObject FakeInstrument::noReply()
{
    return QJsonObject{{QStringLiteral("__noReply"), true}};
}

QByteArray FakeInstrument::testSuffix()
{
    return QByteArrayLiteral("t3St!");
}

void FakeInstrument::installTestSuffix()
{
    // Sets the variable for the whole process. The fake itself takes its suffix from testSuffix()
    // or setSuffix(), not from the environment.
    qputenv("KELM_HANDSHAKE_SUFFIX", testSuffix());
}

FakeInstrument::FakeInstrument(const QString& address, QObject* parent)
    : QObject(parent)
    , hostAddress(address)
    , server(new QTcpServer(this))
    , proofSuffix(testSuffix())
    , bigFloodTimer(new QTimer(this))
{
    connect(server, &QTcpServer::newConnection, this, &FakeInstrument::onNewConnection);
    connect(bigFloodTimer, &QTimer::timeout, this, [this]() {
        // Works on a copy of the keys, so a change to the map during a write cannot disturb the
        // loop; writeFloodFrame() skips a socket that has left the map.
        const QList<QTcpSocket*> sockets = connections.keys();
        for (QTcpSocket* socket : sockets)
            writeFloodFrame(socket);
    });
}

FakeInstrument::~FakeInstrument()
{
    // The listener is closed before the address is given back, so whoever claims it next does not
    // find the port still taken.
    stop();
    if (addressClaimed)
        LoopbackClaim::release(hostAddress);
}

bool FakeInstrument::start()
{
    // A second call while listening changes nothing, and the address is not claimed again.
    if (server->isListening())
        return true;
    // Another suite in this network namespace may hold the address: the
    // fake then listens on the next free one, which address() tells.
    if (!LoopbackClaim::takeForListening(hostAddress, addressClaimed, "FakeInstrument"))
        return false;
    // The claim may have changed hostAddress, and the proofs are computed over this same field, so
    // they follow the address really in use.
    const bool ok = server->listen(QHostAddress(hostAddress), port);
    if (!ok)
        qWarning() << "FakeInstrument cannot listen on" << hostAddress << server->errorString();
    return ok;
}

void FakeInstrument::stop()
{
    server->close();
    dropConnections();
}

void FakeInstrument::setHandler(const QString& command, const QString& type, Handler handler)
{
    // Inserting under an existing key replaces the earlier handler. answer() looks here first, so
    // a handler for a built-in command takes its place until it is removed.
    handlers.insert(key(command, type), std::move(handler));
}

void FakeInstrument::removeHandler(const QString& command, const QString& type)
{
    handlers.remove(key(command, type));
}

void FakeInstrument::setDefaultHandler(Handler handler)
{
    defaultHandler = std::move(handler);
}

void FakeInstrument::setDatabaseContent(const QByteArray& content, int chunkSize)
{
    database = content;
    // At least 1, since databaseChunkReply() divides by it.
    databaseChunkSize = qMax(1, chunkSize);
}

void FakeInstrument::setRawCapture(const QVector<int>& samples, bool reportTotalSize)
{
    rawSamples = samples;
    rawReportsTotal = reportTotalSize;
}

void FakeInstrument::setSplitReplies(int pieces, int pauseMs)
{
    splitPieces = qMax(1, pieces);
    splitPauseMs = qMax(0, pauseMs);
}

void FakeInstrument::setCoalesceReplies(int count, bool reversed)
{
    coalesceCount = qMax(1, count);
    coalesceReversed = reversed;
}

void FakeInstrument::setBigUnaskedFlood(int bytes, int intervalMs)
{
    // Any earlier flood ends first: the timer stops, and the cleared frame makes writeFloodFrame()
    // return at once, which also breaks the back-to-back chain. A frame already handed to a socket
    // still goes out and is still counted.
    bigFloodTimer->stop();
    bigFloodFrame.clear();
    bigFloodIntervalMs = qMax(0, intervalMs);
    if (bytes <= 0)
        return;
    const QByteArray head = "{\"uuid\":\"big-flood\",\"errorCode\":0,\"pad\":\"";
    const QByteArray tail = QByteArray("\"}", 2) + '\0';
    // The size asked for includes the JSON around the padding and the end byte. Head and tail take
    // 41 + 3 bytes, so 1000 gives 956 letters of padding, and anything below 44 still gives a
    // whole frame of 44.
    bigFloodFrame = head + QByteArray(qMax(0, bytes - head.size() - tail.size()), 'x') + tail;
    if (bigFloodIntervalMs > 0) {
        bigFloodTimer->start(bigFloodIntervalMs);
        return;
    }
    // Without an interval, one frame per connection starts the chain and onBytesWritten() keeps it
    // going. Peers that connect later are started by onNewConnection().
    const QList<QTcpSocket*> sockets = connections.keys();
    for (QTcpSocket* socket : sockets)
        writeFloodFrame(socket);
}

// Puts at most one flood frame at a time into a socket. A peer that reads slowly misses timer
// ticks instead of making the write buffer grow without end.
void FakeInstrument::writeFloodFrame(QTcpSocket* socket)
{
    auto it = connections.find(socket);
    if (it == connections.end() || bigFloodFrame.isEmpty() || it->floodFrameOut)
        return;
    it->floodFrameOut = true;
    socket->write(bigFloodFrame);
}

void FakeInstrument::onBytesWritten(QTcpSocket* socket)
{
    auto it = connections.find(socket);
    // bytesWritten also comes for parts of a frame and for replies, so the frame counts as written
    // only when the socket's whole buffer is empty.
    if (it == connections.end() || !it->floodFrameOut || socket->bytesToWrite() > 0)
        return;
    it->floodFrameOut = false;
    ++bigFloodWritten;
    // With an interval set, the next frame waits for the timer instead.
    if (bigFloodIntervalMs == 0)
        writeFloodFrame(socket);
}

void FakeInstrument::sendRaw(const QByteArray& bytes)
{
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        it.key()->write(bytes);
        it.key()->flush();
    }
}

// Ends every connection at once, discarding what is unsent. The map is emptied first and the
// sockets are cut off from this object, so abort() does not run the disconnected handler as well.
// Deletion is deferred because this may be called from a handler while the socket's own signal is
// still being served.
void FakeInstrument::dropConnections()
{
    const QList<QTcpSocket*> sockets = connections.keys();
    connections.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void FakeInstrument::clearRequests()
{
    received.clear();
    receivedRaw.clear();
}

// Counts recorded requests, so it cannot advance while recording is off. clearRequests() sets the
// count back to zero, so `count` is the total since then, not the number of further requests.
bool FakeInstrument::waitForRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([this, count]() { return received.size() >= count; }, timeoutMs);
}

bool FakeInstrument::waitForConnections(int count, int timeoutMs) const
{
    return QTest::qWaitFor([this, count]() { return connections.size() >= count; }, timeoutMs);
}

QString FakeInstrument::key(const QString& command, const QString& type)
{
    // For example "get/database", or "handshake/" when the type is empty.
    return command + QLatin1Char('/') + type;
}

QString FakeInstrument::digest(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Keccak_256).toHex());
}

void FakeInstrument::onNewConnection()
{
    // One signal may stand for several waiting peers, so the queue is emptied.
    while (server->hasPendingConnections()) {
        QTcpSocket* socket = server->nextPendingConnection();
        // Turns off the delay that gathers small writes, so the pieces made by enqueue() are not
        // held back to be joined.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connections.insert(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket]() { onBytesWritten(socket); });
        // Covers a peer that leaves by itself and the abort of the DropConnection fault;
        // dropConnections() does this work itself.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            connections.remove(socket);
            socket->deleteLater();
        });
        if (bigFloodIntervalMs == 0)
            writeFloodFrame(socket);
    }
}

// Collects bytes until whole frames are there. After "A", 0, "B", 0, "C" the frames A and B are
// handled and "C" stays in the buffer for the next read.
void FakeInstrument::onReadyRead(QTcpSocket* socket)
{
    auto it = connections.find(socket);
    if (it == connections.end())
        return;
    it->buffer.append(socket->readAll());

    // All frames are cut out before the first is handled, because handling one can remove the
    // connection and leave `it` invalid.
    QVector<QByteArray> frames;
    int start = 0;
    for (;;) {
        const int end = it->buffer.indexOf('\0', start);
        if (end < 0)
            break;
        frames.append(it->buffer.mid(start, end - start));
        start = end + 1;
    }
    it->buffer.remove(0, start);

    for (const QByteArray& frame : qAsConst(frames)) {
        // A handler or a slot on requestReceived may have dropped the connection; the remaining
        // frames are then neither recorded nor answered.
        if (!connections.contains(socket))
            return;
        if (recording)
            receivedRaw.append(frame);
        // Frames that are not a JSON object get no answer, but rawRequests() still shows them.
        const QJsonDocument document = QJsonDocument::fromJson(frame);
        if (document.isObject())
            handleRequest(socket, document.object());
    }
}

void FakeInstrument::handleRequest(QTcpSocket* socket, const QJsonObject& request)
{
    // Recorded before any fault applies, so a test can still see requests that got no reply.
    if (recording)
        received.append(request);
    emit requestReceived(request);

    if (activeFault == Fault::DropConnection) {
        // Queued, so that the socket is not aborted while its readyRead signal is still being
        // handled.
        QMetaObject::invokeMethod(socket, &QAbstractSocket::abort, Qt::QueuedConnection);
        return;
    }
    if (activeFault == Fault::NoReply)
        return;

    QJsonObject reply = answer(socket, request);
    if (reply.value(QStringLiteral("__noReply")).toBool())
        return;
    // Only absent fields are filled in, so a handler can set its own uuid or error code. An empty
    // object therefore becomes a success under the request's uuid.
    if (!reply.contains(kUuid))
        reply.insert(kUuid, request.value(kUuid));
    if (!reply.contains(kErrorCode)) {
        reply.insert(kErrorCode, 0);
        if (!reply.contains(kErrorString))
            reply.insert(kErrorString, QString());
    }
    // Applied after the defaults, which would otherwise put a removed error code back.
    switch (activeFault) {
    case Fault::UnknownUuid:
        reply.insert(kUuid, QUuid::createUuid().toString(QUuid::WithoutBraces));
        break;
    case Fault::MissingErrorCode:
        reply.remove(kErrorCode);
        break;
    case Fault::TextErrorCode:
        reply.insert(kErrorCode, QString::number(reply.value(kErrorCode).toInt()));
        break;
    default:
        break;
    }

    QByteArray frame = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    frame.append('\0');
    // The length is given because the literal holds zero bytes, at which it would otherwise be cut
    // off.
    if (activeFault == Fault::JunkFramesFirst)
        frame.prepend(QByteArray("garbage{\0[1,2]\0{}\0\0", 20));
    if (oversizedBytes > 0) {
        // Reopens the object at the end of the frame, which junk in front does not affect, and
        // adds one more member before closing it again.
        frame.chop(2); // "}" and the end byte
        frame += ",\"pad\":\"" + QByteArray(oversizedBytes, 'x') + "\"}";
        frame.append('\0');
    }
    if (unaskedFlood > 0) {
        QByteArray flood;
        // The serial runs on across replies and connections, so no flood uuid is used twice.
        for (int i = 0; i < unaskedFlood; ++i)
            flood += "{\"uuid\":\"flood-" + QByteArray::number(++floodSerial) + "\",\"errorCode\":0}" + '\0';
        frame.prepend(flood);
    }

    if (replyDelayMs > 0) {
        // The socket may be deleted before the delay is over; the pointer is then null and the
        // reply is dropped. The frame was built beforehand, so a fault changed in the meantime
        // does not alter it.
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(replyDelayMs, this, [this, target, frame]() {
            if (target)
                deliver(target, frame);
        });
    } else {
        deliver(socket, frame);
    }
}

// Picks the reply in a fixed order: installed handler, built-in command, default handler. With
// none of these it returns an empty object, which handleRequest() turns into a success.
QJsonObject FakeInstrument::answer(QTcpSocket* socket, const QJsonObject& request)
{
    const QString command = request.value(QStringLiteral("command")).toString();
    const QString type = command == QLatin1String("run")
                             ? request.value(QStringLiteral("mode")).toString()
                             : request.value(QStringLiteral("type")).toString();

    const auto handler = handlers.constFind(key(command, type));
    if (handler != handlers.constEnd())
        return handler.value()(request);

    if (command == QLatin1String("handshake"))
        return handshakeReply(request);
    if (command == QLatin1String("elevateAccess"))
        return elevateReply(connections[socket], socket, request);
    if (command == QLatin1String("get") && type == QLatin1String("database"))
        return databaseChunkReply(request);
    if (command == QLatin1String("set") && type == QLatin1String("database"))
        return uploadReply(connections[socket], request);
    if (command == QLatin1String("elevated") && type == QLatin1String("getRawCapture"))
        return rawCaptureReply(request);

    if (defaultHandler)
        return defaultHandler(request);
    return QJsonObject();
}

// The proof is the digest of the address followed by the suffix. Plain accepts the bare address,
// Mapped the one with "::ffff:" before it, and Either accepts both.
QJsonObject FakeInstrument::handshakeReply(const QJsonObject& request)
{
    const QString proof = request.value(kData).toString();
    const QString plain = digest(hostAddress + QString::fromLatin1(proofSuffix));
    const QString mapped = digest(QStringLiteral("::ffff:") + hostAddress + QString::fromLatin1(proofSuffix));
    const bool accepted = (handshakeForm != HandshakeForm::Mapped && proof == plain)
                          || (handshakeForm != HandshakeForm::Plain && proof == mapped);
    if (!accepted)
        return error(402, QStringLiteral("Handshake failed"));
    ++acceptedHandshakes;
    return QJsonObject();
}

// Two steps on one connection: "start" stores the request's uuid and a challenge, and "response"
// must send a digest built from both. A new "start" replaces the stored values, so a proof for the
// earlier challenge no longer fits.
QJsonObject FakeInstrument::elevateReply(Connection& connection, QTcpSocket* socket,
                                         const QJsonObject& request)
{
    const QString type = request.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("start")) {
        connection.startUuid = request.value(kUuid).toString();
        // Null and empty differ here: null draws a random 64-bit number as hex, while empty is
        // kept and leaves "data" out of the reply.
        connection.challenge = fixedChallenge.isNull()
                                   ? QString::number(QRandomGenerator::global()->generate64(), 16)
                                   : fixedChallenge;
        connection.elevated = false;
        QJsonObject reply;
        if (!connection.challenge.isEmpty())
            reply.insert(kData, connection.challenge);
        return reply;
    }
    if (type == QLatin1String("response")) {
        const QString s = QString::fromLatin1(proofSuffix);
        const QString mapped = QStringLiteral("::ffff:");
        // The order is part of the proof: start uuid, peer address, the challenge twice, own
        // address, with the suffix after each of the five. Both addresses carry the mapped prefix,
        // whatever the handshake form.
        const QString text = connection.startUuid + s + mapped + socket->peerAddress().toString() + s
                             + connection.challenge + s + connection.challenge + s + mapped
                             + hostAddress + s;
        // A null start uuid means that no "start" with a uuid came on this connection, so the
        // response is refused whatever its digest.
        if (connection.startUuid.isNull() || request.value(kData).toString() != digest(text))
            return error(403, QStringLiteral("Access denied"));
        connection.elevated = true;
        ++acceptedElevations;
        return QJsonObject();
    }
    return error(4, QStringLiteral("Unknown elevateAccess type"));
}

QJsonObject FakeInstrument::databaseChunkReply(const QJsonObject& request) const
{
    // Rounds up: 2500 bytes in chunks of 1024 make 3523 / 1024 = 3 chunks, the last of 452 bytes.
    // An empty database still has one chunk, with empty data.
    const int total = qMax(1, (database.size() + databaseChunkSize - 1) / databaseChunkSize);
    const int asked = request.value(kChunkNumber).toInt();
    if (asked < 1 || asked > total)
        return error(4, QStringLiteral("Bad chunk number"));

    // The chunk whose data is sent, the number reported and the total reported are kept apart, so
    // a fault can make them disagree. SkipChunk asked for 2 sends the data of chunk 2 under number
    // 3.
    int served = asked;
    int number = asked;
    int reportedTotal = total;
    switch (chunkFault) {
    case ChunkFault::RepeatFirstChunk:
        served = number = 1;
        break;
    case ChunkFault::SkipChunk:
        if (asked > 1)
            number = asked + 1;
        break;
    case ChunkFault::ChunkNumberZero:
        number = 0;
        break;
    case ChunkFault::BeyondTotal:
        number = total + 1;
        break;
    case ChunkFault::TotalChanges:
        if (asked > 1)
            reportedTotal = total + 1;
        break;
    default:
        break;
    }

    QJsonObject reply;
    const QByteArray chunk = database.mid((served - 1) * databaseChunkSize, databaseChunkSize);
    reply.insert(kData, chunkFault == ChunkFault::DataNotBase64
                            ? QStringLiteral("**not base64**")
                            : QString::fromLatin1(chunk.toBase64()));
    if (chunkFault == ChunkFault::ChunkNumberAsText || chunkFault == ChunkFault::BothAsText)
        reply.insert(kChunkNumber, QString::number(number));
    else
        reply.insert(kChunkNumber, number);
    if (chunkFault == ChunkFault::BothAsText)
        reply.insert(kTotalChunks, QString::number(reportedTotal));
    else
        reply.insert(kTotalChunks, reportedTotal);
    return reply;
}

// Takes chunks strictly in order, gathered per connection, while the finished database, its sizes
// and the done flag are shared by all connections.
QJsonObject FakeInstrument::uploadReply(Connection& connection, const QJsonObject& request)
{
    const QJsonValue numberValue = request.value(kChunkNumber);
    const QJsonValue totalValue = request.value(kTotalChunks);
    const QJsonValue dataValue = request.value(kData);
    if (!numberValue.isDouble() || !totalValue.isDouble() || !dataValue.isString())
        return error(4, QStringLiteral("Bad upload chunk"));
    const int number = numberValue.toInt();
    const int total = totalValue.toInt();
    // Checked before any state changes, so the same chunk can be sent again once the refusal is
    // lifted.
    if (number == refuseUploadChunk)
        return error(12, QStringLiteral("Upload refused"));
    // Chunk 1 always starts afresh, even in the middle of an upload, and clears the result of the
    // one before.
    if (number == 1) {
        connection.uploadBuffer.clear();
        connection.uploadNext = 1;
        connection.uploadTotal = total;
        uploadSizes.clear();
        uploadDone = false;
    }
    // A chunk out of turn, or a total that differs from the one sent with chunk 1, is refused
    // without moving the expected number, so the right chunk can still follow.
    if (number != connection.uploadNext || total != connection.uploadTotal || number > total)
        return error(4, QStringLiteral("Bad chunk number"));
    const QByteArray bytes = QByteArray::fromBase64(dataValue.toString().toLatin1());
    connection.uploadBuffer.append(bytes);
    uploadSizes.append(bytes.size());
    ++connection.uploadNext;
    if (number == total) {
        uploaded = connection.uploadBuffer;
        uploadDone = true;
        if (keepUploads)
            database = uploaded;
        connection.uploadNext = 1;
    }
    return QJsonObject();
}

QJsonObject FakeInstrument::rawCaptureReply(const QJsonObject& request) const
{
    const int start = request.value(QStringLiteral("startIndex")).toInt();
    const int length = request.value(QStringLiteral("length")).toInt();
    QJsonArray samples;
    // Cut off at the end of the capture: with 10 samples, start 8 and length 5 give samples 8 and
    // 9, and a start of 12 gives an empty array.
    for (int i = start; i < qMin(rawSamples.size(), start + length); ++i)
        samples.append(rawSamples.at(i));
    QJsonObject reply{{QStringLiteral("rawData"), samples}};
    if (rawReportsTotal)
        reply.insert(QStringLiteral("totalSize"), rawSamples.size());
    return reply;
}

// Holds finished replies per connection until enough are there, then passes them on as one block.
// With a count of 3 and reversed order, replies 1, 2, 3 leave as 3, 2, 1. If fewer arrive, they
// stay held.
void FakeInstrument::deliver(QTcpSocket* socket, const QByteArray& frame)
{
    auto it = connections.find(socket);
    if (it == connections.end())
        return;
    it->held.append(frame);
    if (it->held.size() < coalesceCount)
        return;
    QByteArray all;
    if (coalesceReversed) {
        for (int i = it->held.size() - 1; i >= 0; --i)
            all += it->held.at(i);
    } else {
        for (const QByteArray& held : qAsConst(it->held))
            all += held;
    }
    it->held.clear();
    enqueue(socket, all);
}

void FakeInstrument::enqueue(QTcpSocket* socket, const QByteArray& bytes)
{
    auto it = connections.find(socket);
    if (it == connections.end())
        return;
    if (splitPieces <= 1 || bytes.size() < 2) {
        it->outQueue.append(bytes);
    } else {
        // Never more pieces than bytes, so none is empty. The last piece takes the remainder: 10
        // bytes in 3 pieces give 3, 3 and 4.
        const int pieces = qMin(splitPieces, bytes.size());
        const int size = bytes.size() / pieces;
        for (int i = 0; i < pieces; ++i) {
            const int from = i * size;
            it->outQueue.append(bytes.mid(from, i == pieces - 1 ? -1 : size));
        }
    }
    pump(socket);
}

// Writes the queue in order. During a pause `writing` is set, so a call for a newer reply returns
// at once and its pieces wait behind those already queued.
void FakeInstrument::pump(QTcpSocket* socket)
{
    for (;;) {
        // Looked up again each time: a write to a peer that has gone ends
        // the connection, and its entry, inside flush().
        auto it = connections.find(socket);
        if (it == connections.end() || it->writing || it->outQueue.isEmpty())
            return;
        socket->write(it->outQueue.takeFirst());
        // Pushes this piece towards the network before the next is written, so they are not simply
        // gathered in the socket's buffer.
        socket->flush();
        it = connections.find(socket);
        if (it == connections.end())
            return;
        if (splitPieces > 1 && splitPauseMs > 0 && !it->outQueue.isEmpty()) {
            it->writing = true;
            QPointer<QTcpSocket> target(socket);
            QTimer::singleShot(splitPauseMs, this, [this, target]() {
                if (!target)
                    return;
                auto again = connections.find(target);
                if (again == connections.end())
                    return;
                // Must be cleared before the call, or pump() would return at once and the queue
                // would stand still.
                again->writing = false;
                pump(target);
            });
            return;
        }
    }
}
