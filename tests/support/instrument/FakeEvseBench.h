#pragma once

#include "support/instrument/FakeDallix.h"
#include "support/instrument/FakeEvseMetrology.h"
#include "support/instrument/FakeMetrology.h"
#include "support/instrument/FakeVorel.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <functional>

// The bench of the Dallix jobs: a Dallix tester (DUT, 8 metrology
// channels, revision 1.4.11r, model "W7180" serial "W7-1" in its
// calibration) and a Vorel standard (6 channels, revision 3.1.9r). In the
// AC form both measure what the standard drives (DUT channel 0 = Va,
// channel 3 = Ia); in the DC form both measure the levels a test supplies
// for the standard's channels 0 (V1), 2 (V2), 3 (I1) and 5 (I2), the DUT
// V1 + V2 on channel 6 and I1 on channel 7.
class FakeEvseBench
{
public:
    FakeEvseBench(const QString& dutAddress, const QString& standardAddress, FakeEvseMetrology::Form form,
                  const QString& standardModel);

    bool start();
    void setDcLevels(std::function<QVector<double>()> levels) { dcLevels = std::move(levels); }
    // The port type named by the DUT's last external calibration request.
    QString dutCalibrationPortType() const { return dutPortType; }
    int dutCalibrationModeRequests() const { return dutModeRequests; }

    FakeDallix dut;
    FakeVorel standard;
    FakeMetrology dutMetrology;
    FakeMetrology standardMetrology;
    FakeEvseMetrology dutResults;
    FakeEvseMetrology standardResults;

private:
    FakeMetrology::Signal standardSignal() const;
    FakeMetrology::Signal dutSignal() const;

    FakeEvseMetrology::Form form;
    std::function<QVector<double>()> dcLevels;
    QString dutPortType;
    int dutModeRequests = 0;
};
