#include "instruments/tables/Service.h"

namespace {

constexpr ServicePhasor off{};

ServicePhasor v(double magnitude, double angle)
{
    return ServicePhasor(magnitude, angle);
}

// A current channel at the test current.
ServicePhasor i(double angle)
{
    return ServicePhasor(-1.0, angle);
}

const QStringList& loadPointsL0()
{
    static const QStringList list{"CL", "FL", "LL", "PF", "PFL", "RFL", "RLL", "CR"};
    return list;
}

const QStringList& loadPointsL1()
{
    static const QStringList list{"CL", "FL", "LL", "PF", "PFL", "RFL", "RLL", "ADV", "CR"};
    return list;
}

// Elements A and C.
const QStringList& loadPointsL2()
{
    static const QStringList list = loadPointsL1()
        + QStringList{"AFL", "ALL", "APF", "APFL", "CFL", "CLL", "CPF", "CPFL"};
    return list;
}

// All three elements.
const QStringList& loadPointsL3()
{
    static const QStringList list = loadPointsL1()
        + QStringList{"AFL", "ALL", "APF", "APFL", "BFL", "BLL", "BPF", "BPFL",
                      "CFL", "CLL", "CPF", "CPFL"};
    return list;
}

QMap<QString, Service> mapByName(const QVector<const Service*>& services)
{
    QMap<QString, Service> map;
    for (const Service* s : services)
        map.insert(s->name, *s);
    return map;
}

QVector<const Service*> standardServiceList()
{
    return {&Service::wire2Ph1(),     &Service::wire3Ph1(),     &Service::wire3DeltaCg(),
            &Service::wire3Network(), &Service::wire4Wye2V2I(), &Service::wire4Wye2V3I(),
            &Service::wire4Wye(),     &Service::wire4Delta3V2I(), &Service::wire4Delta()};
}

QVector<const Service*> spServiceList()
{
    return {&Service::spWire2Ph1(),     &Service::spWire3Residential(), &Service::spWire3Network(),
            &Service::spWire4Wye2V3I(), &Service::spWire4Wye(),         &Service::spWire4Delta()};
}

QStringList namesOf(const QVector<const Service*>& services)
{
    QStringList names;
    for (const Service* s : services)
        names.append(s->name);
    return names;
}

} // namespace

Service::Service(const QString& name, const QVector<ServicePhasor>& channelList,
                 const QStringList& loadPointList)
    : name(name), loadPoints(loadPointList)
{
    if (channelList.size() >= 6) {
        for (int k = 0; k < 6; ++k)
            channels[static_cast<std::size_t>(k)] = channelList.at(k);
    }
}

ServicePhasor Service::channel(unsigned index) const
{
    if (index < channels.size())
        return channels[index];
    return ServicePhasor();
}

bool Service::isSpService() const
{
    return name == QLatin1String("Universal") || spServiceNames().contains(name);
}

bool Service::operator==(const Service& o) const
{
    return name == o.name && channels == o.channels && loadPoints == o.loadPoints;
}

// Channels in the order Va, Vb, Vc, Ia, Ib, Ic.
const Service& Service::universal()
{
    static const Service s("Universal", {off, off, off, off, off, off}, loadPointsL0());
    return s;
}

const Service& Service::wire2Ph1()
{
    static const Service s("2-Wire, 1 Ph", {v(120, 0), off, off, i(0), off, off}, loadPointsL1());
    return s;
}

const Service& Service::wire3Ph1()
{
    static const Service s("3-Wire, 1 Ph", {v(120, 0), off, v(120, 180), i(0), off, i(180)},
                           loadPointsL2());
    return s;
}

const Service& Service::wire4Wye()
{
    static const Service s("4-Wire, Wye",
                           {v(120, 0), v(120, 120), v(120, 240), i(0), i(120), i(240)},
                           loadPointsL3());
    return s;
}

const Service& Service::wire4Delta()
{
    static const Service s("4-Wire, Delta",
                           {v(120, 0), v(120, 180), v(208, 270), i(30), i(150), i(270)},
                           loadPointsL3());
    return s;
}

const Service& Service::spWire2Ph1()
{
    static const Service s("SP 2-Wire, 1 Ph", {v(120, 0), off, off, i(0), off, off},
                           loadPointsL1());
    return s;
}

const Service& Service::spWire4Wye()
{
    static const Service s("SP 4-Wire, Wye", {v(120, 0), v(120, 0), v(120, 0), i(0), i(0), i(0)},
                           loadPointsL3());
    return s;
}

const Service& Service::wire3DeltaCg()
{
    static const Service s("3-Wire, Delta CG", {v(240, 0), off, v(240, 300), i(30), off, i(270)},
                           loadPointsL2());
    return s;
}

const Service& Service::wire3Network()
{
    static const Service s("3-Wire, Network", {v(120, 0), off, v(120, 240), i(0), off, i(240)},
                           loadPointsL2());
    return s;
}

const Service& Service::wire4Wye2V2I()
{
    static const Service s("4-Wire, Wye (2V2I)",
                           {v(120, 0), off, v(120, 240), i(330), off, i(270)}, loadPointsL2());
    return s;
}

const Service& Service::wire4Wye2V3I()
{
    static const Service s("4-Wire, Wye (2V3I)",
                           {v(120, 0), off, v(120, 240), i(0), i(120), i(240)}, loadPointsL3());
    return s;
}

const Service& Service::spWire4Delta()
{
    static const Service s("SP 4-Wire, Delta", {v(240, 0), off, v(240, 0), i(0), i(180), i(0)},
                           loadPointsL3());
    return s;
}

const Service& Service::wire4Delta3V2I()
{
    static const Service s("4-Wire, Delta (3V2I)",
                           {v(120, 0), v(120, 180), v(208, 270), i(30), off, i(270)},
                           loadPointsL2());
    return s;
}

const Service& Service::spWire3Network()
{
    static const Service s("SP 3-Wire, Network", {v(120, 0), off, v(120, 0), i(0), off, i(0)},
                           loadPointsL2());
    return s;
}

const Service& Service::spWire4Wye2V3I()
{
    static const Service s("SP 4-Wire, Wye (2V3I)",
                           {v(120, 0), off, v(120, 0), i(0), i(180), i(0)}, loadPointsL3());
    return s;
}

const Service& Service::spWire3Residential()
{
    static const Service s("SP 3-Wire, Residential", {v(240, 0), off, off, i(0), off, i(180)},
                           loadPointsL2());
    return s;
}

const QStringList& standardServiceNames()
{
    static const QStringList names = namesOf(standardServiceList());
    return names;
}

const QMap<QString, Service>& standardServices()
{
    static const QMap<QString, Service> map = mapByName(standardServiceList());
    return map;
}

const QStringList& spServiceNames()
{
    static const QStringList names = namesOf(spServiceList());
    return names;
}

const QMap<QString, Service>& spServices()
{
    static const QMap<QString, Service> map = mapByName(spServiceList());
    return map;
}

const QStringList& extraResultServiceNames()
{
    static const QStringList names{"Single 240V",   "SP 240V A CR", "SP 120 A BR C",
                                   "SP 240 A BR C", "SP 120 A B C", "SP 120 A C"};
    return names;
}

Service getService(const QString& name)
{
    const auto standard = standardServices().constFind(name);
    if (standard != standardServices().constEnd())
        return standard.value();
    const auto sp = spServices().constFind(name);
    if (sp != spServices().constEnd())
        return sp.value();
    if (name == QLatin1String("Universal"))
        return Service::universal();
    return Service();
}
