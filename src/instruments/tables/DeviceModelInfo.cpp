/*
 * Defines the built-in device models, one shared constant per model, and offers them by name or as
 * an ordered list of names. A macro turns each table row into an accessor that builds its record
 * on first use. The map and the name list are both filled from one list of pointers to those
 * records, so that list decides which models a lookup can find.
 */
#include "instruments/tables/DeviceModelInfo.h"

#include <QVector>

DeviceModelInfo::DeviceModelInfo(const QString& name, int modelClass, bool hasK8800Board,
                                 bool capability1, bool capability2, bool capability3,
                                 bool isDcModule, double voltageLimit1, double currentLimit1,
                                 double voltageLimit2, double currentLimit2)
    : name(name), modelClass(modelClass), hasK8800Board(hasK8800Board),
      capability1(capability1), capability2(capability2), capability3(capability3),
      isDcModule(isDcModule), voltageLimit1(voltageLimit1), currentLimit1(currentLimit1),
      voltageLimit2(voltageLimit2), currentLimit2(currentLimit2)
{
}

bool DeviceModelInfo::operator==(const DeviceModelInfo& o) const
{
    // Limits are compared exactly, with no tolerance, which suits records copied from the same
    // constants.
    return name == o.name && modelClass == o.modelClass && hasK8800Board == o.hasK8800Board
        && capability1 == o.capability1 && capability2 == o.capability2
        && capability3 == o.capability3 && isDcModule == o.isDcModule
        && voltageLimit1 == o.voltageLimit1 && currentLimit1 == o.currentLimit1
        && voltageLimit2 == o.voltageLimit2 && currentLimit2 == o.currentLimit2;
}

// name, class, K8800 board, capability 1..3, DC module, V1, I1, V2, I2
#define KELM_DEVICE_MODEL(accessor, ...)                                                   \
    const DeviceModelInfo& DeviceModelInfo::accessor()                                     \
    {                                                                                      \
        static const DeviceModelInfo info(__VA_ARGS__);                                    \
        return info;                                                                       \
    }

// The first argument becomes the accessor's name and the rest go to the constructor in order. The
// VKB1 row, for example, gives class 3, the board, three capabilities, no DC module, and 350 and
// 100 for both limit pairs. Lookups use the quoted name, so "RMP-5531" with a hyphen is found and
// "RMP_5531" is not. In these rows the board flag is true exactly where the class is 3.
KELM_DEVICE_MODEL(RMP_5531, "RMP-5531", 1, false, false, true, true, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(RZL_4410, "RZL-4410", 2, false, true, true, true, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(VPA, "VPA", 1, false, false, true, true, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(VPA1, "VPA1", 2, false, false, true, true, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(VPA3, "VPA3", 3, true, false, true, true, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(VNA1, "VNA1", 2, false, true, true, true, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(VNA3, "VNA3", 3, true, true, true, true, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(VKB, "VKB", 3, true, true, true, true, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(VKB1, "VKB1", 3, true, true, true, true, false, 350.0, 100.0, 350.0, 100.0)
KELM_DEVICE_MODEL(VKB2, "VKB2", 3, true, true, true, true, false, 350.0, 200.0, 350.0, 200.0)
KELM_DEVICE_MODEL(KRBZ3, "KRBZ3", 3, true, false, false, false, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(SARN200, "SARN200", 0, false, true, false, false, true, 500.0, 200.0, 0.0, 0.0)
KELM_DEVICE_MODEL(SARN350, "SARN350", 0, false, true, false, false, true, 500.0, 600.0, 0.0, 0.0)
KELM_DEVICE_MODEL(ROLV100, "ROLV100", 3, true, true, false, false, false, 350.0, 100.0, 350.0, 100.0)
KELM_DEVICE_MODEL(RXL_4410, "RXL-4410", 2, false, true, false, false, false, 350.0, 50.0, 350.0, 50.0)
KELM_DEVICE_MODEL(RMP_6531, "RMP-6531", 3, true, false, true, true, false, 350.0, 50.0, 350.0, 50.0)

#undef KELM_DEVICE_MODEL

namespace {

// In table order.
QVector<const DeviceModelInfo*> builtInModels()
{
    // A new model needs a declaration in the class, a row above and an entry here; without the
    // entry its accessor works but lookups by name miss it. The pointers stay valid because they
    // refer to function-local statics.
    return {&DeviceModelInfo::RMP_5531(), &DeviceModelInfo::RZL_4410(), &DeviceModelInfo::VPA(),
            &DeviceModelInfo::VPA1(),     &DeviceModelInfo::VPA3(),     &DeviceModelInfo::VNA1(),
            &DeviceModelInfo::VNA3(),     &DeviceModelInfo::VKB(),      &DeviceModelInfo::VKB1(),
            &DeviceModelInfo::VKB2(),     &DeviceModelInfo::KRBZ3(),    &DeviceModelInfo::SARN200(),
            &DeviceModelInfo::SARN350(),  &DeviceModelInfo::ROLV100(),  &DeviceModelInfo::RXL_4410(),
            &DeviceModelInfo::RMP_6531()};
}

} // namespace

const QMap<QString, DeviceModelInfo>& deviceModelInfos()
{
    static const QMap<QString, DeviceModelInfo> map = [] {
        QMap<QString, DeviceModelInfo> m;
        // Inserting an existing key replaces its value, so names must be unique or the earlier
        // model is lost from the map.
        for (const DeviceModelInfo* info : builtInModels())
            m.insert(info->name, *info);
        return m;
    }();
    return map;
}

const QStringList& deviceModelNames()
{
    static const QStringList names = [] {
        QStringList list;
        // Read from the pointer list and not from the map, whose keys are sorted by name and would
        // lose the table order.
        for (const DeviceModelInfo* info : builtInModels())
            list.append(info->name);
        return list;
    }();
    return names;
}

DeviceModelInfo getDeviceModelInfo(const QString& name)
{
    // Test for an empty name to recognize an unknown model: class 0 also belongs to the two DC
    // modules, and the default limits of 350 and 50 look like those of a real entry.
    return deviceModelInfos().value(name, DeviceModelInfo());
}
