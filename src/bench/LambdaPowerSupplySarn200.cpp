#include "bench/LambdaPowerSupplySarn200.h"

LambdaPowerSupplySarn200::LambdaPowerSupplySarn200(const QString& portName, QObject* parent)
    : QSerialPort(parent)
    , exchange(*this)
{
    setPortName(portName);
    LambdaCommandExchange::configure(*this);
}

LambdaPowerSupplySarn200::~LambdaPowerSupplySarn200() = default;

const QVector<int>& LambdaPowerSupplySarn200::supplyOrder()
{
    static const QVector<int> order{1, 2, 3, 4};
    return order;
}

ErrorCodeString LambdaPowerSupplySarn200::sendCommand(const QString& command)
{
    return exchange.sendCommand(command);
}

ErrorCodeString LambdaPowerSupplySarn200::checkReply(const QString& reply)
{
    return LambdaCommandExchange::checkReply(reply);
}

ErrorCodeString LambdaPowerSupplySarn200::query(const QString& command, QString& reply)
{
    return exchange.query(command, reply);
}

ErrorCodeString LambdaPowerSupplySarn200::connectSupplies()
{
    for (int address : supplyOrder()) {
        const ErrorCodeString result = exchange.addressSupply(address);
        if (!result.isOk())
            return result;
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupplySarn200::outputsOff()
{
    for (int address : supplyOrder()) {
        const ErrorCodeString result = exchange.switchOff(address);
        if (!result.isOk())
            return result;
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupplySarn200::setVoltage(double volts)
{
    for (int address : {1, 2}) {
        const ErrorCodeString result = exchange.programSupply(address, QStringLiteral("PV "), volts);
        if (!result.isOk())
            return result;
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupplySarn200::setCurrent(double amperes)
{
    for (int address : {3, 4}) {
        const ErrorCodeString result = exchange.programSupply(address, QStringLiteral("PC "), amperes);
        if (!result.isOk())
            return result;
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupplySarn200::setOutput(double volts, double amperes)
{
    const ErrorCodeString result = setVoltage(volts);
    if (!result.isOk())
        return result;
    return setCurrent(amperes);
}
