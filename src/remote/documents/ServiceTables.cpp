#include "remote/documents/ServiceTables.h"

namespace kelmremote {

namespace {

const QVector<Service>& builtInServices()
{
    static const QVector<Service> services{
        Service::wire2Ph1(),     Service::wire3Ph1(),     Service::wire3DeltaCg(),
        Service::wire3Network(), Service::wire4Wye2V2I(), Service::wire4Wye2V3I(),
        Service::wire4Wye(),     Service::wire4Delta3V2I(), Service::wire4Delta()};
    return services;
}

} // namespace

const QStringList& serviceNameList()
{
    static const QStringList names = []() {
        QStringList list;
        for (const Service& service : builtInServices())
            list.append(service.name);
        return list;
    }();
    return names;
}

const QVector<Service>& serviceTable()
{
    static const QVector<Service> table = QVector<Service>{Service()} + builtInServices();
    return table;
}

const QMap<QString, Service>& serviceByName()
{
    static const QMap<QString, Service> byName = []() {
        QMap<QString, Service> map;
        for (const Service& service : builtInServices())
            map.insert(service.name, service);
        return map;
    }();
    return byName;
}

const QVector<MeterFormPreset>& meterFormPresetTable()
{
    static const QVector<MeterFormPreset> table{
        MeterFormPreset(3, false, 20, 0.6, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair()},
                        {Service::wire2Ph1()}),
        MeterFormPreset(4, false, 20, 0.6, false,
                        {MetPowerPair(true, 0, 2, 3, 5, 0.5),
                         MetPowerPair(),
                         MetPowerPair()},
                        {Service::wire3Ph1()}),
        MeterFormPreset(5, false, 20, 1.2, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(), Service::wire4Wye2V2I()}),
        MeterFormPreset(6, false, 20, 1.8, false,
                        {MetPowerPair(true, 0, -99, 3, 4, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, 4, 1.0)},
                        {Service::wire4Wye2V3I()}),
        MeterFormPreset(8, false, 20, 2.4, false,
                        {MetPowerPair(true, 0, 1, 3, 4, 0.5),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire4Delta()}),
        MeterFormPreset(9, false, 20, 1.8, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(true, 1, -99, 4, -99, 1.0),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire4Wye(), Service::wire4Delta()}),
        MeterFormPreset(10, false, 20, 1.8, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(true, 1, -99, 4, -99, 1.0),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire4Wye(), Service::wire4Delta()}),
        MeterFormPreset(11, false, 20, 2.4, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(true, 1, -99, 4, -99, 1.0),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire4Delta()}),
        MeterFormPreset(26, false, 20, 1.2, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(), Service::wire4Wye2V2I()}),
        MeterFormPreset(29, false, 20, 1.2, false,
                        {MetPowerPair(true, 0, -99, 3, 4, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, 4, 1.0)},
                        {Service::wire4Wye2V3I()}),
        MeterFormPreset(35, false, 20, 1.2, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(), Service::wire4Wye2V2I()}),
        MeterFormPreset(36, false, 20, 1.8, false,
                        {MetPowerPair(true, 0, -99, 3, 4, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, 4, 1.0)},
                        {Service::wire4Wye2V3I()}),
        MeterFormPreset(39, false, 20, 1.8, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(true, 1, -99, 4, -99, 1.0),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire4Wye(), Service::wire4Delta()}),
        MeterFormPreset(45, false, 20, 1.2, false,
                        {MetPowerPair(true, 0, 1, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(), Service::wire4Wye2V2I(), Service::wire4Delta3V2I()}),
        MeterFormPreset(46, false, 20, 1.8, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(true, 0, -1, 4, -99, 1.0),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire4Wye2V3I()}),
        MeterFormPreset(56, false, 20, 1.2, false,
                        {MetPowerPair(true, 0, 1, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(), Service::wire4Wye2V2I(), Service::wire4Delta3V2I()}),
        MeterFormPreset(66, false, 20, 1.2, false,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(), Service::wire4Wye2V2I()}),
        MeterFormPreset(76, false, 20, 1.8, false,
                        {MetPowerPair(true, 0, -99, 3, 4, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, 4, 1.0)},
                        {Service::wire4Wye2V3I()}),
        MeterFormPreset(103, false, 20, 0.6, true,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair()},
                        {Service::wire2Ph1()}),
        MeterFormPreset(106, false, 20, 1.8, true,
                        {MetPowerPair(true, 0, -99, 3, 4, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, 4, 1.0)},
                        {Service::wire4Wye2V3I()}),
        MeterFormPreset(109, false, 20, 1.8, true,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(true, 1, -99, 4, -99, 1.0),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire4Wye(), Service::wire4Delta()}),
        MeterFormPreset(135, false, 20, 1.2, true,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network()}),
        MeterFormPreset(136, false, 20, 1.8, true,
                        {MetPowerPair(true, 0, -99, 3, 4, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, 4, 1.0)},
                        {Service::wire4Wye2V3I()}),
        MeterFormPreset(145, false, 20, 1.2, true,
                        {MetPowerPair(true, 0, 1, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(), Service::wire4Wye2V2I(), Service::wire4Delta3V2I()}),
        MeterFormPreset(166, false, 20, 1.2, true,
                        {MetPowerPair(true, 0, -99, 3, -99, 1.0),
                         MetPowerPair(),
                         MetPowerPair(true, 2, -99, 5, -99, 1.0)},
                        {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network()}),
    };
    return table;
}

MeterFormPreset getMeterFormPreset(quint8 formNumber)
{
    for (const MeterFormPreset& preset : meterFormPresetTable()) {
        if (preset.formNumber == formNumber)
            return preset;
    }
    return MeterFormPreset();
}

} // namespace kelmremote
