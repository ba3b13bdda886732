/*
 * Polls the connected instruments family by family, keeps their latest status in the shared
 * `status` object and passes it on to the GUI. processStateMachine starts a timer for a family
 * that has units; a tick goes through pingFamily, which picks one device and either sends it a
 * request or starts a reconnect. A reply is first matched to the unit it was sent on and then
 * reaches a got...Status method, which compares it with the stored status and replaces that. For
 * Vorel and Ombrel3, a relevant change first triggers a two-step fetch of the sequence and its
 * results, which also go to the database. Requests in flight are marked per device IP, so every
 * successful begin call must be paired with its end call on each way out of the reply.
 */
#include "app/KelmCore.h"

#include "instruments/dallix/JsonDallix.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "instruments/quibex/JsonQuibex.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/vorel/JsonVorel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>

namespace {

constexpr int fastPeriodMs = 200; // Vorel, Fennick

// Renders a value for log lines. QJsonDocument takes only an object or an array, so plain values
// go through QVariant instead; a null value gives an empty string.
QString jsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// Lets callers compare first elements without checking for empty lists. An empty list yields a
// default-constructed T, so empty against empty counts as unchanged.
template <typename T>
T firstOrBlank(const QVector<T>& list)
{
    return list.isEmpty() ? T() : list.first();
}

// Records that a request is out on this unit and returns false if one already is. The QPointer
// turns null when its unit is destroyed, so a mark left by a dead unit does not block the device.
// A different unit at the same IP takes over the entry and may send at once.
bool markOut(QHash<QString, QPointer<JsonUnit>>& out, const DeviceId& devId, JsonUnit* unit)
{
    const auto it = out.constFind(devId.deviceIp);
    if (it != out.constEnd() && !it->isNull() && it->data() == unit)
        return false;
    out.insert(devId.deviceIp, unit);
    return true;
}

// Removes the mark only if it belongs to the unit that sent the request or to a destroyed one. A
// late reply from a replaced unit therefore leaves the new unit's mark in place. The pointer is
// only compared, not dereferenced, so it may be stale.
void clearOut(QHash<QString, QPointer<JsonUnit>>& out, const DeviceId& devId, JsonUnit* sentOn)
{
    const auto it = out.find(devId.deviceIp);
    if (it != out.end() && (it->isNull() || it->data() == sentOn))
        out.erase(it);
}

} // namespace

// ---- state machine and pings ----------------------------------------------

void KelmCore::processStateMachine()
{
    // One row per family, rebuilt on each call so that hasUnits is current. The timers are held by
    // reference because the loop starts the members themselves.
    const struct
    {
        bool hasUnits;
        QTimer& timer;
        int period;
    } families[] = {
        {!vorelUnits.isEmpty(), vorelPingTimer, fastPeriodMs},
        {!fennickUnits.isEmpty(), fennickPingTimer, fastPeriodMs},
        {!trennicUnits.isEmpty(), trennicPingTimer, slowStatusPeriodMs},
        {!quibexUnits.isEmpty(), quibexPingTimer, slowStatusPeriodMs},
        {!ombrel3Units.isEmpty(), ombrel3PingTimer, slowStatusPeriodMs},
        {!dallixUnits.isEmpty(), dallixPingTimer, slowStatusPeriodMs},
    };
    // A running timer is left alone: starting it again would restart its countdown and undo the
    // shorter period that pingFamily sets for several devices. The timer of an empty family is
    // stopped in pingFamily, not here.
    for (const auto& family : families)
        if (family.hasUnits && !family.timer.isActive())
            family.timer.start(family.period);

    // Only one snapshot is on its way to the GUI at a time.
    if (!snapshotInFlight.exchange(true))
        emit systemStatusChanged(status);
}

