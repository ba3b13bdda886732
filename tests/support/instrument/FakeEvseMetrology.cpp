/*
 * Turns the levels the metrology fake measured into full result replies, with its last acquisition
 * deciding the duration and the power pairs. Both request types go through reply(), which first
 * spends any failure armed by failNext() and then builds the result afresh, so nothing computed is
 * kept between requests. The form fixed at construction selects the AC or DC key names and
 * formulas. The instrument's handlers hold a pointer to this object, and it holds a reference to
 * the metrology, so both must outlive the last request.
 */
#include "support/instrument/FakeEvseMetrology.h"

#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeMetrology.h"

#include <QJsonArray>

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

// Brings an angle into the range from -180 up to, but not including, 180. fmod keeps the sign of
// its argument, hence the correction: 270 gives 90 and then -90, while -200 gives -20, is raised
// to 340 and ends as 160.
double wrap(double degrees)
{
    double r = std::fmod(degrees + 180.0, 360.0);
    if (r < 0)
        r += 360.0;
    return r - 180.0;
}

// A channel outside the list counts as 0, which lets a power pair leave out v2 without a special
// case.
double at(const QVector<double>& values, int channel)
{
    return channel >= 0 && channel < values.size() ? values[channel] : 0.0;
}

} // namespace

FakeEvseMetrology::FakeEvseMetrology(FakeInstrument& instrument, FakeMetrology& metrology, Form form)
    : metrology(metrology), form(form)
{
    for (const char* type : {"getTdResults", "getFdResults"}) {
        const QString name = QLatin1String(type);
        instrument.setHandler(QStringLiteral("elevated"), name, [this, name](const QJsonObject&) { return reply(name); });
    }
}

void FakeEvseMetrology::failNext(const QString& type, int count, int code, const QString& text)
{
    // Replaces a failure already set for this type; the counts don't add up.
    failures.insert(type, Failure{count, code, text});
}

QJsonObject FakeEvseMetrology::reply(const QString& type)
{
    // operator[] creates an entry with count 0 for a type that was not set to fail, so the request
    // goes on to the results.
    Failure& failure = failures[type];
    if (failure.count > 0) {
        --failure.count;
        return QJsonObject{{QStringLiteral("errorCode"), failure.code}, {QStringLiteral("errorString"), failure.text}};
    }
    if (type == QLatin1String("getTdResults"))
        return QJsonObject{{QStringLiteral("tdResults"), tdResults()}};
    return QJsonObject{{QStringLiteral("fdResults"), fdResults()}};
}

