/*
 * Joins a fake DUT and a fake standard into one measured circuit: both metrology fakes pull their
 * channel values through source callbacks that end in standardSignal(). In AC that signal comes
 * from the standard's active waveform setup, in DC from the callback a test supplies, and
 * dutSignal() derives the tester's channels from it. Handlers and sources capture the bench
 * itself, so it must stay at its address while requests can arrive.
 */
#include "support/instrument/FakeEvseBench.h"

#include <QJsonArray>

FakeEvseBench::FakeEvseBench(const QString& dutAddress, const QString& standardAddress,
                             FakeEvseMetrology::Form form, const QString& standardModel)
    : dut(dutAddress), standard(standardAddress), dutMetrology(dut.instrument(), 8),
      standardMetrology(standard.instrument(), 6), dutResults(dut.instrument(), dutMetrology, form),
      standardResults(standard.instrument(), standardMetrology, form), form(form)
{
    FakeInstrument& d = dut.instrument();
    d.setHandler("get", "softwareName", [](const QJsonObject&) { return QJsonObject{{"softwareName", "Dallix"}}; });
    d.setHandler("get", "softwareRev", [](const QJsonObject&) { return QJsonObject{{"softwareRev", "1.4.11r"}}; });
    QJsonObject fixed = FakeDallix::defaultFixedConfig();
    // The same revision as the softwareRev answer above, so both reads agree.
    fixed.insert("softwareRev", "1.4.11r");
    dut.setFixedConfig(fixed);
    // The tester's own answer to external calibration mode (the metrology
    // fake took the request type over).
    d.setHandler("elevated", "gotoExternalCalMode", [this](const QJsonObject& request) {
        ++dutModeRequests;
        dutPortType = request.value("portType").toString();
        dut.setOperatingMode("extCalibration");
        return QJsonObject();
    });

    standard.setSoftwareRev(QStringLiteral("3.1.9r"));
    QJsonObject standardFixed = FakeVorel::defaultFixedConfig();
    standardFixed.insert("deviceModel", standardModel);
    standardFixed.insert("deviceSerial", "R-7");
    standardFixed.insert("mainBoardSoftwareRev", "3.1.9r");
    standard.setFixedConfig(standardFixed);

    dutMetrology.setSource([this]() { return dutSignal(); });
    standardMetrology.setSource([this]() { return standardSignal(); });
}

bool FakeEvseBench::start()
{
    // Short-circuits: if the DUT fails to start, the standard is not started at all.
    return dut.start() && standard.start();
}

FakeMetrology::Signal FakeEvseBench::standardSignal() const
{
    FakeMetrology::Signal s{QVector<double>(6, 0.0), QVector<double>(6, 0.0)};
    if (form == FakeEvseMetrology::Dc) {
        // The callback runs on each read, so levels may change between reads; without one, or for
        // channels its list doesn't reach, the level stays 0.
        const QVector<double> levels = dcLevels ? dcLevels() : QVector<double>();
        for (int j = 0; j < 6 && j < levels.size(); ++j)
            s.rms[j] = levels[j];
        return s;
    }
    const QJsonObject status = standard.status();
    // Outside drive mode all six channels read zero, whatever setup the status still holds.
    if (status.value("operatingMode").toString() != QLatin1String("drive"))
        return s;
    const QJsonObject setup = status.value("activeWfgSetup").toObject();
    const char* rms[] = {"rmsVa", "rmsVb", "rmsVc", "rmsIa", "rmsIb", "rmsIc"};
    const char* phase[] = {"phaseVa", "phaseVb", "phaseVc", "phaseIa", "phaseIb", "phaseIc"};
    for (int j = 0; j < 6; ++j) {
        s.rms[j] = setup.value(QLatin1String(rms[j])).toDouble();
        s.phase[j] = setup.value(QLatin1String(phase[j])).toDouble();
    }
    return s;
}

FakeMetrology::Signal FakeEvseBench::dutSignal() const
{
    FakeMetrology::Signal s{QVector<double>(8, 0.0), QVector<double>(8, 0.0)};
    const FakeMetrology::Signal driven = standardSignal();
    if (form == FakeEvseMetrology::Dc) {
        // Levels {100, 0, 50, 3, 0, 2} give 150 on channel 6 and 3 on channel 7.
        s.rms[6] = driven.rms[0] + driven.rms[2];
        s.rms[7] = driven.rms[3];
    } else {
        s.rms[0] = driven.rms[0];
        s.rms[3] = driven.rms[3];
        s.phase[3] = driven.phase[3];
    }
    return s;
}
