#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// One model of the Vorel family (test stations, socket modules, test
// modules). The defaults are those of a model without an entry.
class DeviceModelInfo
{
public:
    DeviceModelInfo() = default;
    DeviceModelInfo(const QString& name, int modelClass, bool hasK8800Board, bool capability1,
                    bool capability2, bool capability3, bool isDcModule, double voltageLimit1,
                    double currentLimit1, double voltageLimit2, double currentLimit2);

    bool operator==(const DeviceModelInfo& o) const;
    bool operator!=(const DeviceModelInfo& o) const { return !(*this == o); }

    // The built-in models, each built once on first use.
    static const DeviceModelInfo& RMP_5531();
    static const DeviceModelInfo& RZL_4410();
    static const DeviceModelInfo& VPA();
    static const DeviceModelInfo& VPA1();
    static const DeviceModelInfo& VPA3();
    static const DeviceModelInfo& VNA1();
    static const DeviceModelInfo& VNA3();
    static const DeviceModelInfo& VKB();
    static const DeviceModelInfo& VKB1();
    static const DeviceModelInfo& VKB2();
    static const DeviceModelInfo& KRBZ3();
    static const DeviceModelInfo& SARN200();
    static const DeviceModelInfo& SARN350();
    static const DeviceModelInfo& ROLV100();
    static const DeviceModelInfo& RXL_4410();
    static const DeviceModelInfo& RMP_6531();

    QString name;
    int modelClass = 0;
    bool hasK8800Board = false;
    bool capability1 = false;
    bool capability2 = false;
    bool capability3 = false;
    bool isDcModule = false;
    double voltageLimit1 = 350.0;
    double currentLimit1 = 50.0;
    double voltageLimit2 = 350.0;
    double currentLimit2 = 50.0;
};

// Name -> descriptor, all sixteen built-in models.
const QMap<QString, DeviceModelInfo>& deviceModelInfos();
// The sixteen names in table order.
const QStringList& deviceModelNames();

// A copy of the named model; a default descriptor (empty name) when unknown.
DeviceModelInfo getDeviceModelInfo(const QString& name);
