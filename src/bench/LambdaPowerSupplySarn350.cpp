#include "bench/LambdaPowerSupplySarn350.h"

#include <array>
#include <cmath>

namespace {

// q = I / 3 rounded half away from zero for the first two supplies, the
// rest (fraction included) for the third.
std::array<double, 3> shares(double amperes)
{
    const double q = std::round(amperes / 3.0);
    return {{q, q, amperes - 2.0 * q}};
}

} // namespace

LambdaPowerSupplySarn350::LambdaPowerSupplySarn350(const QString& portName, QObject* parent)
    : QSerialPort(parent)
    , exchange(*this)
{
    setPortName(portName);
    LambdaCommandExchange::configure(*this);
}

LambdaPowerSupplySarn350::~LambdaPowerSupplySarn350() = default;

const QVector<int>& LambdaPowerSupplySarn350::supplyOrder()
{
    static const QVector<int> order{1, 3, 4, 5, 11, 13, 14, 15};
    return order;
}

ErrorCodeString LambdaPowerSupplySarn350::sendCommand(const QString& command)
{
    return exchange.sendCommand(command);
}

ErrorCodeString LambdaPowerSupplySarn350::checkReply(const QString& reply)
{
    return LambdaCommandExchange::checkReply(reply);
}

ErrorCodeString LambdaPowerSupplySarn350::query(const QString& command, QString& reply)
{
    return exchange.query(command, reply);
}

ErrorCodeString LambdaPowerSupplySarn350::connectSupplies()
{
    for (int address : supplyOrder()) {
        const ErrorCodeString result = exchange.addressSupply(address);
        if (!result.isOk())
            return result;
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupplySarn350::outputsOff()
{
    for (int address : supplyOrder()) {
        const ErrorCodeString result = exchange.switchOff(address);
        if (!result.isOk())
            return result;
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupplySarn350::setVoltage(double volts1, double volts2)
{
    ErrorCodeString result = exchange.programSupply(1, QStringLiteral("PV "), volts1);
    if (!result.isOk())
        return result;
    return exchange.programSupply(11, QStringLiteral("PV "), volts2);
}

ErrorCodeString LambdaPowerSupplySarn350::setCurrent(double amperes1, double amperes2)
{
    const std::array<double, 3> channel1 = shares(amperes1);
    const std::array<double, 3> channel2 = shares(amperes2);
    const int addresses1[] = {3, 4, 5};
    const int addresses2[] = {13, 14, 15};
    for (size_t i = 0; i < 3; ++i) {
        const ErrorCodeString result = exchange.programSupply(addresses1[i], QStringLiteral("PC "), channel1[i]);
        if (!result.isOk())
            return result;
    }
    for (size_t i = 0; i < 3; ++i) {
        const ErrorCodeString result = exchange.programSupply(addresses2[i], QStringLiteral("PC "), channel2[i]);
        if (!result.isOk())
            return result;
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupplySarn350::setOutput(double volts1, double volts2, double amperes1, double amperes2)
{
    const ErrorCodeString result = setVoltage(volts1, volts2);
    if (!result.isOk())
        return result;
    return setCurrent(amperes1, amperes2);
}