// Serves one device per tick, round robin, and divides the period by the number of devices. With a
// base of 200 ms and 4 devices the timer runs every 50 ms, so each device still gets its turn
// about every 200 ms.
void KelmCore::pingFamily(const QList<DeviceId>& devices, QTimer& timer, int& index, int basePeriodMs,
                          const std::function<void(const DeviceId&, JsonUnit*)>& send)
{
    const int count = devices.size();
    if (count == 0) {
        index = 0;
        timer.stop();
        return;
    }
    // The key list is taken anew at each tick and may have shrunk since the last one. The modulo
    // keeps the index in range: index 4 with 3 devices left gives 5 % 3 = 2. The empty list was
    // handled above, so there is no division by zero.
    index = (index + 1) % count;
    const DeviceId devId = devices.at(index);
    JsonUnit* unit = getUnit(devId);
    if (unit && unit->isConnected()) {
        send(devId, unit);
    } else {
        // A missing unit and a lost connection are treated alike: the device is shown as
        // disconnected and a reconnect is requested, with no status request in this turn.
        markDisconnected(devId);
        reconnectToUnit(devId);
    }

    const double period = double(basePeriodMs) / double(count);
    if (period != double(timer.interval()))
        timer.start(int(std::trunc(period)));
}

// Sends a bare handshake for devices whose software is below the revision that pingVorel or
// pingFennick requires for a status request. The caller must have won beginStatusRequest first,
// since the callback clears that mark.
void KelmCore::requestKeepAlive(const DeviceId& devId, JsonUnit* unit, bool mapped,
                                void (KelmCore::*reply)(DeviceId, ErrorCodeString))
{
    unit->asyncHandshake(mapped, statusTimeoutMs, [this, devId, unit, reply](ErrorCodeString err) {
        // The mark is cleared for success and error alike, but the reply is passed on only if the
        // unit is still the registered one. An error from a replaced unit thus cannot disconnect
        // its successor.
        if (endStatusRequest(devId, unit))
            (this->*reply)(devId, err);
    });
}

// The cast to Driver is unchecked, so the caller must name the driver class that matches the
// device's family. The ping methods ensure this by pairing each family's device list with its own
// driver. Status is deduced from the reply method.
template <typename Driver, typename Status>
void KelmCore::requestStatus(const DeviceId& devId, JsonUnit* unit,
                             void (KelmCore::*reply)(DeviceId, ErrorCodeString, Status))
{
    // Quibex: the plain status form, never the chunked one.
    static_cast<Driver*>(unit)->asyncGetSystemStatus(statusTimeoutMs,
                                                     [this, devId, unit, reply](ErrorCodeString err, Status next) {
                                                         if (endStatusRequest(devId, unit))
                                                             (this->*reply)(devId, err, next);
                                                     });
}

void KelmCore::pingVorel()
{
    pingFamily(vorelUnits.keys(), vorelPingTimer, vorelPingIndex, fastPeriodMs,
               [this](const DeviceId& devId, JsonUnit* unit) {
                   // A unit that has not yet answered its previous request is skipped for this
                   // turn, so slow replies do not pile up requests at the fast period.
                   if (!beginStatusRequest(devId, unit))
                       return;
                   // The revision is read from the stored device info at each ping, so a changed
                   // revision switches the kind of request without a restart. Anything below 3.0.0
                   // A gets only the keep-alive; 3.0.0 A itself is asked for its status.
                   if (status.getDeviceInfo(devId).softwareRev < Version(3, 0, 0, 'A'))
                       requestKeepAlive(devId, unit, false, &KelmCore::gotOldVorelStatus);
                   else
                       requestStatus<JsonVorel>(devId, unit, &KelmCore::gotVorelStatus);
               });
}

void KelmCore::pingFennick()
{
    pingFamily(fennickUnits.keys(), fennickPingTimer, fennickPingIndex, fastPeriodMs,
               [this](const DeviceId& devId, JsonUnit* unit) {
                   if (!beginStatusRequest(devId, unit))
                       return;
                   // Same choice as for Vorel, but the limit is 2.0.0 A and the handshake is sent
                   // with mapped set to true.
                   if (status.getDeviceInfo(devId).softwareRev < Version(2, 0, 0, 'A'))
                       requestKeepAlive(devId, unit, true, &KelmCore::gotOldFennickStatus);
                   else
                       requestStatus<JsonFennick>(devId, unit, &KelmCore::gotFennickStatus);
               });
}

void KelmCore::pingTrennic()
{
    pingFamily(trennicUnits.keys(), trennicPingTimer, trennicPingIndex, slowStatusPeriodMs,
               [this](const DeviceId& devId, JsonUnit* unit) {
                   if (beginStatusRequest(devId, unit))
                       requestStatus<JsonTrennic>(devId, unit, &KelmCore::gotTrennicStatus);
               });
}

