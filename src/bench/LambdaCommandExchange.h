#pragma once

#include "core/ErrorCodeString.h"

#include <QString>

class QSerialPort;

// The command exchange of Lambda supplies on one serial line (19200 baud,
// 8N1, no flow control): CR-terminated command lines, each answered by one
// CR-terminated reply line that holds "OK" or an error code. Shared by the
// Lambda drivers; works on their port, which it does not own.
class LambdaCommandExchange
{
public:
    static constexpr int replyTimeoutMs = 3000;
    static constexpr int supplyPauseMs = 400;
    // Largest reply line taken.
    static constexpr int maxReplyBytes = 1024;

    explicit LambdaCommandExchange(QSerialPort& port);

    // Applies the line's serial settings to the port.
    static void configure(QSerialPort& port);
    // The general form with at most 6 significant digits (printf "%g").
    static QString number(double value);

    ErrorCodeString sendCommand(const QString& command);
    static ErrorCodeString checkReply(const QString& reply);
    ErrorCodeString query(const QString& command, QString& reply);

    // "ADR <address>\r", then the pause.
    ErrorCodeString addressSupply(int address);
    // "ADR", then "PV "/"PC " with the value, then "OUT 1"/"OUT 0" by the
    // value (0 switches off), then the pause.
    ErrorCodeString programSupply(int address, const QString& program, double value);
    // "ADR", "OUT 0", then the pause.
    ErrorCodeString switchOff(int address);

    void pause() const;
    // Scales the time-outs and pauses (1: as built).
    void setWaitScale(double scale) { waitScale = pauseScale = scale; }
    // Scales the pauses only: the replies keep their time-outs.
    void setPauseScale(double scale) { pauseScale = scale; }

private:
    // Writes the command after dropping stale input, then collects bytes
    // until a CR; `chunks` gets each read decoded (up to a NUL) as UTF-8.
    ErrorCodeString exchange(const QString& command, QByteArray& reply, QString* chunks);
    int scaled(int ms) const;

    QSerialPort& port;
    double waitScale = 1.0;
    double pauseScale = 1.0;
};
