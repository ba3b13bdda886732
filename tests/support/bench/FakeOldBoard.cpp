/*
 * Serves the packet protocol over TCP from the event loop of the owning thread. Each connection
 * has its own parser; a complete frame is recorded, announced by signal and passed to answer(),
 * whose bytes go back on the same socket. In answer() the active fault comes before a scripted
 * handler, and that before the built-in reply. Since no thread is involved, the fake makes
 * progress only while events are processed, which the wait methods see to.
 */
#include "support/bench/FakeOldBoard.h"

#include "support/LoopbackClaim.h"
#include "support/bench/BppWire.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

FakeOldBoard::FakeOldBoard(const QString& hostAddress, QObject* parent)
    : QObject(parent)
    , host(hostAddress)
    , server(new QTcpServer(this))
    , masterInfo(OLD_VR_MasterInfo().bytes())
{
    setVersion(1, 3, 0);
    connect(server, &QTcpServer::newConnection, this, &FakeOldBoard::onNewConnection);
}

FakeOldBoard::~FakeOldBoard()
{
    // The listener closes before the claim is released, so the address is not given up while still
    // in use. stop() alone keeps the claim.
    stop();
    if (addressClaimed)
        LoopbackClaim::release(host);
}

bool FakeOldBoard::start()
{
    if (server->isListening())
        return true;
    // A held address gives way to the next free one (address()).
    if (!LoopbackClaim::takeForListening(host, addressClaimed, "FakeOldBoard"))
        return false;
    const bool ok = server->listen(QHostAddress(host), port);
    if (!ok)
        qWarning() << "FakeOldBoard cannot listen on" << host << server->errorString();
    return ok;
}

void FakeOldBoard::stop()
{
    server->close();
    dropConnections();
}

// Version 1, 3, 0 becomes 01 00 00 00 03 00 00 00 00 00 00 00, the 12 data bytes sent for
// getVersion.
void FakeOldBoard::setVersion(quint32 major, quint32 minor, quint32 patch)
{
    char bytes[12];
    qToLittleEndian<quint32>(major, bytes);
    qToLittleEndian<quint32>(minor, bytes + 4);
    qToLittleEndian<quint32>(patch, bytes + 8);
    version = QByteArray(bytes, 12);
}

OLD_VR_MasterInfo FakeOldBoard::makeMasterInfo(const QString& model, const QString& serial,
                                               const QString& secondaryAddress,
                                               const QString& versionText)
{
    OLD_VR_MasterInfo info;
    info.setModel(model);
    info.setSerialNumber(serial);
    info.setSecondaryAddress(secondaryAddress);
    info.setFirstVersionText(versionText);
    info.setSecondVersionText(versionText);
    return info;
}

// Sets what a refusal says; nothing is refused until the fault is set to Nack.
void FakeOldBoard::setNack(qint32 code, const QString& text)
{
    nackCode = code;
    nackText = text;
}

void FakeOldBoard::sendRaw(const QByteArray& bytes)
{
    for (QTcpSocket* socket : connections.keys())
        socket->write(bytes);
}

void FakeOldBoard::dropConnections()
{
    const auto sockets = connections.keys();
    // The map is emptied and the signals are cut before abort(), so the disconnected handler does
    // not run and change the map or schedule a second deletion.
    connections.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

QVector<quint8> FakeOldBoard::commands() const
{
    QVector<quint8> list;
    for (const Frame& frame : received)
        list.append(frame.command());
    return list;
}

// The count of accepted connections and the scripted behaviour stay as they are.
void FakeOldBoard::clearRequests()
{
    received.clear();
    linuxLog.clear();
    k8800.clear();
    k8800Linux.clear();
}

bool FakeOldBoard::waitForRequests(int count, int timeoutMs) const
{
    // qWaitFor processes events while it waits, which lets onReadyRead() run; a plain sleep here
    // would stall the fake itself. The count covers everything since the last clearRequests(), and
    // false means the time ran out.
    return QTest::qWaitFor([&]() { return received.size() >= count; }, timeoutMs);
}

bool FakeOldBoard::waitForConnections(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&]() { return connections.size() >= count; }, timeoutMs);
}

void FakeOldBoard::onNewConnection()
{
    // Several clients may be pending, so the queue is emptied until it gives null.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        ++accepted;
        connections.insert(socket, BppFrameParser());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeOldBoard::onReadyRead(QTcpSocket* socket)
{
    auto it = connections.find(socket);
    if (it == connections.end())
        return;
    // The iterator is not used after this: the signal and the handlers below may drop connections
    // and invalidate it.
    const QVector<Frame> frames = it->feed(socket->readAll());
    for (const Frame& frame : frames) {
        received.append(frame);
        emit requestReceived(frame.command());
        const QByteArray reply = answer(frame);
        // The socket is looked up again because a slot or handler may have dropped it while this
        // frame was being answered.
        if (!reply.isEmpty() && connections.contains(socket))
            socket->write(reply);
    }
}

QByteArray FakeOldBoard::dataReply(const Frame& request, QByteArray data) const
{
    // Shortens the by-value copy before framing, so the stored record stays whole: a 12-byte
    // version goes out as a frame with 11 data bytes. The acknowledge before it is unaffected.
    if (activeFault == Fault::WrongLength)
        data.chop(1);
    return BppWire::ack(request.header) + BppWire::frame(request.header, data);
}

QByteArray FakeOldBoard::answer(const Frame& request)
{
    // A damaged or foreign frame gets no answer, as on the board.
    if (!request.crcOk || !request.etxOk || request.header[0] != address)
        return QByteArray();

    const quint8 command = request.command();
    // Commands are logged ahead of the fault checks, so a refused or silenced one still shows up.
    if (command == OldVrCommand::runLinux)
        linuxLog.append(request.data);
    if (command == OldVrCommand::runK8800Linux) {
        k8800.append(request.data);
        Frame inner;
        // An inner frame that cannot be decoded adds an empty entry, which keeps both K8800 lists
        // in step index by index.
        k8800Linux.append(BppFrameParser::parse(request.data, inner) ? inner.data : QByteArray());
    }

    if (activeFault == Fault::Silence)
        return QByteArray();
    if (activeFault == Fault::Nack)
        return BppWire::ack(request.header, nackCode, nackText);
    if (handlers.contains(command))
        return handlers.value(command)(request);

    switch (command) {
    case OldVrCommand::getVersion:
        return dataReply(request, version);
    case OldVrCommand::getUnitInfo:
        return dataReply(request, masterInfo);
    case OldVrCommand::runLinux:
    case OldVrCommand::runK8800Linux: {
        ErrorCodeString result;
        // last() is the command appended above for this very request.
        if (linuxHandler)
            result = linuxHandler(command == OldVrCommand::runLinux ? request.data
                                                                   : k8800Linux.last(),
                                  command == OldVrCommand::runK8800Linux);
        return BppWire::ack(request.header, result.errorCode, result.errorString);
    }
    default:
        return BppWire::ack(request.header, 1, QStringLiteral("Unknown command"));
    }
}
