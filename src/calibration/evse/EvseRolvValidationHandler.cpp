#include "calibration/evse/EvseRolvValidationHandler.h"

#include "instruments/dallix/DallixStatus.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/vorel/JsonVorel.h"
#include "instruments/vorel/VorelStatus.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"
#include "records/EvsePortType.h"
#include "records/WfgSetup.h"

#include <QDebug>
#include <QTimer>

EvseRolvValidationHandler::EvseRolvValidationHandler(const EvseRolvValidationParams& params, QObject* parent)
    : EvseJobWorker(QStringLiteral("EvseRolvValidationHandler"), params.dutAddress, params.standardAddress,
                    parent),
      params(params)
{
}

EvseRolvValidationHandler::~EvseRolvValidationHandler()
{
    dut->gotoIdleMode();
    standard->gotoIdleMode();
}

void EvseRolvValidationHandler::_initialize()
{
    QTimer::singleShot(0, this, &EvseRolvValidationHandler::process);
}

void EvseRolvValidationHandler::showMessage(const QString& msg)
{
    status.msg = msg;
    publish();
}

bool EvseRolvValidationHandler::ask(const QString& question, const QString& yesText, const QString& noText)
{
    status.msg = question;
    status.tryAgainPrompt = true;
    status.noText = noText;
    status.yesText = yesText;
    openQuestion();
    publish();
    const bool yes = waitForAnswer();
    status.tryAgainPrompt = false;
    publish();
    return yes;
}

void EvseRolvValidationHandler::fail(const ErrorCodeString& err)
{
    qInfo().noquote() << Q_FUNC_INFO << err.toString();
    showMessage(err.toString());
    deleteLater();
}

void EvseRolvValidationHandler::stopPath()
{
    qInfo().noquote() << Q_FUNC_INFO << "stopped";
    showMessage(QStringLiteral("Validation Stop."));
    dut->gotoIdleMode();
    standard->gotoIdleMode();
    deleteLater();
}

void EvseRolvValidationHandler::process()
{
    showMessage(QString());
    if (stopRequested())
        return stopPath();
    status.count = params.testPoints.size();
    publish();
    // Without points there is nothing to validate: never read point 0.
    if (params.testPoints.isEmpty())
        return fail(ErrorCodeString(4, QStringLiteral("Test points must be provided")));
    if (stopRequested())
        return stopPath();

    ErrorCodeString err = connectDut(QStringLiteral("Not a Dallix device"), false);
    if (!err.isOk())
        return fail(err);
    if (stopRequested())
        return stopPath();
    if (!(err = connectStandard(QStringLiteral("AC"), 3000, false)).isOk())
        return fail(err);
    if (stopRequested())
        return stopPath();

    showMessage(QStringLiteral("Creating file"));
    CalibrationReportInfo::Fields fields;
    fields.tech = params.technician;
    fields.typeName = QStringLiteral("Validation Type");
    fields.typeValue = QStringLiteral("Dallix - ROLV SARN Validation");
    fields.appName = params.appName;
    fields.appSwRev = params.appVersion.toString();
    fields.temperature = params.temperature;
    fields.humidity = params.humidity;
    if (!(err = createResultFile(params.outputDir, fields)).isOk())
        return fail(err);

    standard->gotoIdleMode();
    dut->gotoIdleMode();
    if (!(err = dut->gotoExternalCalMode(static_cast<EvsePortType>(params.portType))).isOk())
        return fail(err);

    showMessage(QStringLiteral("Running test"));
    if (stopRequested())
        return stopPath();

    for (int i = 0; i < params.testPoints.size(); ++i) {
        err = runTestPoint(i);
        if (!err.isOk()) {
            standard->gotoIdleMode();
            dut->gotoIdleMode();
            fail(err);
            wait(500);
            showMessage(QString());
            return;
        }
        if (stopRequested())
            return stopPath();
    }
    standard->gotoIdleMode();
    dut->gotoIdleMode();
    file.close();
    showMessage(QStringLiteral("Done"));
    file.setFileName(QString());
    deleteLater();
}

ErrorCodeString EvseRolvValidationHandler::stopResult()
{
    const QString text = QStringLiteral("Stop Validation was pressed.");
    showMessage(text);
    return ErrorCodeString(2, text);
}

ErrorCodeString EvseRolvValidationHandler::runTestPoint(int i)
{
    const EvseCalTestPoint& p = params.testPoints[i];
    if (stopRequested())
        return stopResult();
    status.msg = QStringLiteral("Running test %1 / %2").arg(i + 1).arg(params.testPoints.size());
    status.newResult = false;
    status.index = i;
    publish();

    WfgSetup setup;
    setup.rmsVa = p.voltage;
    setup.rmsIa = p.current;
    setup.phaseIa = p.phase;
    ErrorCodeString err = driveRolvStandard(setup, 15000);
    if (!err.isOk())
        return err;
    if (stopRequested())
        return stopResult();

    const MetAcquire standardAcquire = rolvStandardAcquire(p);
    const MetAcquire dutAcquire = rolvDutAcquire(p, params.portType);
    for (int n = 0; n < p.iterations; ++n) {
        PairedReading reading;
        const auto started = [this] {
            status.newResult = false;
            publish();
        };
        if (!(err = acquirePair(standardAcquire, dutAcquire, reading, started, [this] { return stopResult(); })).isOk())
            return err;
        const MetFdResults& dutFd = reading.dutFd;
        const MetFdResults& standardFd = reading.standardFd;

        const std::array<double, 6> values{standardFd.chanSum.value(0).acRms, standardFd.chanSum.value(3).acRms,
                                           standardFd.powerSum[0].realEnergy, dutFd.chanSum.value(0).acRms,
                                           dutFd.chanSum.value(3).acRms, dutFd.powerSum[0].realEnergy};
        if (!(err = writeRow(resultRow(p, n, values))).isOk())
            return err;

        status.standardEnergy = standardFd.powerSum[0].realEnergy;
        status.dutEnergy = dutFd.powerSum[0].realEnergy;
        status.errPpm = (status.standardEnergy - status.dutEnergy) / status.standardEnergy * 1000000.0;
        status.voltage = p.voltage;
        status.current = p.current;
        status.newResult = true;
        status.iteration = n + 1;
        publish();
        // The flag stays set longer than one status snapshot.
        wait(100);
        status.newResult = false;
        publish();
        if (n + 1 < p.iterations && stopRequested())
            return stopResult();
    }
    return ErrorCodeString();
}
