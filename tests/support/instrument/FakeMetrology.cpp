#include "support/instrument/FakeMetrology.h"

#include "support/instrument/FakeInstrument.h"

#include <QJsonArray>

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

double wrap(double degrees)
{
    double r = std::fmod(degrees + 180.0, 360.0);
    if (r < 0)
        r += 360.0;
    return r - 180.0;
}

} // namespace

FakeMetrology::FakeMetrology(FakeInstrument& instrument, int channelCount)
    : fake(instrument), channels(channelCount), gains(channelCount, 1.0), phaseErrors(channelCount, 0.0)
{
    for (const char* type : {"getCalibration", "setCalibration", "setAndStartAcquire", "getStatus",
                             "getTdResults", "getFdResults", "gotoExternalCalMode", "externalCal1AMode",
                             "linuxCommand"}) {
        const QString name = QLatin1String(type);
        fake.setHandler(QStringLiteral("elevated"), name,
                        [this, name](const QJsonObject& request) { return reply(name, request); });
    }
}

void FakeMetrology::setFixedSignal(double voltage, double current, double phase)
{
    Signal s{QVector<double>(channels, 0.0), QVector<double>(channels, 0.0)};
    for (int j = 0; j < 6 && j < channels; ++j) {
        s.rms[j] = j < 3 ? voltage : current;
        s.phase[j] = j < 3 ? 0.0 : phase;
    }
    signalSource = [s]() { return s; };
}

void FakeMetrology::setGain(int channel, double gain)
{
    if (channel >= 0 && channel < channels)
        gains[channel] = gain;
}

void FakeMetrology::setPhaseError(int channel, double degrees)
{
    if (channel >= 0 && channel < channels)
        phaseErrors[channel] = degrees;
}

void FakeMetrology::setLinuxReply(int code, const QString& response)
{
    linuxCode = code;
    linuxResponse = response;
}

void FakeMetrology::setError(const QString& type, int code, const QString& text)
{
    if (code == 0)
        errors.remove(type);
    else
        errors.insert(type, {code, text});
}

FakeMetrology::Signal FakeMetrology::measured() const
{
    Signal s = signalSource ? signalSource() : Signal();
    s.rms.resize(channels);
    s.phase.resize(channels);
    for (int j = 0; j < channels; ++j) {
        s.rms[j] *= gains[j];
        s.phase[j] = wrap(s.phase[j] + phaseErrors[j]);
    }
    return s;
}

QJsonObject FakeMetrology::reply(const QString& type, const QJsonObject& request)
{
    if (errors.contains(type)) {
        const auto error = errors.value(type);
        return QJsonObject{{QStringLiteral("errorCode"), error.first},
                           {QStringLiteral("errorString"), error.second}};
    }
    if (type == QLatin1String("getCalibration"))
        return QJsonObject{{QStringLiteral("calibration"), served}};
    if (type == QLatin1String("setCalibration")) {
        served = request.value(QStringLiteral("calibration"));
        ++setCount;
        return QJsonObject();
    }
    if (type == QLatin1String("setAndStartAcquire")) {
        acquire = request.value(QStringLiteral("acquire")).toObject();
        ++starts;
        busyLeft = busyReads;
        return QJsonObject();
    }
    if (type == QLatin1String("getStatus")) {
        const int running = busyLeft > 0 ? 1 : 0;
        if (busyLeft > 0)
            --busyLeft;
        return QJsonObject{{QStringLiteral("status"), running}};
    }
    if (type == QLatin1String("getTdResults"))
        return QJsonObject{{QStringLiteral("tdResults"), tdResults()}};
    if (type == QLatin1String("getFdResults"))
        return QJsonObject{{QStringLiteral("fdResults"), fdResults()}};
    if (type == QLatin1String("linuxCommand")) {
        commands.append(request.value(QStringLiteral("linuxCommand")).toString());
        return QJsonObject{{QStringLiteral("errorCode"), linuxCode},
                           {QStringLiteral("errorString"), linuxCode ? QStringLiteral("failed") : QString()},
                           {QStringLiteral("response"), linuxResponse}};
    }
    modeLog.append(type);
    return QJsonObject();
}

