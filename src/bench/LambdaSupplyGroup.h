#pragma once

#include <QVector>

// One group of Lambda supplies on a line: the supplies that set the voltage
// and those that share the current, in command order. A disabled group
// receives no command.
class LambdaSupplyGroup
{
public:
    bool enabled = false;
    QVector<int> voltageAddresses;
    QVector<int> currentAddresses;
};
