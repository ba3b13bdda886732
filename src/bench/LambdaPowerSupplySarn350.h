#pragma once

#include "bench/LambdaCommandExchange.h"
#include "core/ErrorCodeString.h"

#include <QSerialPort>
#include <QString>
#include <QVector>

// The Lambda supply set of the Sarn350 DC standard: two channels; supply 1
// (channel 1) and 11 (channel 2) set the voltage, supplies 3, 4, 5 and 13,
// 14, 15 share the channel currents. Every call blocks; the port opens on
// the first command.
class LambdaPowerSupplySarn350 : public QSerialPort
{
    Q_OBJECT

public:
    LambdaPowerSupplySarn350(const QString& portName, QObject* parent = nullptr);
    ~LambdaPowerSupplySarn350() override;

    ErrorCodeString sendCommand(const QString& command);
    static ErrorCodeString checkReply(const QString& reply);
    ErrorCodeString query(const QString& command, QString& reply);

    ErrorCodeString connectSupplies();
    ErrorCodeString outputsOff();
    ErrorCodeString setVoltage(double volts1, double volts2);
    ErrorCodeString setCurrent(double amperes1, double amperes2);
    ErrorCodeString setOutput(double volts1, double volts2, double amperes1, double amperes2);

    static const QVector<int>& supplyOrder();

    // Scales the time-outs and pauses (1: as built).
    void setWaitScale(double scale) { exchange.setWaitScale(scale); }
    // Scales the pauses only.
    void setPauseScale(double scale) { exchange.setPauseScale(scale); }

private:
    LambdaCommandExchange exchange;
};
