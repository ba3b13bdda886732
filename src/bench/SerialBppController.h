#pragma once

#include "bench/I_BppController.h"

#include <QString>

class QSerialPort;

// The packet protocol over a serial port (8N1, no flow control). The port
// opens on the first send and then stays open; it is the controller's child.
class SerialBppController : public I_BppController
{
    Q_OBJECT

public:
    SerialBppController(const QString& portName, int baudRate, QObject* parent = nullptr);

    QIODevice* ioDevice() const override;
    QString description() const override;

protected:
    // Opens the port when it is closed (401 "Failed to open serial port"
    // when it cannot) and brings both directions to the stored baud rate.
    ErrorCodeString prepareIoDevice() override;
    void onDataPacket() override;
    void onQueueIdle() override;

private:
    QSerialPort* port;
    int baudRate;
    const bool closeWhenIdle;
    const int pauseAfterDataPacket;
};