void KelmCore::pingQuibex()
{
    pingFamily(quibexUnits.keys(), quibexPingTimer, quibexPingIndex, slowStatusPeriodMs,
               [this](const DeviceId& devId, JsonUnit* unit) {
                   if (beginStatusRequest(devId, unit))
                       requestStatus<JsonQuibex>(devId, unit, &KelmCore::gotQuibexStatus);
               });
}

void KelmCore::pingOmbrel3()
{
    pingFamily(ombrel3Units.keys(), ombrel3PingTimer, ombrel3PingIndex, slowStatusPeriodMs,
               [this](const DeviceId& devId, JsonUnit* unit) {
                   if (beginStatusRequest(devId, unit))
                       requestStatus<JsonOmbrel3>(devId, unit, &KelmCore::gotOmbrel3Status);
               });
}

void KelmCore::pingDallix()
{
    pingFamily(dallixUnits.keys(), dallixPingTimer, dallixPingIndex, slowStatusPeriodMs,
               [this](const DeviceId& devId, JsonUnit* unit) {
                   if (beginStatusRequest(devId, unit))
                       requestStatus<JsonDallix>(devId, unit, &KelmCore::gotDallixStatus);
               });
}

// ---- requests in flight ---------------------------------------------------

bool KelmCore::beginStatusRequest(const DeviceId& devId, JsonUnit* unit)
{
    return markOut(statusRequestsOut, devId, unit);
}

// Claims the single sequence fetch allowed per unit. On true the caller must send the requests and
// see that endFetch runs on every path; on false nothing has been marked and nothing may be sent.
bool KelmCore::beginFetch(const DeviceId& devId, JsonUnit* unit)
{
    // A device whose status moves at every poll is asked as fast as the
    // budget refills, not cut; the stored status stays the previous one, so
    // the change is fetched once it holds enough.
    static const qint64 fetchBytes = JsonUnit::getReplyBytes(QStringLiteral("activeSequence"))
                                     + JsonUnit::getReplyBytes(QStringLiteral("sequenceResults"));
    // The budget has to be tested first. If markOut ran first and the budget then fell short, the
    // mark would stay with no reply to clear it, and this unit would not be fetched again.
    return unit->meteredBudgetHolds(fetchBytes) && markOut(fetchesOut, devId, unit);
}

// Number of statuses stored so far for this IP, 0 if none. A fetch remembers it at the start and
// compares at the end to learn whether a later reply has stored a status in between.
quint64 KelmCore::storedStatusCount(const DeviceId& devId) const
{
    return statusesStored.value(devId.deviceIp);
}

// Must accompany each store of a Vorel or Ombrel3 status, or a running fetch would overwrite the
// newer status with its older one.
void KelmCore::countStoredStatus(const DeviceId& devId)
{
    ++statusesStored[devId.deviceIp];
}

// Clears the mark before judging the unit, so the device can be asked again even when the reply is
// dropped. Returns false if the reply came from a unit that is no longer registered for the
// device.
bool KelmCore::endStatusRequest(const DeviceId& devId, JsonUnit* sentOn)
{
    clearOut(statusRequestsOut, devId, sentOn);
    return isRegisteredUnit(devId, sentOn);
}

// Counterpart of beginFetch, with the same order as endStatusRequest: clear first, then tell
// whether the result may still be used.
bool KelmCore::endFetch(const DeviceId& devId, JsonUnit* sentOn)
{
    clearOut(fetchesOut, devId, sentOn);
    return isRegisteredUnit(devId, sentOn);
}

// ---- intake ---------------------------------------------------------------

void KelmCore::markDisconnected(const DeviceId& devId)
{
    // A device that is not in the status is ignored. Only the flag changes; the last known status
    // data stay.
    if (I_DeviceInfo* info = status.findDeviceInfo(devId))
        info->isConnected = false;
}

