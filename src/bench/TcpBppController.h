#pragma once

#include "bench/I_BppController.h"
#include "core/Callbacks.h"

#include <QString>

#include <functional>

class QTcpSocket;

// The packet protocol over a TCP connection to port 1234 (the master board
// of old-software test boards). The socket is the controller's child.
class TcpBppController : public I_BppController
{
    Q_OBJECT

public:
    static constexpr quint16 port = 1234;

    TcpBppController(const QString& host, QObject* parent = nullptr);
    ~TcpBppController() override;

    QIODevice* ioDevice() const override;
    QString description() const override;

    QString host() const { return hostName; }
    // Stores the new host and drops the connection to the current one.
    void setHost(const QString& host);

    bool isConnected() const;
    // Blocking connect; true when connected within timeoutMs.
    bool connectToUnit(int timeoutMs);
    void disconnectFromUnit();
    // Drops the current connection and connects again; the callback runs
    // once, later, with success or 501 "Failed to connect" after timeoutMs
    // (the socket is then aborted). A newer attempt ends a pending one at
    // once with 501.
    void asyncConnectToUnit(int timeoutMs, eLambda callback);

signals:
    void disconnected();

protected:
    ErrorCodeString prepareIoDevice() override;

private:
    QTcpSocket* socket;
    QString hostName;
    // Ends the pending asynchronous connect with 501; empty when none.
    std::function<void()> abandonConnect;
};
