#include "app/KelmCore.h"

#include "app/InstrumentClock.h"
#include "app/ScanAddressList.h"
#include "app/SoftwareNameTable.h"
#include "instruments/tables/TimeZoneInfo.h"
#include "protocol/HandshakeSecret.h"
#include "protocol/JsonUnit.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr int scanConnectTimeoutMs = 1000;
constexpr int reconnectTimeoutMs = 3000;
constexpr int probeStepTimeoutMs = 3000;

QString coreText(const char* text)
{
    return QCoreApplication::translate("KelmCore", text);
}

template <typename Map>
void dropKnownAddresses(const Map& map, QVector<QString>& list)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        list.removeAll(it.key().deviceIp);
}

} // namespace

void KelmCore::scanForDevices(QVector<QString> ipList, eLambda retLambda)
{
    const ErrorCodeString gate = initGate();
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    if (ipList.isEmpty())
        return returnResult(ErrorCodeString(4, coreText("No IPs given to scan")), retLambda);
    if (status.scanProgress != 0.0)
        return returnResult(ErrorCodeString(7, coreText("Scan already in progress")), retLambda);

    QVector<QString> rejected;
    QVector<QString> remaining = ScanAddressList::accepted(ipList, &rejected);
    for (const QString& address : qAsConst(rejected))
        qInfo().noquote() << Q_FUNC_INFO << "Not an IPv4 address, skipped:" << address.left(64);
    dropKnownAddresses(vorelUnits, remaining);
    dropKnownAddresses(fennickUnits, remaining);
    dropKnownAddresses(trennicUnits, remaining);
    dropKnownAddresses(dallixUnits, remaining);
    dropKnownAddresses(quibexUnits, remaining);
    dropKnownAddresses(ombrel3Units, remaining);
    if (remaining.isEmpty())
        return returnResult(ErrorCodeString(4, coreText("No new IPs given to scan")), retLambda);

    // Without the shared suffix no instrument would accept a handshake.
    const ErrorCodeString secret = HandshakeSecret::check();
    if (!secret.isOk()) {
        showErrorPopup(secret);
        return returnResult(secret, retLambda);
    }

    scanIpQueue = remaining;
    scannedIps.clear();
    scanPendingIps.clear();
    scanDone = 0;
    scanTotal = remaining.size();
    status.scanProgress = 1.0 / scanTotal;
    scanTimer.start();
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::scanNextIp()
{
    if (scanIpQueue.isEmpty())
        return;
    // The end of a probe starts the timer again.
    if (scanPendingIps.size() >= maxProbesInFlight)
        return;

    const QString ip = scanIpQueue.takeLast();
    if (!scannedIps.contains(ip)) {
        scannedIps.append(ip);
        scanPendingIps.append(ip);
        auto* unit = new JsonUnit(ip, this);
        guardConnection(unit);
        unit->setReportRefusalAtOnce(true);
        QPointer<JsonUnit> guard(unit);
        unit->asyncConnectToUnit(scanConnectTimeoutMs, [this, guard](ErrorCodeString err) {
            if (!guard)
                return;
            if (err.isOk())
                scanRunHandshake(guard);
            else
                scanUnitFinished(guard);
        });
    }
    if (!scanIpQueue.isEmpty())
        scanTimer.start();
}

void KelmCore::scanCountProbeEnd(const QString& ip)
{
    if (!scanPendingIps.removeOne(ip))
        return;
    ++scanDone;
    const double done = double(scanDone) / double(scanTotal) * 100.0;
    if (done >= 100.0) {
        status.scanProgress = 0.0;
        scannedIps.clear();
        scanPendingIps.clear();
        scanIpQueue.clear();
        scanDone = 0;
        scanTotal = 0;
        return;
    }
    status.scanProgress = done;
    if (!scanIpQueue.isEmpty() && !scanTimer.isActive())
        scanTimer.start();
}

void KelmCore::scanRunHandshake(JsonUnit* unit)
{
    QPointer<JsonUnit> guard(unit);
    unit->asyncHandshake(false, probeStepTimeoutMs, [this, guard](ErrorCodeString err) {
        if (!guard)
            return;
        if (err.isOk())
            return scanSetUnitDateTime(guard);
        if (err.errorCode == 402)
            return scanRunHandshakeOld(guard);
        scanStepFailed(Q_FUNC_INFO, guard, err);
    });
}

void KelmCore::scanRunHandshakeOld(JsonUnit* unit)
{
    QPointer<JsonUnit> guard(unit);
    unit->asyncHandshake(true, probeStepTimeoutMs, [this, guard](ErrorCodeString err) {
        if (!guard)
            return;
        if (err.isOk())
            return scanSetUnitDateTime(guard);
        scanStepFailed(Q_FUNC_INFO, guard, err);
    });
}

void KelmCore::scanSetUnitDateTime(JsonUnit* unit)
{
    const TimeZoneInfo zone = findSystemTimeZone();
    const QDateTime now = InstrumentClock::wallTime(zone, QDateTime::currentDateTime());
    QPointer<JsonUnit> guard(unit);
    // The clock's result does not stop the probe.
    unit->asyncSetDateTime(now, zone.zoneId, probeStepTimeoutMs, [this, guard](ErrorCodeString) {
        if (guard)
            scanGetSoftwareName(guard);
    });
}

void KelmCore::scanGetSoftwareName(JsonUnit* unit)
{
    QPointer<JsonUnit> guard(unit);
    unit->asyncGetSoftwareName(probeStepTimeoutMs, [this, guard](ErrorCodeString err, QString name) {
        if (!guard)
            return;
        const OrvaneDevice::ORVANE_DEVICE_TYPE older = SoftwareNameTable::familyOfOlderSoftwareCode(err.errorCode);
        if (older != OrvaneDevice::UNKNOWN_DEVICE)
            return scanProcessDevType(guard, older, true);
        if (!err.isOk())
            return scanStepFailed(Q_FUNC_INFO, guard, err);
        const OrvaneDevice::ORVANE_DEVICE_TYPE type = SoftwareNameTable::familyOf(name);
        if (type == OrvaneDevice::UNKNOWN_DEVICE) {
            qInfo().noquote() << Q_FUNC_INFO << guard->host() << "Unsupported softwareName" << name.left(64);
            return scanUnitFinished(guard);
        }
        scanProcessDevType(guard, type, false);
    });
}

void KelmCore::scanStepFailed(const char* step, JsonUnit* unit, const ErrorCodeString& err)
{
    qInfo().noquote() << step << unit->host() << err.toString();
    scanUnitFinished(unit);
}

void KelmCore::scanUnitFinished(JsonUnit* unit)
{
    if (!unit)
        return;
    const QString host = unit->host();
    scanCountProbeEnd(host);
    reconnectingIps.removeAll(host);
    if (reconnectUnits.value(host) == unit)
        reconnectUnits.remove(host);
    unit->disconnectFromUnit();
    unit->deleteLater();
}

void KelmCore::reconnectToUnit(const DeviceId& devId)
{
    const QString ip = devId.deviceIp;
    if (reconnectingIps.contains(ip) || !floodBackoff.mayConnect(ip))
        return;
    auto* unit = new JsonUnit(ip, this);
    guardConnection(unit);
    reconnectingIps.append(ip);
    reconnectUnits.insert(ip, unit);
    QPointer<JsonUnit> guard(unit);
    unit->asyncConnectToUnit(reconnectTimeoutMs, [this, guard](ErrorCodeString err) {
        if (!guard)
            return;
        if (err.isOk())
            scanRunHandshake(guard);
        else
            scanUnitFinished(guard);
    });
}

void KelmCore::cancelReconnection(const QString& ip)
{
    if (!reconnectingIps.contains(ip))
        return;
    reconnectingIps.removeAll(ip);
    const QPointer<JsonUnit> unit = reconnectUnits.take(ip);
    scanCountProbeEnd(ip);
    // Deleted at once: its pending replies and its connect result go with it,
    // so the cancelled chain never runs on.
    delete unit.data();
}

void KelmCore::guardConnection(JsonUnit* unit)
{
    unit->setReceiveLimit(receiveLimitBytes);
    unit->setFloodGuard(true);
    connect(unit, &JsonUnit::floodDetected, this, [this, unit]() { floodBackoff.noteFlood(unit->host()); });
}