// Common gate for replies: returns the unit to work with, or null if the caller must stop. An
// error code closes the connection and marks the device disconnected here, so callers need no
// error handling of their own. A later ping that finds the unit unconnected asks for a reconnect.
JsonUnit* KelmCore::statusReplyUnit(const DeviceId& devId, const ErrorCodeString& err)
{
    JsonUnit* unit = getUnit(devId);
    if (!unit)
        return nullptr;
    if (err.errorCode != 0) {
        unit->disconnectFromUnit();
        markDisconnected(devId);
        return nullptr;
    }
    return unit;
}

// Allows new records only from instruments whose IP is saved in the preferences. Callers ask this
// after the lookup found no record, so differences from existing records are still logged for
// unsaved instruments.
bool KelmCore::mayStoreFrom(const DeviceId& devId, const char* what) const
{
    if (prefs.hasSavedUnitIp(devId.deviceIp))
        return true;
    qWarning().noquote() << Q_FUNC_INFO << what << "from an instrument that is not saved are not stored:"
                         << jsonText(devId.toJson());
    return false;
}

// Has to be asked before any lookup, because a failed lookup would look like a missing record. The
// warning carries the reason the database did not open.
bool KelmCore::databaseOpenFor(const DeviceId& devId, const char* what) const
{
    if (initError.isOk())
        return true;
    qWarning().noquote() << Q_FUNC_INFO << what << "from" << jsonText(devId.toJson())
                         << "are not stored: the database is not open (" + initError.toString() + ")";
    return false;
}

// Adds a meter the database does not know, and only logs one that differs. An existing record is
// never overwritten from the device, so the database version stands. The caller filters out record
// key 0, since a result with key 0 means "not found" here.
void KelmCore::compareMeter(const DeviceId& devId, const Meter& reported)
{
    if (!databaseOpenFor(devId, "Meters"))
        return;
    const Meter stored = db.getMeter(reported.recordKey, false);
    if (stored.recordKey == 0) {
        if (!mayStoreFrom(devId, "Meters"))
            return;
        const ErrorCodeString valid = reported.validate(true);
        // A validation error takes the place of the save result and keeps the record out of the
        // database, so one warning below covers both kinds of failure.
        const ErrorCodeString saved = valid.errorCode != 0 ? valid : db.saveMeter(reported);
        if (saved.errorCode != 0)
            qWarning().noquote() << Q_FUNC_INFO << "Failed to save meters from vorel unit" << saved.toString();
        return;
    }
    if (stored == reported)
        return;
    qWarning().noquote() << Q_FUNC_INFO
                         << QStringLiteral("Meter Info in the device differs from KELM. Device: ")
                                + jsonText(devId.toJson()) + QStringLiteral(" Device MeterInfo: ")
                                + jsonText(reported.toJsonValue()) + QStringLiteral(" KELM MeterInfo: ")
                                + jsonText(stored.toJsonValue());
}

// Follows the same rules as compareMeter. saveFailure is the start of the log line for the calling
// family, and withDatabasePart decides whether the stored CT is printed next to the reported one.
void KelmCore::compareCt(const DeviceId& devId, const Ct& reported, const char* saveFailure, bool withDatabasePart)
{
    if (!databaseOpenFor(devId, "CTs"))
        return;
    const Ct stored = db.getCt(reported.recordKey, false);
    if (stored.recordKey == 0) {
        if (!mayStoreFrom(devId, "CTs"))
            return;
        const ErrorCodeString valid = reported.validate(true);
        const ErrorCodeString saved = valid.errorCode != 0 ? valid : db.saveCt(reported);
        if (saved.errorCode != 0)
            qWarning().noquote() << Q_FUNC_INFO << saveFailure << saved.toString();
        return;
    }
    if (stored == reported)
        return;
    if (withDatabasePart)
        qWarning().noquote() << Q_FUNC_INFO
                             << QStringLiteral("CT Info in the device differs from KELM. Device: ")
                                    + jsonText(devId.toJson()) + QStringLiteral(" Device CT Info: ")
                                    + jsonText(reported.toJsonValue()) + QStringLiteral(" KELM CT Info: ")
                                    + jsonText(stored.toJsonValue());
    else
        qWarning().noquote() << Q_FUNC_INFO
                             << QStringLiteral("Ct Info in the device differs from KELM. Device: ")
                                    + jsonText(devId.toJson()) + QStringLiteral(" Device Ct info: ")
                                    + jsonText(reported.toJsonValue());
}

