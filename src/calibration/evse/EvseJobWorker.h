#pragma once

#include "calibration/common/BlockingJobWorker.h"
#include "calibration/common/CalibrationReportInfo.h"
#include "calibration/evse/EvseCalTestPoint.h"
#include "core/ErrorCodeString.h"
#include "core/QFileFlush.h"
#include "instruments/dallix/DallixStatus.h"
#include "instruments/dallix/DallixConfig.h"
#include "instruments/dallix/DallixFixedConfig.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/types/NetworkInfo.h"
#include "instruments/types/Version.h"
#include "instruments/vorel/VorelFixedConfig.h"
#include "instruments/vorel/VorelStatus.h"
#include "protocol/MetAcquire.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

class DallixTemperatures;
class VorelTemperatures;

class JsonDallix;
class JsonVorel;
class WfgSetup;

// What the Dallix calibration and validation jobs share: the tester (DUT)
// and the Vorel standard on their own connections, their checks at
// connection, the result file and its rows, the acquisition requests and
// the drive of an AC standard. A subclass owns the status it publishes.
class EvseJobWorker : public BlockingJobWorker
{
    Q_OBJECT

public:
    static const Version dutRevision;      // the one DUT revision calibrated
    static const Version standardRevision; // the one standard revision used

    // The column line of every result file, ended by "\n".
    static QString columnLine();
    // One row: the point, the 0-based acquisition, then the standard's and
    // the DUT's voltage, current and energy; every field followed by a
    // comma.
    static QString resultRow(const EvseCalTestPoint& point, int iteration, const std::array<double, 6>& values);
    // The acquisition requests of an AC job (standard and DUT by port type)
    // and of the DC job.
    static MetAcquire rolvStandardAcquire(const EvseCalTestPoint& point);
    static MetAcquire rolvDutAcquire(const EvseCalTestPoint& point, int portType);
    static MetAcquire sarnStandardAcquire(const EvseCalTestPoint& point);
    static MetAcquire sarnDutAcquire(const EvseCalTestPoint& point, int portType);

    // The temperature readings kept with each acquisition: the tester's 25
    // (all but the zq7260 group) and the standard's first ten, with its
    // five terminal readings after them when asked.
    static QVector<double> dutTemperatures(const DallixTemperatures& t);
    static QVector<double> standardTemperatures(const VorelTemperatures& t, bool withTerminals);

    // The shared checks of a request before a calibration starts (code 4):
    // test points given and each valid, a calibration with channels, every
    // point on the first range of `channel` (exact rmsX voltage, rmsY current).
    static ErrorCodeString validateCalibrationPoints(
        const QVector<EvseCalTestPoint>& points, const MetCalibration_4_0_0& calibration, int channel,
        const std::function<ErrorCodeString(const EvseCalTestPoint&)>& validateTestPoint);

    QString resultFilePath() const { return filePath; }

protected:
    EvseJobWorker(const QString& name, const NetworkInfo& dutAddress, const NetworkInfo& standardAddress,
                  QObject* parent);

    // The subclass's status: the step text, published at once; a question.
    virtual void showMessage(const QString& msg) = 0;
    virtual bool ask(const QString& question, const QString& yesText, const QString& noText) = 0;

    // Waits `ms` (nothing for 0 or less); 3 "Canceled" when stopped.
    ErrorCodeString wait(int ms);

    // The DUT's checks at connection. `calibrating`: its revision must be
    // exactly dutRevision and its calibration must have been read whole,
    // since it is sent back.
    ErrorCodeString connectDut(const QString& notDallixText, bool calibrating);
    // The standard's ("AC" or "DC") checks at connection; `calibrating`:
    // its revision must be exactly standardRevision.
    ErrorCodeString connectStandard(const QString& kind, int timeoutMs, bool calibrating);
    // Creates the job folder and the result file with its header block;
    // `fields` brings the request's values, the instruments' come from here.
    ErrorCodeString createResultFile(const QString& outputDir, CalibrationReportInfo::Fields fields);
    // Drives an AC standard and checks its outputs: five tries within 10 %,
    // then the question whether to try again.
    ErrorCodeString driveRolvStandard(const WfgSetup& setup, int settleMs);
    // What one AC acquisition of both instruments reads back.
    struct PairedReading
    {
        MetTdResults dutTd;
        MetTdResults standardTd;
        MetFdResults dutFd;
        MetFdResults standardFd;
        DallixStatus dutStatus;
        VorelStatus standardStatus;
    };
    // Starts both acquisitions, calls `started`, waits for the DUT's to end,
    // then reads both sides' results and statuses. A stop asked between the
    // steps ends it with `stopAnswer()`.
    ErrorCodeString acquirePair(const MetAcquire& standardAcquire, const MetAcquire& dutAcquire,
                                PairedReading& reading, const std::function<void()>& started,
                                const std::function<ErrorCodeString()>& stopAnswer);
    // Writes one row; 103 when the file has no name; a failed write closes it.
    ErrorCodeString writeRow(const QString& row);
    // Copies the tester's live calibration file to the one of its port
    // (`command`); a failure is shown and the run goes on.
    void copyDutCalibrationFile(const QString& command);
    // Saves the calibration as indented JSON in the job folder; failures
    // are not reported.
    void saveCalibrationFile(int portType);

    JsonDallix* dut;
    JsonVorel* standard;
    QFileFlush file;
    QString filePath;
    QString jobFolder;
    QDateTime created;

    QString dutSoftwareName;
    Version dutSoftwareRev;
    DallixConfig dutConfig;
    DallixFixedConfig dutFixedConfig;
    MetCalibration_4_0_0 calibration;
    QString standardSoftwareName;
    Version standardSoftwareRev;
    VorelFixedConfig standardFixedConfig;
};
