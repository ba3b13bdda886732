#pragma once

#include "bench/LambdaCommandExchange.h"
#include "bench/LambdaSupplyGroup.h"
#include "core/ErrorCodeString.h"

#include <QSerialPort>
#include <QString>

#include <array>

// Lambda supplies on one serial line in up to three groups; each enabled
// group uses the first voltageSupplyCount supplies of its voltage list (all
// given the group voltage) and the first currentSupplyCount of its current
// list (sharing the group current). Every call blocks; the port opens on
// the first command and stays open.
class LambdaPowerSupply : public QSerialPort
{
    Q_OBJECT

public:
    LambdaPowerSupply(const QString& portName, QObject* parent = nullptr);
    ~LambdaPowerSupply() override;

    ErrorCodeString sendCommand(const QString& command);
    static ErrorCodeString checkReply(const QString& reply);
    ErrorCodeString query(const QString& command, QString& reply);

    ErrorCodeString setVoltage(double volts, int address);
    ErrorCodeString setCurrent(double amperes, int address);
    ErrorCodeString connectSupplies();
    ErrorCodeString outputsOff();
    // Index i belongs to group i + 1.
    ErrorCodeString setOutput(const std::array<double, 3>& voltages, const std::array<double, 3>& currents);

    void setGroupsEnabled(bool group1, bool group2, bool group3);
    void setVoltageSupplyCount(int count) { voltageCount = count; }
    void setCurrentSupplyCount(int count) { currentCount = count; }
    int voltageSupplyCount() const { return voltageCount; }
    int currentSupplyCount() const { return currentCount; }

    // The whole-ampere shares of `amperes` over `supplies` supplies, the
    // fraction added to the last one.
    static QVector<double> currentShares(double amperes, int supplies);

    // Scales the time-outs and pauses (1: as built).
    void setWaitScale(double scale) { exchange.setWaitScale(scale); }

    std::array<LambdaSupplyGroup, 3> groups;

private:
    // Code 4 when an enabled group lists fewer supplies than the counts use.
    ErrorCodeString checkLayout() const;

    int voltageCount = 1;
    int currentCount = 3;
    LambdaCommandExchange exchange;
};