// Same rules as compareMeter, applied to VTs: insert if unknown, log if different, leave the
// stored record as it is.
void KelmCore::compareVt(const DeviceId& devId, const Vt& reported)
{
    if (!databaseOpenFor(devId, "VTs"))
        return;
    const Vt stored = db.getVt(reported.recordKey, false);
    if (stored.recordKey == 0) {
        if (!mayStoreFrom(devId, "VTs"))
            return;
        const ErrorCodeString valid = reported.validate(true);
        const ErrorCodeString saved = valid.errorCode != 0 ? valid : db.saveVt(reported);
        if (saved.errorCode != 0)
            qWarning().noquote() << Q_FUNC_INFO << "Failed to save VT from fennick unit" << saved.toString();
        return;
    }
    if (stored == reported)
        return;
    qWarning().noquote() << Q_FUNC_INFO
                         << QStringLiteral("VT Info in the device differs from KELM. Device: ")
                                + jsonText(devId.toJson()) + QStringLiteral(" Device VT Info: ")
                                + jsonText(reported.toJsonValue()) + QStringLiteral(" KELM VT Info: ")
                                + jsonText(stored.toJsonValue());
}

// Archives results that the database does not have yet. Results already stored are skipped, so the
// device may report the same list again at each fetch without creating duplicates. A failed insert
// is logged and the loop goes on with the next result.
void KelmCore::storeMeterSequenceResults(const DeviceId& devId, const QVector<MeterSequenceResult>& results)
{
    for (const MeterSequenceResult& result : results) {
        if (result.recordKey == 0)
            continue;
        // Checked inside the loop so that a list with only key 0 entries logs no warning. It
        // returns instead of continuing because the answer is the same for the remaining results,
        // which keeps it to one warning per call.
        if (!databaseOpenFor(devId, "Meter sequence results"))
            return;
        const MeterSequenceResult stored = db.getMeterSequenceResult(result.recordKey);
        if (stored.recordKey != 0) {
            if (stored != result)
                qWarning().noquote() << Q_FUNC_INFO
                                     << "Meter sequence result in the device differs from KELM; not saved. Device:"
                                     << jsonText(devId.toJson()) << "recordKey" << result.recordKey;
            continue;
        }
        // Reached only for a result that would really be added, so an unsaved instrument whose
        // results are all known causes no warning.
        if (!mayStoreFrom(devId, "Meter sequence results"))
            return;
        // Validated by the insert, after detail rows of key 0 got their keys.
        const ErrorCodeString saved = db.insertNewMeterSequenceResult(result);
        if (saved.errorCode != 0)
            qWarning().noquote() << Q_FUNC_INFO << "Failed to save meter sequence results from vorel unit"
                                 << saved.toString();
    }
}

// Works like storeMeterSequenceResults, but the array has fixed slots, so unused ones must be
// recognised by an empty result list or key 0 and passed over.
void KelmCore::storeCtSequenceResults(const DeviceId& devId, const JArray<CtSequenceResult, 5>& results)
{
    for (int i = 0; i < results.size(); ++i) {
        const CtSequenceResult& result = results[i];
        if (result.results.isEmpty() || result.recordKey == 0)
            continue;
        if (!databaseOpenFor(devId, "CT sequence results"))
            return;
        const CtSequenceResult stored = db.getCtSequenceResult(result.recordKey);
        if (stored.recordKey != 0) {
            if (stored != result)
                qWarning().noquote() << Q_FUNC_INFO
                                     << "CT sequence result in the device differs from KELM; not saved. Device:"
                                     << jsonText(devId.toJson()) << "recordKey" << result.recordKey;
            continue;
        }
        if (!mayStoreFrom(devId, "CT sequence results"))
            return;
        const ErrorCodeString saved = db.insertNewCtSequenceResult(result);
        if (saved.errorCode != 0)
            qWarning().noquote() << Q_FUNC_INFO
                                 << QStringLiteral("Failed to save CT sequence results from OMBREL3 unit: ")
                                        + saved.toString();
    }
}

