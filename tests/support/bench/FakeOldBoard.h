#pragma once

#include "bench/OLD_VR_MasterInfo.h"
#include "core/ErrorCodeString.h"
#include "support/bench/BppFrameParser.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QTcpServer;
class QTcpSocket;

// The commands the old master board answers (header byte 1).
namespace OldVrCommand {
constexpr quint8 getVersion = 0xB9;
constexpr quint8 getUnitInfo = 0xC7;
constexpr quint8 runLinux = 0xC9;
constexpr quint8 runK8800Linux = 0xB4;
} // namespace OldVrCommand

// The master board of an old-software test board on its own loopback
// address, port 1234. It answers the packet protocol's commands addressed
// to 0xAA: 0xB9 (software version, three 32-bit little-endian numbers),
// 0xC7 (the 1608-byte master-board record), 0xC9 (a Linux command) and 0xB4
// (a Linux command for the K8800 board, inside an inner frame). It records
// every frame it receives and has fault switches. Lives in the thread that
// created it.
class FakeOldBoard : public QObject
{
    Q_OBJECT

public:
    using Frame = BppFrameParser::Frame;
    // The bytes to answer a frame with (empty: silence); replaces the
    // built-in answer of one command.
    using Handler = std::function<QByteArray(const Frame& request)>;
    // The acknowledge of a Linux command; `viaK8800` for 0xB4.
    using LinuxHandler = std::function<ErrorCodeString(const QByteArray& command, bool viaK8800)>;

    enum class Fault {
        None,
        Silence,       // read the request, answer nothing
        Nack,          // refuse every request with the nack code and text
        WrongLength,   // data packets one byte short
    };

    static constexpr quint16 port = 1234;
    static constexpr quint8 address = 0xAA;

    explicit FakeOldBoard(const QString& hostAddress, QObject* parent = nullptr);
    ~FakeOldBoard() override;

    bool start();
    void stop();
    QString hostAddress() const { return host; }

    // Identity.
    void setVersion(quint32 major, quint32 minor, quint32 patch);
    void setMasterInfo(const OLD_VR_MasterInfo& info) { masterInfo = info.bytes(); }
    // Raw record bytes, of any length.
    void setMasterInfoBytes(const QByteArray& bytes) { masterInfo = bytes; }
    // A record with these texts (both version texts alike).
    static OLD_VR_MasterInfo makeMasterInfo(const QString& model, const QString& serial,
                                            const QString& secondaryAddress = QStringLiteral("0.0.0.0"),
                                            const QString& versionText = QStringLiteral("1.3.0"));

    // Faults and scripting.
    void setFault(Fault fault) { activeFault = fault; }
    void setNack(qint32 code, const QString& text);
    void setHandler(quint8 command, Handler handler) { handlers.insert(command, std::move(handler)); }
    void setLinuxHandler(LinuxHandler handler) { linuxHandler = std::move(handler); }
    // Writes bytes as they are to every connection.
    void sendRaw(const QByteArray& bytes);
    void dropConnections();

    // What was received.
    QVector<Frame> requests() const { return received; }
    QVector<quint8> commands() const;
    QVector<QByteArray> linuxCommands() const { return linuxLog; }
    // The inner frames of 0xB4 and the commands they carry.
    QVector<QByteArray> k8800Frames() const { return k8800; }
    QVector<QByteArray> k8800Commands() const { return k8800Linux; }
    void clearRequests();
    int connectionCount() const { return connections.size(); }
    int acceptedConnections() const { return accepted; }
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    bool waitForConnections(int count, int timeoutMs = 5000) const;

signals:
    void requestReceived(quint8 command);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    QByteArray answer(const Frame& request);
    QByteArray dataReply(const Frame& request, QByteArray data) const;

    QString host;
    bool addressClaimed = false; // let go with the fake
    QTcpServer* server;
    QHash<QTcpSocket*, BppFrameParser> connections;
    int accepted = 0;

    QByteArray version;
    QByteArray masterInfo;
    Fault activeFault = Fault::None;
    qint32 nackCode = 7;
    QString nackText = QStringLiteral("Refused");
    QHash<quint8, Handler> handlers;
    LinuxHandler linuxHandler;

    QVector<Frame> received;
    QVector<QByteArray> linuxLog;
    QVector<QByteArray> k8800;
    QVector<QByteArray> k8800Linux;
};
