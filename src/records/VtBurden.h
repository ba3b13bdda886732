#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A standard VT burden (120 V, 60 Hz). A blank burden (empty name) stands
// for "no such burden".
class VtBurden
{
public:
    VtBurden() = default;
    VtBurden(const QString& name, double va, double powerFactor, double resistance,
             double inductance, double impedance);

    bool operator==(const VtBurden& o) const;
    bool operator!=(const VtBurden& o) const { return !(*this == o); }

    QString name;
    double va = 0.0;
    double powerFactor = 0.0;
    double resistance = 0.0; // ohm
    double inductance = 0.0; // henry
    double impedance = 0.0;  // ohm
};

// "W", "X", "M", "Y", "Z", "ZZ", in this order; "EXT" is in neither list.
const QVector<VtBurden>& vtBurdens();
const QStringList& vtBurdenNames();
// An external load: "EXT" with all numbers 0.
const VtBurden& extVtBurden();

// The first burden of that exact name; an empty name or "EXT" gives
// extVtBurden(); any other name a blank burden.
VtBurden getVtBurden(const QString& name);