// Decides whether a reply can be stored directly or needs the sequence data fetched first. Until
// such a fetch finishes the stored status stays the old one, so following replies are compared
// with the same baseline and detect the change again.
void KelmCore::gotVorelStatus(DeviceId devId, ErrorCodeString err, VorelStatus devStatus)
{
    JsonUnit* unit = statusReplyUnit(devId, err);
    const auto info = status.vorelDevices.find(devId);
    if (!unit || info == status.vorelDevices.end())
        return;
    // A reference into the stored entry, so it must not be read after info->status is assigned
    // further down.
    const VorelStatus& previous = info->status;

    for (int i = 0; i < devStatus.meterInfos.size(); ++i) {
        const Meter& meter = devStatus.meterInfos.at(i);
        if (meter.recordKey == 0)
            continue;
        // The two lists can differ in length, so the index is checked before the old entry is
        // read. A meter in a new position has no predecessor and is always compared with the
        // database.
        if (i < previous.meterInfos.size() && previous.meterInfos.at(i) == meter)
            continue;
        compareMeter(devId, meter);
    }

    // Entering or leaving sequence mode counts as a test change even if the test index and
    // iteration stay the same, as when a sequence starts at the values already shown.
    const bool enteredSequence =
        previous.operatingMode != VorelStatus::OpSequence && devStatus.operatingMode == VorelStatus::OpSequence;
    const bool leftSequence =
        previous.operatingMode == VorelStatus::OpSequence && devStatus.operatingMode != VorelStatus::OpSequence;
    const MeterTestResult previousTest = firstOrBlank(previous.activeTestResults);
    const MeterTestResult nextTest = firstOrBlank(devStatus.activeTestResults);
    // Either number is enough: going from test 2, iteration 1 to test 2, iteration 2 triggers a
    // fetch although the index is unchanged.
    const bool testChanged = previousTest.testIndex != nextTest.testIndex
                             || previousTest.testIteration != nextTest.testIteration || enteredSequence
                             || leftSequence;
    // Only the first meter influences the fetch. A change in a later position is compared with the
    // database above, but does not by itself pull the sequence again.
    const bool firstMeterSame = firstOrBlank(previous.meterInfos) == firstOrBlank(devStatus.meterInfos);
    const bool socketChanged = previous.socketMeterStatus != devStatus.socketMeterStatus;

    if (!socketChanged && firstMeterSame && !testChanged) {
        // The sequence data come from separate requests, so the cached copies are put into the new
        // status before it is stored. Without this, a quiet poll would replace the fetched data
        // with whatever the status reply carries.
        devStatus.activeSequence = info->activeSequence;
        devStatus.sequenceResults = info->sequenceResults;
        info->status = devStatus;
        info->isConnected = true;
        countStoredStatus(devId);
        return;
    }
    fetchVorelSequence(devId, static_cast<JsonVorel*>(unit), devStatus);
}

void KelmCore::fetchVorelSequence(const DeviceId& devId, JsonVorel* unit, const VorelStatus& next)
{
    // One fetch at a time, as the budget allows; a change that persists is
    // fetched by a later reply, since the stored status stays the previous
    // one until then.
    if (!beginFetch(devId, unit))
        return;
    // Taken before the first request goes out, so that any status stored while either request is
    // pending shows up as a difference at the end.
    const quint64 storedBefore = storedStatusCount(devId);
    // What a status change pulls counts against the connection's budget.
    const JsonUnit::MeteredSends metered(*unit);
    unit->asyncGetActiveSequence(statusTimeoutMs, [this, devId, unit, next, storedBefore](ErrorCodeString err,
                                                                                         Sequence sequence) {
        // endFetch is not used as the test here because it would clear the mark while the second
        // request is still to come. The mark is cleared only on the ways out, and a reply from a
        // replaced unit ends without touching the device's state.
        if (getUnit(devId) != unit) {
            endFetch(devId, unit);
            return;
        }
        if (err.errorCode != 0) {
            endFetch(devId, unit);
            statusReplyUnit(devId, err);
            return;
        }
        // The guard in the enclosing function is gone once that function returns, so the callback
        // needs its own for the second request.
        const JsonUnit::MeteredSends metered(*unit);
        unit->asyncGetSequenceResults(
            statusTimeoutMs,
            [this, devId, unit, next, sequence, storedBefore](ErrorCodeString err,
                                                              QVector<MeterSequenceResult> results) {
                // This is the last step of the fetch, so the mark is cleared before anything else,
                // including the error check. A change that is still visible can then be fetched
                // after a later poll.
                if (!endFetch(devId, unit))
                    return;
                if (err.errorCode != 0) {
                    statusReplyUnit(devId, err);
                    return;
                }
                // Looked up again because the device may have been removed while the requests were
                // pending; an iterator kept from the start could be invalid by now.
                const auto info = status.vorelDevices.find(devId);
                if (info == status.vorelDevices.end())
                    return;
                // Results are archived before the check for a newer status, since they are worth
                // keeping even if the status they came with is outdated.
                storeMeterSequenceResults(devId, results);
                // A newer status stored meanwhile stays; its cached sequence data go with it.
                if (storedStatusCount(devId) != storedBefore)
                    return;
                countStoredStatus(devId);
                info->status = next;
                // The sequence data are kept twice: inside the status that is published, and
                // beside it as the cache from which gotVorelStatus refills later replies. Both
                // must be set together.
                info->status.activeSequence = sequence;
                info->status.sequenceResults = results;
                info->isConnected = true;
                info->activeSequence = sequence;
                info->sequenceResults = results;
            });
    });
}

