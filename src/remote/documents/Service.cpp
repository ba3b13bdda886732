#include "remote/documents/Service.h"

namespace kelmremote {

Service::Service(int id, int variant, const QString& name, const QVector<ServicePhasor>& phasors)
    : id(id)
    , variant(variant)
    , name(name)
{
    if (phasors.size() < int(channels.size()))
        return;
    for (size_t i = 0; i < channels.size(); ++i)
        channels[i] = phasors.at(int(i));
}

bool Service::operator==(const Service& other) const
{
    if (id != other.id || variant != other.variant || name != other.name)
        return false;
    for (size_t i = 0; i < channels.size(); ++i) {
        if (!(channels[i].magnitude == other.channels[i].magnitude)
            || !(channels[i].angle == other.channels[i].angle))
            return false;
    }
    return true;
}

namespace {

using P = ServicePhasor;

} // namespace

const Service& Service::wire2Ph1()
{
    static const Service s(1, 0, QStringLiteral("2-Wire, 1 Ph"),
                           {P(120, 0), P(0, 0), P(0, 0), P(5, 0), P(0, 0), P(0, 0)});
    return s;
}

const Service& Service::wire3Ph1()
{
    static const Service s(2, 0, QStringLiteral("3-Wire, 1 Ph"),
                           {P(120, 0), P(0, 0), P(120, 180), P(5, 0), P(0, 0), P(5, 180)});
    return s;
}

const Service& Service::wire3DeltaCg()
{
    static const Service s(3, 0, QStringLiteral("3-Wire, Delta CG"),
                           {P(240, 0), P(0, 0), P(240, 300), P(5, 30), P(0, 0), P(5, 270)});
    return s;
}

const Service& Service::wire3Network()
{
    static const Service s(4, 0, QStringLiteral("3-Wire, Network"),
                           {P(120, 0), P(0, 0), P(120, 240), P(5, 0), P(0, 0), P(5, 240)});
    return s;
}

const Service& Service::wire4Wye2V2I()
{
    static const Service s(5, 0, QStringLiteral("4-Wire, Wye (2V2I)"),
                           {P(120, 0), P(0, 0), P(120, 240), P(5, 330), P(0, 0), P(5, 270)});
    return s;
}

const Service& Service::wire4Wye2V3I()
{
    static const Service s(6, 0, QStringLiteral("4-Wire, Wye (2V3I)"),
                           {P(120, 0), P(0, 0), P(120, 240), P(5, 0), P(5, 120), P(5, 240)});
    return s;
}

const Service& Service::wire4Wye()
{
    static const Service s(7, 0, QStringLiteral("4-Wire, Wye"),
                           {P(120, 0), P(120, 120), P(120, 240), P(5, 0), P(5, 120), P(5, 240)});
    return s;
}

const Service& Service::wire4Delta3V2I()
{
    static const Service s(8, 0, QStringLiteral("4-Wire, Delta (3V2I)"),
                           {P(120, 0), P(120, 180), P(208, 270), P(5, 30), P(0, 0), P(5, 270)});
    return s;
}

const Service& Service::wire4Delta()
{
    static const Service s(9, 0, QStringLiteral("4-Wire, Delta"),
                           {P(120, 0), P(120, 180), P(208, 270), P(5, 30), P(5, 150), P(5, 270)});
    return s;
}

} // namespace kelmremote
