#pragma once

#include "instruments/tables/ServicePhasor.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// An electrical service: the nominal phasors of its six channels
// (Va, Vb, Vc, Ia, Ib, Ic) and the load points tests may use with it.
// A blank service (empty name) stands for "no such service".
class Service
{
public:
    Service() = default;
    // The channels are taken only when the list holds at least six entries.
    Service(const QString& name, const QVector<ServicePhasor>& channels,
            const QStringList& loadPoints);

    // Index 0..5; any other index gives a zero phasor.
    ServicePhasor channel(unsigned index) const;
    // "Universal" and the series-parallel services.
    bool isSpService() const;

    bool operator==(const Service& o) const;
    bool operator!=(const Service& o) const { return !(*this == o); }

    // The built-in services, each built once on first use.
    static const Service& universal();
    static const Service& wire2Ph1();
    static const Service& wire3Ph1();
    static const Service& wire4Wye();
    static const Service& wire4Delta();
    static const Service& spWire2Ph1();
    static const Service& spWire4Wye();
    static const Service& wire3DeltaCg();
    static const Service& wire3Network();
    static const Service& wire4Wye2V2I();
    static const Service& wire4Wye2V3I();
    static const Service& spWire4Delta();
    static const Service& wire4Delta3V2I();
    static const Service& spWire3Network();
    static const Service& spWire4Wye2V3I();
    static const Service& spWire3Residential();

    QString name;
    std::array<ServicePhasor, 6> channels{};
    QStringList loadPoints;
};

// The nine standard services, in the order the service choices show them.
const QStringList& standardServiceNames();
const QMap<QString, Service>& standardServices();
// The six series-parallel services.
const QStringList& spServiceNames();
const QMap<QString, Service>& spServices();
// Names a meter test result may carry although no service exists for them.
const QStringList& extraResultServiceNames();

// A copy of the named service; a blank service for an unknown name.
Service getService(const QString& name);
