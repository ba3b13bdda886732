#pragma once

#include "remote/documents/ServicePhasor.h"

#include <QString>
#include <QVector>

#include <array>

namespace kelmremote {

// An electrical service: its number, name and the nominal phasors of the
// channels Va, Vb, Vc, Ia, Ib, Ic.
class Service
{
public:
    Service() = default;
    // Channels from the first six phasors; fewer than six leave all zero.
    Service(int id, int variant, const QString& name, const QVector<ServicePhasor>& phasors);

    bool operator==(const Service& other) const;
    bool operator!=(const Service& other) const { return !(*this == other); }

    // The built-in services, built on first use.
    static const Service& wire2Ph1();
    static const Service& wire3Ph1();
    static const Service& wire3DeltaCg();
    static const Service& wire3Network();
    static const Service& wire4Wye2V2I();
    static const Service& wire4Wye2V3I();
    static const Service& wire4Wye();
    static const Service& wire4Delta3V2I();
    static const Service& wire4Delta();

    int id = 0;
    int variant = 0;
    QString name;
    std::array<ServicePhasor, 6> channels;
};

} // namespace kelmremote