void KelmCore::gotOldVorelStatus(DeviceId devId, ErrorCodeString err)
{
    // A keep-alive that answers changes nothing on a board.
    statusReplyUnit(devId, err);
}

// Stores each reply directly, with no follow-up fetch. The reported transformer is compared with
// the database only when it differs from the last status, so an unchanged mismatch is not logged
// at every poll.
void KelmCore::gotFennickStatus(DeviceId devId, ErrorCodeString err, FennickStatus devStatus)
{
    JsonUnit* unit = statusReplyUnit(devId, err);
    const auto info = status.fennickDevices.find(devId);
    if (!unit || info == status.fennickDevices.end())
        return;
    // The kind comes from the fixed configuration, not from the reply: a current comparator is
    // checked by its CT, every other type by its VT. The other record in the reply is stored but
    // not compared.
    const bool vtKind = info->fixedConfig.comparatorDevInfo.m_ombrelType != ComparatorDevInfo::CurrentComparator;
    if (vtKind) {
        if (devStatus.vtInfo.recordKey != 0 && !(info->status.vtInfo == devStatus.vtInfo))
            compareVt(devId, devStatus.vtInfo);
    } else if (devStatus.ctInfo.recordKey != 0 && !(info->status.ctInfo == devStatus.ctInfo)) {
        compareCt(devId, devStatus.ctInfo, "Failed to save CT from Fennick unit", true);
    }
    info->status = devStatus;
    info->isConnected = true;
}

// The handshake carries no status, so a good answer only sets the connected flag and the stored
// status is left as it was.
void KelmCore::gotOldFennickStatus(DeviceId devId, ErrorCodeString err)
{
    if (!statusReplyUnit(devId, err))
        return;
    if (I_DeviceInfo* info = status.findDeviceInfo(devId))
        info->isConnected = true;
}

void KelmCore::gotTrennicStatus(DeviceId devId, ErrorCodeString err, TrennicStatus devStatus)
{
    // Called before the device lookup is judged, so an error still disconnects the unit even if
    // the device has no entry in the status.
    JsonUnit* unit = statusReplyUnit(devId, err);
    const auto info = status.trennicDevices.find(devId);
    if (!unit || info == status.trennicDevices.end())
        return;
    info->status = devStatus;
    info->isConnected = true;
}

void KelmCore::gotQuibexStatus(DeviceId devId, ErrorCodeString err, Q9Status devStatus)
{
    JsonUnit* unit = statusReplyUnit(devId, err);
    const auto info = status.quibexDevices.find(devId);
    if (!unit || info == status.quibexDevices.end())
        return;
    info->status = devStatus;
    info->isConnected = true;
}

