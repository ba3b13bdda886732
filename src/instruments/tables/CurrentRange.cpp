/*
 * Keeps the table of meter classes, finds entries by exact name or class current, and separately
 * maps a test current to a class.
 */
#include "instruments/tables/CurrentRange.h"

const QVector<CurrentRange>& currentRanges()
{
    static const QVector<CurrentRange> ranges{
        {"2", 2.0, 0.25, 0.025},      {"10", 10.0, 2.5, 0.25},   {"20", 20.0, 2.5, 0.25},
        {"100", 100.0, 15.0, 1.5},    {"200", 200.0, 30.0, 3.0}, {"320", 320.0, 50.0, 5.0},
        {"480", 480.0, 50.0, 5.0},
    };
    return ranges;
}

const QStringList& meterClassNames()
{
    static const QStringList names = [] {
        QStringList list;
        // Derived from the table, so a class added there shows up here at the same index.
        for (const CurrentRange& range : currentRanges())
            list.append(range.name);
        return list;
    }();
    return names;
}

CurrentRange getRangeByName(const QString& name)
{
    for (const CurrentRange& range : currentRanges()) {
        if (range.name == name)
            return range;
    }
    return CurrentRange();
}

CurrentRange getRangeByValue(double value)
{
    for (const CurrentRange& range : currentRanges()) {
        // Exact comparison of doubles: 200.0 finds "200", while 199.9 gives a blank range.
        if (range.classAmps == value)
            return range;
    }
    return CurrentRange();
}

int classAmpsForTestAmps(double testAmps)
{
    // The table can't be searched backwards here, since 2.5 is the default test current of both
    // "10" and "20"; this mapping settles on 20, and likewise on 320 for 50.0.
    if (testAmps == 0.5 || testAmps == 2.5 || testAmps == 5.0 || testAmps == 10.0)
        return 20;
    if (testAmps == 15.0)
        return 100;
    if (testAmps == 30.0 || testAmps == 45.0)
        return 200;
    if (testAmps == 50.0 || testAmps == 80.0)
        return 320;
    return 200;
}
