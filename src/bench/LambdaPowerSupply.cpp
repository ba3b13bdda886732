#include "bench/LambdaPowerSupply.h"

#include <cmath>

LambdaPowerSupply::LambdaPowerSupply(const QString& portName, QObject* parent)
    : QSerialPort(parent)
    , exchange(*this)
{
    setPortName(portName);
    LambdaCommandExchange::configure(*this);
    groups[0].enabled = true;
    groups[0].voltageAddresses = {1};
    groups[0].currentAddresses = {3, 4, 5};
    groups[2].enabled = true;
    groups[2].voltageAddresses = {10};
    groups[2].currentAddresses = {13, 14, 15};
}

LambdaPowerSupply::~LambdaPowerSupply() = default;

ErrorCodeString LambdaPowerSupply::sendCommand(const QString& command)
{
    return exchange.sendCommand(command);
}

ErrorCodeString LambdaPowerSupply::checkReply(const QString& reply)
{
    return LambdaCommandExchange::checkReply(reply);
}

ErrorCodeString LambdaPowerSupply::query(const QString& command, QString& reply)
{
    return exchange.query(command, reply);
}

ErrorCodeString LambdaPowerSupply::setVoltage(double volts, int address)
{
    return exchange.programSupply(address, QStringLiteral("PV "), volts);
}

ErrorCodeString LambdaPowerSupply::setCurrent(double amperes, int address)
{
    return exchange.programSupply(address, QStringLiteral("PC "), amperes);
}

void LambdaPowerSupply::setGroupsEnabled(bool group1, bool group2, bool group3)
{
    groups[0].enabled = group1;
    groups[1].enabled = group2;
    groups[2].enabled = group3;
}

ErrorCodeString LambdaPowerSupply::checkLayout() const
{
    for (size_t g = 0; g < groups.size(); ++g) {
        const LambdaSupplyGroup& group = groups[g];
        if (group.enabled && (voltageCount > group.voltageAddresses.size()
                              || currentCount > group.currentAddresses.size()))
            return ErrorCodeString(4, QStringLiteral("Group %1 lists fewer supplies than the supply counts")
                                          .arg(g + 1));
    }
    return ErrorCodeString();
}

QVector<double> LambdaPowerSupply::currentShares(double amperes, int supplies)
{
    QVector<double> shares;
    if (supplies < 1)
        return shares;
    const double whole = std::trunc(amperes);
    const double q = std::trunc(amperes / supplies);
    double r = std::fmod(whole, static_cast<double>(supplies));
    for (int i = 0; i < supplies; ++i) {
        if (r > 0) {
            shares.append(q + 1);
            r -= 1;
        } else {
            shares.append(q);
        }
    }
    // The fraction of an ampere goes to the last supply.
    shares.last() += amperes - whole;
    return shares;
}

ErrorCodeString LambdaPowerSupply::connectSupplies()
{
    ErrorCodeString result = checkLayout();
    if (!result.isOk())
        return result;
    for (const LambdaSupplyGroup& group : groups) {
        if (!group.enabled)
            continue;
        for (int i = 0; i < voltageCount; ++i) {
            result = exchange.addressSupply(group.voltageAddresses[i]);
            if (!result.isOk())
                return result;
        }
        for (int i = 0; i < currentCount; ++i) {
            result = exchange.addressSupply(group.currentAddresses[i]);
            if (!result.isOk())
                return result;
        }
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupply::outputsOff()
{
    ErrorCodeString result = checkLayout();
    if (!result.isOk())
        return result;
    for (const LambdaSupplyGroup& group : groups) {
        if (!group.enabled)
            continue;
        for (int i = 0; i < voltageCount; ++i) {
            result = setVoltage(0.0, group.voltageAddresses[i]);
            if (!result.isOk())
                return result;
        }
        for (int i = 0; i < currentCount; ++i) {
            result = setCurrent(0.0, group.currentAddresses[i]);
            if (!result.isOk())
                return result;
        }
    }
    return ErrorCodeString();
}

ErrorCodeString LambdaPowerSupply::setOutput(const std::array<double, 3>& voltages,
                                             const std::array<double, 3>& currents)
{
    ErrorCodeString result = checkLayout();
    if (!result.isOk())
        return result;
    for (size_t g = 0; g < groups.size(); ++g) {
        const LambdaSupplyGroup& group = groups[g];
        if (!group.enabled)
            continue;
        for (int i = 0; i < voltageCount; ++i) {
            result = setVoltage(voltages[g], group.voltageAddresses[i]);
            if (!result.isOk())
                return result;
        }
        const QVector<double> shares = currentShares(currents[g], currentCount);
        for (int i = 0; i < shares.size(); ++i) {
            result = setCurrent(shares[i], group.currentAddresses[i]);
            if (!result.isOk())
                return result;
        }
    }
    return ErrorCodeString();
}
