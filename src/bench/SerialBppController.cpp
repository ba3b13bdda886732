#include "bench/SerialBppController.h"

#include <QSerialPort>
#include <QThread>

SerialBppController::SerialBppController(const QString& portName, int baudRate_, QObject* parent)
    : I_BppController(parent)
    , port(new QSerialPort(portName, this))
    , baudRate(baudRate_)
    , closeWhenIdle(false)
    , pauseAfterDataPacket(0)
{
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setBaudRate(baudRate, QSerialPort::AllDirections);
    attachIoDevice();
}

QIODevice* SerialBppController::ioDevice() const
{
    return port;
}

QString SerialBppController::description() const
{
    return QStringLiteral("SerialBppController - ") + port->portName();
}

ErrorCodeString SerialBppController::prepareIoDevice()
{
    if (!port->isOpen() && !port->open(QIODevice::ReadWrite))
        return ErrorCodeString(401, QStringLiteral("Failed to open serial port"));
    if (port->baudRate(QSerialPort::Input) != baudRate || port->baudRate(QSerialPort::Output) != baudRate)
        port->setBaudRate(baudRate, QSerialPort::AllDirections);
    return ErrorCodeString();
}

void SerialBppController::onDataPacket()
{
    if (pauseAfterDataPacket > 0)
        QThread::msleep(static_cast<unsigned long>(pauseAfterDataPacket));
}

void SerialBppController::onQueueIdle()
{
    if (closeWhenIdle)
        port->close();
}
