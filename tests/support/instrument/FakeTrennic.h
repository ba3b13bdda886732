#pragma once

#include "support/instrument/FakeFamilyInstrument.h"

#include <QJsonObject>

// A Trennic instrument: serves its configuration, fixed configuration,
// preferences, status, sequence results and probe calibrations, and keeps
// what the set and elevated commands send (a set preferences or
// configuration is served by the next read).
class FakeTrennic : public FakeFamilyInstrument
{
    Q_OBJECT

public:
    explicit FakeTrennic(const QString& address, QObject* parent = nullptr);

    // Phases 0 to 2.
    void setProbeCalibration(int phase, const QJsonValue& calibration);
    QJsonValue probeCalibration(int phase) const;

    int wfgCalibrationStarts() const { return wfgStarts; }

private:
    QJsonValue calibrations[3];
    int wfgStarts = 0;
};
