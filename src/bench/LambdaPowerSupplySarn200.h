#pragma once

#include "bench/LambdaCommandExchange.h"
#include "core/ErrorCodeString.h"

#include <QSerialPort>
#include <QString>
#include <QVector>

// The Lambda supply set of the Sarn200 DC standard: one channel, supplies 1
// and 2 both given the channel voltage, 3 and 4 both the whole channel
// current. Every call blocks; the port opens on the first command.
class LambdaPowerSupplySarn200 : public QSerialPort
{
    Q_OBJECT

public:
    LambdaPowerSupplySarn200(const QString& portName, QObject* parent = nullptr);
    ~LambdaPowerSupplySarn200() override;

    ErrorCodeString sendCommand(const QString& command);
    static ErrorCodeString checkReply(const QString& reply);
    ErrorCodeString query(const QString& command, QString& reply);

    ErrorCodeString connectSupplies();
    ErrorCodeString outputsOff();
    ErrorCodeString setVoltage(double volts);
    ErrorCodeString setCurrent(double amperes);
    ErrorCodeString setOutput(double volts, double amperes);

    static const QVector<int>& supplyOrder();

    // Scales the time-outs and pauses (1: as built).
    void setWaitScale(double scale) { exchange.setWaitScale(scale); }

private:
    LambdaCommandExchange exchange;
};
