#pragma once

#include "app/KelmStatus.h"
#include "calibration/common/ui/CalibrationTestPointTable.h"
#include "calibration/evse/EvseRolvCalibrationParams.h"
#include "calibration/evse/EvseSarnCalibrationParams.h"
#include "core/ErrorCodeString.h"
#include "instruments/dallix/DallixDeviceInfo.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/vorel/VorelDeviceInfo.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// What the EVSE AC and DC calibration dialogs decide: the tester and standard
// lists, the port types offered, the tester, calibration, standard and port
// type kept, the test-point rows and the start requests.
class EvseCalibrationForm
{
public:
    enum class Kind { Ac, Dc };

    explicit EvseCalibrationForm(Kind kind)
        : kind(kind)
    {
    }

    // Serials of the status's Dallix testers in key order. AC: without those
    // that need a software update (either flag); DC: those whose fixed
    // configuration reports software 1.4.x, flags not read.
    QStringList dutSerials(const KelmStatus& status) const;
    static std::optional<DallixDeviceInfo> findDut(const KelmStatus& status, const QString& serial);

    // Serials of the Vorel units of the standard's models ("ROLV100" for AC,
    // "SARN200" or "SARN350" for DC) that need no software update.
    QStringList standardSerials(const KelmStatus& status) const;
    std::optional<VorelDeviceInfo> findStandard(const KelmStatus& status, const QString& serial) const;

    // The tester's port types of the dialog's kind, by name, in its order.
    QStringList portTypeNames(const DallixDeviceInfo& dut) const;

    // AC: rows of the first channel. DC: rows of the seventh channel; a
    // calibration with fewer channels shows the points of all it has.
    CalibrationTestPointTable::Options tableOptions(const MetCalibration_4_0_0& cal) const;

    // The reply to the calibration read of the chosen tester. Success keeps
    // the tester and its calibration; a failure forgets the ones kept before
    // as well, so that START cannot reach a tester other than the one shown
    // (the table is to be emptied then). Returns the reply's success.
    bool takeCalibrationReply(const ErrorCodeString& result, const DallixDeviceInfo& dut,
                              const MetCalibration_4_0_0& calibration);

    const DallixDeviceInfo& dut() const { return keptDut; }
    const MetCalibration_4_0_0& calibration() const { return keptCalibration; }

    void setStandard(const VorelDeviceInfo& standard) { keptStandard = standard; }
    const VorelDeviceInfo& standard() const { return keptStandard; }

    // Sets the kept port type from its name; false (and none kept) when the
    // name is no port type.
    bool setPortType(const QString& name);
    int32_t portType() const { return keptPortType; }

    struct Inputs
    {
        QString userName;
        QString outputDir;
        double temperature = 23.0;
        double humidity = 50.0;
        bool applyCorrection = false;
        QString lambdaPort; // DC only
    };

    EvseRolvCalibrationParams rolvParams(const Inputs& inputs,
                                         const QVector<CalibrationTestPointTable::Point>& points) const;
    EvseSarnCalibrationParams sarnParams(const Inputs& inputs,
                                         const QVector<CalibrationTestPointTable::Point>& points) const;

private:
    Kind kind;
    DallixDeviceInfo keptDut;
    MetCalibration_4_0_0 keptCalibration;
    VorelDeviceInfo keptStandard;
    int32_t keptPortType = -1;
};
