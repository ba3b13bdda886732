#pragma once

#include "calibration/evse/EvseRolvValidationParams.h"
#include "core/ErrorCodeString.h"
#include "instruments/dallix/DallixDeviceInfo.h"
#include "instruments/vorel/VorelDeviceInfo.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class KelmStatus;

// What the EVSE AC validation dialog decides: its tester, port-type and
// standard lists, the test points it reads from its table, the request, and
// the result rows and state a status gives. No widgets.
class EvseValidationForm
{
public:
    struct ResultRow
    {
        QStringList cells;
        bool outOfTolerance = false;
    };

    EvseValidationForm() = delete;

    static QStringList dutSerials(const KelmStatus& status);
    static std::optional<DallixDeviceInfo> findDut(const KelmStatus& status, const QString& serial);
    // The names of the tester's port types that are AC ones, in its order.
    static QStringList acPortTypes(const DallixDeviceInfo& dut);
    // The ROLV100 boards of the status.
    static QStringList standardSerials(const KelmStatus& status);
    static std::optional<VorelDeviceInfo> findStandard(const KelmStatus& status, const QString& serial);
    // A calibration reply that lets the chosen tester be used: success, or
    // the tester asking for a software update.
    static bool calibrationReplyUsable(const ErrorCodeString& reply);

    // Rows of Voltage, Current, Seconds, Iterations; code 4 naming the first
    // row (from 1) whose Seconds or Iterations is not a whole number. A
    // Voltage or Current that is not a number is 0.
    static ErrorCodeString readTestPoints(const QVector<QStringList>& rows, QVector<EvseCalTestPoint>& points);
    static QStringList newRow();

    static bool isRunning(const KelmStatus& status);
    static ResultRow resultRow(const KelmStatus& status, double errPpmTolerance);
};
