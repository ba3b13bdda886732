#include "bench/LambdaCommandExchange.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include <cmath>

namespace {

ErrorCodeString noResponse()
{
    return ErrorCodeString(402, QStringLiteral("No response from Lambda"));
}

QByteArray upToNul(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

} // namespace

LambdaCommandExchange::LambdaCommandExchange(QSerialPort& port_)
    : port(port_)
{
}

void LambdaCommandExchange::configure(QSerialPort& port)
{
    port.setBaudRate(19200, QSerialPort::AllDirections);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

QString LambdaCommandExchange::number(double value)
{
    return QString::asprintf("%g", value);
}

int LambdaCommandExchange::scaled(int ms) const
{
    return static_cast<int>(std::lround(ms * waitScale));
}

void LambdaCommandExchange::pause() const
{
    const int ms = static_cast<int>(std::lround(supplyPauseMs * pauseScale));
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

ErrorCodeString LambdaCommandExchange::exchange(const QString& command, QByteArray& reply, QString* chunks)
{
    if (!port.isOpen() && !port.open(QIODevice::ReadWrite))
        return ErrorCodeString(401, QStringLiteral("Failed to open serial port"));
    // A late reply to an earlier command must not pass for this one's.
    port.readAll();
    port.clear(QSerialPort::Input);

    const QByteArray bytes = command.toUtf8();
    if (port.write(bytes) != bytes.size())
        return ErrorCodeString(402, QStringLiteral("Failed to Write to port"));
    if (!port.waitForBytesWritten(scaled(replyTimeoutMs)))
        return ErrorCodeString(402, QStringLiteral("waitForBytesWritten Failed"));

    // Each wait starts afresh, but the reply as a whole has a deadline and a
    // size cap, so a line that streams noise cannot hold the caller.
    const int stageWait = scaled(replyTimeoutMs);
    const qint64 deadline = 10LL * stageWait;
    QElapsedTimer clock;
    clock.start();
    reply.clear();
    while (!reply.contains('\r')) {
        if (reply.size() > maxReplyBytes)
            return noResponse();
        if (port.bytesAvailable() <= 0) {
            const qint64 left = deadline - clock.elapsed();
            if (left <= 0)
                return noResponse();
            if (!port.waitForReadyRead(static_cast<int>(qMin<qint64>(stageWait, left))) && port.bytesAvailable() <= 0)
                return noResponse();
        }
        const QByteArray part = port.readAll();
        reply += part;
        if (chunks)
            *chunks += QString::fromUtf8(upToNul(part));
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaCommandExchange::sendCommand(const QString& command)
{
    QByteArray reply;
    const ErrorCodeString result = exchange(command, reply, nullptr);
    if (!result.isOk())
        return result;
    return checkReply(QString::fromLatin1(upToNul(reply)));
}

ErrorCodeString LambdaCommandExchange::checkReply(const QString& reply)
{
    struct Code
    {
        const char* code;
        const char* text;
    };
    static const Code codes[] = {
        {"e01", "Voltage programmed above acceptable range"},
        {"e02", "Voltage programmed below UVL setting"},
        {"e04", "OVP programmed below acceptable range"},
        {"e06", "UVL is programmed above programmed output voltage"},
        {"e07", "Programmed Output to ON during fault shutdown"},
        {"c01", "Illegal command or query"},
        {"c02", "Missing parameter"},
        {"c03", "Illegal parameter"},
        {"c04", "Checksum error"},
        {"c05", "Setting out of range"},
    };
    const QString lower = reply.toLower();
    if (lower.contains(QLatin1String("ok")))
        return ErrorCodeString();
    if (lower.isEmpty())
        return ErrorCodeString(1, QStringLiteral("No response from Lambda"));
    for (const Code& c : codes) {
        if (lower.contains(QLatin1String(c.code)))
            return ErrorCodeString(3, QString::fromLatin1(c.text));
    }
    return ErrorCodeString(3, QStringLiteral("Unknown lambda error"));
}

ErrorCodeString LambdaCommandExchange::query(const QString& command, QString& reply)
{
    QByteArray raw;
    QString text;
    const ErrorCodeString result = exchange(command, raw, &text);
    if (result.isOk())
        reply = text;
    return result;
}

ErrorCodeString LambdaCommandExchange::addressSupply(int address)
{
    const ErrorCodeString result = sendCommand(QStringLiteral("ADR %1\r").arg(address));
    if (result.isOk())
        pause();
    return result;
}

ErrorCodeString LambdaCommandExchange::programSupply(int address, const QString& program, double value)
{
    ErrorCodeString result = sendCommand(QStringLiteral("ADR %1\r").arg(address));
    if (!result.isOk())
        return result;
    result = sendCommand(program + number(value) + QLatin1Char('\r'));
    if (!result.isOk())
        return result;
    result = sendCommand(value == 0.0 ? QStringLiteral("OUT 0\r") : QStringLiteral("OUT 1\r"));
    if (!result.isOk())
        return result;
    pause();
    return ErrorCodeString();
}

ErrorCodeString LambdaCommandExchange::switchOff(int address)
{
    ErrorCodeString result = sendCommand(QStringLiteral("ADR %1\r").arg(address));
    if (!result.isOk())
        return result;
    result = sendCommand(QStringLiteral("OUT 0\r"));
    if (!result.isOk())
        return result;
    pause();
    return ErrorCodeString();
}
