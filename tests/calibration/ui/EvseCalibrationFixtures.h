/*
 * Builds plain device infos and calibration data in memory, with no driver or connection behind
 * them. A test makes a tester or standard, changes fields if it needs to, and then passes it to
 * the matching add overload, which files it in a KelmStatus. Dates, revisions and points are fixed
 * values, so expected results can be written out literally.
 */
#pragma once

#include "app/KelmStatus.h"
#include "instruments/dallix/DallixDeviceInfo.h"
#include "instruments/tables/OrvaneDevice.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/vorel/VorelDeviceInfo.h"
#include "records/EvsePortType.h"

#include <QDateTime>
#include <QVector>

#include <utility>

// Testers, standards and calibrations of the EVSE calibration dialog tests.
namespace EvseCalibrationFixtures {

using Cal = MetCalibration_4_0_0;

// All points land in a single row of a single range, in the order given. An empty list still
// yields one range holding one empty row. The channel type is voltage for every channel, whatever
// its position.
inline Cal::MetChanCalibration channel(const QVector<std::pair<double, double>>& points)
{
    Cal::MetChanCalibration chan;
    chan.chanType = MetChanVoltage;
    Cal::MetRangeCalibration range;
    QVector<Cal::MetCalPoint> row;
    for (const auto& p : points) {
        Cal::MetCalPoint point;
        point.rmsX = p.first;
        point.rmsY = p.second;
        row << point;
    }
    range.pwlPts << row;
    chan.chanCalRange << range;
    return chan;
}

// `channels` channels: the first holds (240, 0.1 + 0.2) and (120, 5), the
// seventh (500, 100) and (500, 0), the others (1, 1).
inline Cal calibration(int channels = 7)
{
    // With the default of 7, c runs from 0 to 6 and both special channels exist. With 6 or fewer
    // the (500, 100) and (500, 0) channel is missing, and with 0 the list stays empty.
    Cal cal;
    cal.calDate = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    for (int c = 0; c < channels; ++c) {
        // In doubles 0.1 + 0.2 is 0.30000000000000004 and not equal to 0.3, so this point shows
        // whether a value was rounded or kept exactly on its way.
        if (c == 0)
            cal.chan << channel({{240, 0.1 + 0.2}, {120, 5}});
        else if (c == 6)
            cal.chan << channel({{500, 100}, {500, 0}});
        else
            cal.chan << channel({{1, 1}});
    }
    return cal;
}

// Only the revision in fixedConfig follows fixedRev; softwareRev stays at 1.4.11 r, so a caller
// can make the two differ.
inline DallixDeviceInfo tester(const QString& serial, const QString& ip, const Version& fixedRev,
                               const QVector<EvsePortType>& types, bool updateRequired = false)
{
    DallixDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::DALLIX, QStringLiteral("DX"), serial, ip);
    info.softwareRev = Version(1, 4, 11, 'r');
    info.isConnected = true;
    info.updateRequired = updateRequired;
    info.fixedConfig.softwareRev = fixedRev;
    info.fixedConfig.deviceSerial = serial;
    info.fixedConfig.deviceCalDate = QDateTime(QDate(2025, 1, 2), QTime(9, 0));
    info.config.availableChargerTypes = types;
    return info;
}

inline VorelDeviceInfo standard(const QString& serial, const QString& ip, const QString& model)
{
    VorelDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::VOREL, model, serial, ip);
    info.softwareRev = Version(3, 1, 9, 'r');
    info.isConnected = true;
    info.updateRequired = false;
    info.fixedConfig.deviceModel = model;
    info.fixedConfig.deviceSerial = serial;
    info.fixedConfig.deviceCalDate = QDateTime(QDate(2025, 6, 7), QTime(9, 0));
    return info;
}

inline void add(KelmStatus& status, const DallixDeviceInfo& info)
{
    // The key is taken from the info's own id, so change the id before adding, not after.
    status.dallixDevices.insert(info.id, info);
}

inline void add(KelmStatus& status, const VorelDeviceInfo& info)
{
    status.vorelDevices.insert(info.id, info);
}

} // namespace EvseCalibrationFixtures