QJsonObject FakeEvseMetrology::fdResults() const
{
    const FakeMetrology::Signal s = metrology.measured();
    const QJsonObject acquire = metrology.lastAcquire();
    // Without a duration in the last acquisition one second is assumed; 2 seconds give 30 results
    // of 1/15 s each.
    const double t = acquire.value(QStringLiteral("seconds")).toDouble(1.0);
    const bool ac = form == Ac;
    QJsonArray inst;
    QJsonArray sum;
    for (int j = 0; j < s.rms.size(); ++j) {
        const QString level = ac ? QStringLiteral("acRms") : QStringLiteral("dc");
        inst.append(QJsonObject{{level, s.rms[j]}, {QStringLiteral("phase"), ac ? s.phase[j] : 0.0}});
        QJsonObject c{{level, s.rms[j]},
                      {QStringLiteral("phase"), ac ? s.phase[j] : 0.0},
                      {QStringLiteral("trueRms"), s.rms[j]},
                      {QStringLiteral("seconds"), 1.0 / 15.0},
                      {QStringLiteral("numFds"), 15.0 * t}};
        if (ac)
            c.insert(QStringLiteral("rmsFund"), s.rms[j]);
        sum.append(c);
    }
    const QJsonArray pairs = acquire.value(QStringLiteral("powerPair")).toArray();
    QJsonArray power;
    // There are always three entries. A pair that is absent or not enabled yields just pulses -1,
    // since at() past the end gives an undefined value and so an empty object.
    for (int k = 0; k < 3; ++k) {
        const QJsonObject pair = pairs.at(k).toObject();
        if (!pair.value(QStringLiteral("ena")).toBool()) {
            power.append(QJsonObject{{QStringLiteral("pulses"), -1}});
            continue;
        }
        // -99 is no valid channel, so a missing key adds 0 through at().
        const int v1 = pair.value(QStringLiteral("v1")).toInt(-99);
        const int v2 = pair.value(QStringLiteral("v2")).toInt(-99);
        const int i1 = pair.value(QStringLiteral("i1")).toInt(-99);
        const double v = at(s.rms, v1) + at(s.rms, v2);
        const double i = at(s.rms, i1);
        QJsonObject p{{QStringLiteral("seconds"), t}, {QStringLiteral("numFds"), 15.0 * t},
                      {QStringLiteral("pulses"), -1}};
        if (ac) {
            const double vPhase = at(s.phase, v1);
            const double iPhase = at(s.phase, i1);
            // With 120 V, 5 A and a difference of 60 degrees over 2 seconds: 600 VA, 300 W, pf 0.5
            // and 300 * 2 / 3600 = 0.167 Wh.
            const double diff = wrap(iPhase - vPhase);
            const double va = v * i;
            const double w = va * std::cos(diff * pi / 180.0);
            p.insert(QStringLiteral("vAcRms"), v);
            p.insert(QStringLiteral("iAcRms"), i);
            p.insert(QStringLiteral("vRmsFund"), v);
            p.insert(QStringLiteral("iRmsFund"), i);
            p.insert(QStringLiteral("vPhase"), vPhase);
            p.insert(QStringLiteral("iPhase"), iPhase);
            p.insert(QStringLiteral("phaseDiff"), diff);
            p.insert(QStringLiteral("realPower"), w);
            p.insert(QStringLiteral("apparentPower"), va);
            p.insert(QStringLiteral("realEnergy"), w * t / 3600.0);
            p.insert(QStringLiteral("apparentEnergy"), va * t / 3600.0);
            p.insert(QStringLiteral("pf"), va == 0.0 ? 0.0 : w / va);
        } else {
            p.insert(QStringLiteral("vDc"), v);
            p.insert(QStringLiteral("iDc"), i);
            p.insert(QStringLiteral("trueVRms"), v);
            p.insert(QStringLiteral("trueIRms"), i);
            p.insert(QStringLiteral("trueRealPower"), v * i);
            p.insert(QStringLiteral("trueApparentPower"), v * i);
            p.insert(QStringLiteral("trueRealEnergy"), v * i * t / 3600.0);
            p.insert(QStringLiteral("trueApparentEnergy"), v * i * t / 3600.0);
        }
        power.append(p);
    }
    return QJsonObject{{QStringLiteral("chanInst"), inst}, {QStringLiteral("chanSum"), sum},
                       {QStringLiteral("powerSum"), power}};
}

QJsonObject FakeEvseMetrology::tdResults() const
{
    const FakeMetrology::Signal s = metrology.measured();
    const double t = metrology.lastAcquire().value(QStringLiteral("seconds")).toDouble(1.0);
    const bool ac = form == Ac;
    QJsonArray sum;
    for (int j = 0; j < s.rms.size(); ++j)
        sum.append(QJsonObject{{ac ? QStringLiteral("acRms") : QStringLiteral("dc"), s.rms[j]},
                               {QStringLiteral("trueRms"), s.rms[j]},
                               {QStringLiteral("seconds"), t},
                               {QStringLiteral("numTds"), 60.0 * t}});
    QJsonArray power;
    // These entries carry no voltage, current or power, whichever pairs the acquisition enabled.
    for (int k = 0; k < 3; ++k)
        power.append(QJsonObject{{QStringLiteral("seconds"), t}, {QStringLiteral("pulses"), -1}});
    return QJsonObject{{QStringLiteral("chanSum"), sum}, {QStringLiteral("powerSum"), power}};
}