QJsonObject FakeMetrology::fdResults() const
{
    const Signal s = measured();
    const double t = acquire.value(QStringLiteral("seconds")).toDouble(1.0);
    QJsonArray avg;
    QJsonArray sum;
    for (int j = 0; j < channels; ++j) {
        avg.append(QJsonObject{{QStringLiteral("acRms"), s.rms[j]}, {QStringLiteral("phase"), s.phase[j]}});
        sum.append(QJsonObject{{QStringLiteral("acRms"), s.rms[j]},
                               {QStringLiteral("phase"), s.phase[j]},
                               {QStringLiteral("rmsFund"), s.rms[j]},
                               {QStringLiteral("trueRms"), s.rms[j]},
                               {QStringLiteral("seconds"), 1.0 / 15.0},
                               {QStringLiteral("numFds"), 15.0 * t}});
    }
    QJsonArray power;
    for (int k = 0; k < 3; ++k) {
        const double v = k < channels ? s.rms[k] : 0.0;
        const double i = k + 3 < channels ? s.rms[k + 3] : 0.0;
        const double vPhase = k < channels ? s.phase[k] : 0.0;
        const double iPhase = k + 3 < channels ? s.phase[k + 3] : 0.0;
        const double diff = wrap(iPhase - vPhase);
        const double va = v * i;
        const double w = va * std::cos(diff * pi / 180.0);
        const double var = va * std::sin(diff * pi / 180.0);
        power.append(QJsonObject{{QStringLiteral("vAcRms"), v},
                                 {QStringLiteral("iAcRms"), i},
                                 {QStringLiteral("vPhase"), vPhase},
                                 {QStringLiteral("iPhase"), iPhase},
                                 {QStringLiteral("phaseDiff"), diff},
                                 {QStringLiteral("realPower"), w},
                                 {QStringLiteral("reactivePower"), var},
                                 {QStringLiteral("apparentPower"), va},
                                 {QStringLiteral("realEnergy"), w * t / 3600.0},
                                 {QStringLiteral("reactiveEnergy"), var * t / 3600.0},
                                 {QStringLiteral("apparentEnergy"), va * t / 3600.0},
                                 {QStringLiteral("pf"), va == 0.0 ? 0.0 : w / va},
                                 {QStringLiteral("seconds"), t},
                                 {QStringLiteral("numFds"), 15.0 * t},
                                 {QStringLiteral("pulses"), -1}});
    }
    return QJsonObject{{QStringLiteral("chanAvg"), avg},
                       {QStringLiteral("chanSum"), sum},
                       {QStringLiteral("powerSum"), power}};
}

QJsonObject FakeMetrology::tdResults() const
{
    const Signal s = measured();
    const double t = acquire.value(QStringLiteral("seconds")).toDouble(1.0);
    QJsonArray sum;
    for (int j = 0; j < channels; ++j) {
        const double peak = s.rms[j] * std::sqrt(2.0);
        sum.append(QJsonObject{{QStringLiteral("acRms"), s.rms[j]},
                               {QStringLiteral("dc"), 0.0},
                               {QStringLiteral("max"), peak},
                               {QStringLiteral("min"), peak},
                               {QStringLiteral("peakToPeak"), 2 * peak},
                               {QStringLiteral("trueRms"), s.rms[j]},
                               {QStringLiteral("seconds"), t},
                               {QStringLiteral("numTds"), 60.0 * t}});
    }
    QJsonArray power;
    for (int k = 0; k < 3; ++k)
        power.append(QJsonObject{{QStringLiteral("vAcRms"), k < channels ? s.rms[k] : 0.0},
                                 {QStringLiteral("iAcRms"), k + 3 < channels ? s.rms[k + 3] : 0.0},
                                 {QStringLiteral("seconds"), t},
                                 {QStringLiteral("pulses"), -1}});
    return QJsonObject{{QStringLiteral("chanSum"), sum}, {QStringLiteral("powerSum"), power}};
}
