#pragma once

#include "calibration/evse/EvseJobWorker.h"
#include "calibration/evse/EvseRolvValidationParams.h"
#include "calibration/evse/EvseRolvValidationStatus.h"

// Checks the AC metrology of a Dallix tester against a Vorel board used as
// the AC standard: per test point the board generates the point, both
// instruments acquire the point's iterations, and each acquisition's
// active energies become one row of the result file and one reported
// result. No calibration changes. The worker deletes itself (deferred)
// when its run ends; its destruction leaves both instruments idle.
class EvseRolvValidationHandler : public EvseJobWorker
{
    Q_OBJECT

public:
    explicit EvseRolvValidationHandler(const EvseRolvValidationParams& params, QObject* parent = nullptr);
    ~EvseRolvValidationHandler() override;

signals:
    void statusChanged(EvseRolvValidationStatus nStatus);

protected:
    void _initialize() override;
    void showMessage(const QString& msg) override;
    bool ask(const QString& question, const QString& yesText, const QString& noText) override;

private slots:
    void process();

private:
    void publish() { emit statusChanged(status); }
    void fail(const ErrorCodeString& err);
    void stopPath();
    ErrorCodeString runTestPoint(int index);
    ErrorCodeString stopResult();

    EvseRolvValidationParams params;
    EvseRolvValidationStatus status;
};
