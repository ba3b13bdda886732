#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A meter class (class current rating) with its default test current.
// A blank range (empty name) stands for "no such class".
struct CurrentRange
{
    QString name;
    double classAmps = 0.0;     // also the highest test current allowed
    double testAmps = 0.0;      // default test current
    double lightLoadAmps = 0.0; // a tenth of the test current

    CurrentRange() = default;
    CurrentRange(const QString& name, double classAmps, double testAmps, double lightLoadAmps)
        : name(name), classAmps(classAmps), testAmps(testAmps), lightLoadAmps(lightLoadAmps)
    {
    }

    bool operator==(const CurrentRange& o) const
    {
        return name == o.name && classAmps == o.classAmps && testAmps == o.testAmps
            && lightLoadAmps == o.lightLoadAmps;
    }
    bool operator!=(const CurrentRange& o) const { return !(*this == o); }
};

// The seven classes, ascending.
const QVector<CurrentRange>& currentRanges();
// Their names, in the same order.
const QStringList& meterClassNames();

// The first range of that exact name; a blank range when none.
CurrentRange getRangeByName(const QString& name);
// The first range whose class current equals `value` exactly; a blank range when none.
CurrentRange getRangeByValue(double value);
// The meter class for a test current, by a fixed mapping (200 for any
// value it does not list).
int classAmpsForTestAmps(double testAmps);