// Same scheme as gotVorelStatus: compare, then either store with the cached sequence data or fetch
// first. Here a change in any CT position leads to a fetch, not just one in the first.
void KelmCore::gotOmbrel3Status(DeviceId devId, ErrorCodeString err, Ombrel3Status devStatus)
{
    JsonUnit* unit = statusReplyUnit(devId, err);
    const auto info = status.ombrel3Devices.find(devId);
    if (!unit || info == status.ombrel3Devices.end())
        return;
    const Ombrel3Status& previous = info->status;

    bool ctChanged = false;
    for (int i = 0; i < devStatus.ctInfo.size(); ++i) {
        const Ct& ct = devStatus.ctInfo[i];
        if (ct == previous.ctInfo[i])
            continue;
        // Set before the key is looked at, so a CT that was removed, and now reports key 0, also
        // counts as a change. Only a CT with a real key is compared with the database.
        ctChanged = true;
        if (ct.recordKey != 0)
            compareCt(devId, ct, "Failed to save CT info from OMBREL3 unit", false);
    }

    // Comparing two yes/no values catches both entering and leaving the sequence. A move between
    // two other modes gives false != false and is not a change.
    const bool modeChanged = (previous.operatingMode == Ombrel3Status::sequence)
                             != (devStatus.operatingMode == Ombrel3Status::sequence);
    const bool testChanged = previous.activeTestResult.testIndex != devStatus.activeTestResult.testIndex
                             || previous.activeTestResult.testIteration != devStatus.activeTestResult.testIteration
                             || modeChanged;

    if (!testChanged && !ctChanged) {
        devStatus.activeSequence = info->activeSequence;
        devStatus.sequenceResults = info->sequenceResults;
        info->status = devStatus;
        info->isConnected = true;
        countStoredStatus(devId);
        return;
    }
    fetchOmbrel3Sequence(devId, static_cast<JsonOmbrel3*>(unit), devStatus);
}

// Ombrel3 counterpart of fetchVorelSequence, with the same order of steps: claim the fetch, note
// the count, ask for the sequence, then for its results. The mark is held across both requests and
// cleared on each way out.
void KelmCore::fetchOmbrel3Sequence(const DeviceId& devId, JsonOmbrel3* unit, const Ombrel3Status& next)
{
    if (!beginFetch(devId, unit))
        return;
    const quint64 storedBefore = storedStatusCount(devId);
    // What a status change pulls counts against the connection's budget.
    const JsonUnit::MeteredSends metered(*unit);
    unit->asyncGetActiveSequence(statusTimeoutMs, [this, devId, unit, next, storedBefore](ErrorCodeString err,
                                                                                         Sequence sequence) {
        if (getUnit(devId) != unit) {
            endFetch(devId, unit);
            return;
        }
        if (err.errorCode != 0) {
            endFetch(devId, unit);
            statusReplyUnit(devId, err);
            return;
        }
        const JsonUnit::MeteredSends metered(*unit);
        unit->asyncGetSequenceResults(
            statusTimeoutMs,
            [this, devId, unit, next, sequence, storedBefore](ErrorCodeString err,
                                                              JArray<CtSequenceResult, 5> results) {
                if (!endFetch(devId, unit))
                    return;
                if (err.errorCode != 0) {
                    statusReplyUnit(devId, err);
                    return;
                }
                const auto info = status.ombrel3Devices.find(devId);
                if (info == status.ombrel3Devices.end())
                    return;
                // As for Vorel, the results are archived first and the staleness check afterwards
                // decides only whether the status is replaced.
                storeCtSequenceResults(devId, results);
                // A newer status stored meanwhile stays; its cached sequence data go with it.
                if (storedStatusCount(devId) != storedBefore)
                    return;
                countStoredStatus(devId);
                info->status = next;
                info->status.activeSequence = sequence;
                info->status.sequenceResults = results;
                info->isConnected = true;
                info->activeSequence = sequence;
                info->sequenceResults = results;
            });
    });
}

void KelmCore::gotDallixStatus(DeviceId devId, ErrorCodeString err, DallixStatus devStatus)
{
    JsonUnit* unit = statusReplyUnit(devId, err);
    const auto info = status.dallixDevices.find(devId);
    if (!unit || info == status.dallixDevices.end())
        return;
    info->status = devStatus;
    info->isConnected = true;
}

// Treats a timeout like an error reply in statusReplyUnit: close the connection and clear the
// connected flag. Without a registered unit nothing is changed.
void KelmCore::getStatusTimeout(DeviceId devId)
{
    JsonUnit* unit = getUnit(devId);
    if (!unit)
        return;
    unit->disconnectFromUnit();
    markDisconnected(devId);
}
