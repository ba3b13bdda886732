/*
 * Identifies an instrument the network scan has found: the general probe is replaced by a driver
 * of the right family, which is then asked step by step for its revision, configuration, identity
 * and preferences. Each step copies the information gathered so far, adds its own reply and hands
 * the copy to the next, so nothing half-filled is shared. A chain ends by registering the unit
 * with scanAddMasterAndClient, by dropping it with scanUnitFinished or by reporting an error with
 * scanStepFailed. If the driver is destroyed in between, the chain simply stops. Old Vorel boards
 * and older Fennick software take shorter paths of their own.
 */
#include "app/KelmCore.h"

#include "app/FamilyRevisionRules.h"
#include "app/SoftwareNameTable.h"
#include "bench/OldVrTcpBppController.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "instruments/quibex/JsonQuibex.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/vorel/JsonVorel.h"

#include <QDebug>

namespace {

// Each request gets this time for itself, so a chain of four steps can wait up to 4 * 3000 = 12000
// ms in all.
constexpr int chainStepTimeoutMs = 3000;
// Covers only the connecting; the two reads that follow on an old board are given no time limit
// here.
constexpr int oldBoardConnectTimeoutMs = 3000;

// The reply handler of one chain step: nothing runs once the driver is gone;
// an error ends the probe through `fail`; code 0 goes on with `onOk`.
template <typename Payload, typename Driver, typename Fail, typename OnOk>
std::function<void(ErrorCodeString, Payload)> stepReply(Driver* unit, Fail fail, OnOk onOk)
{
    // The reply may come after the driver was deleted. A plain pointer would then dangle, while
    // this one turns null.
    QPointer<Driver> guard(unit);
    // `fail` and `onOk` are copied into the closure because the method that sent the request has
    // returned by the time the reply arrives. For the same reason neither may hold references to
    // that method's locals.
    return [guard, fail, onOk](ErrorCodeString err, Payload payload) {
        if (!guard)
            return;
        // On an error the payload is not looked at, so `onOk` can rely on having a real reply.
        if (!err.isOk())
            return fail(guard.data(), err);
        onOk(guard.data(), std::move(payload));
    };
}

// Starts the record that the chain fills. No later step here sets the type, address, software name
// or connected mark again, while model and serial keep their defaults until a reply or a
// placeholder supplies them.
template <typename Info>
Info freshInfo(JsonUnit* driver, OrvaneDevice::ORVANE_DEVICE_TYPE type)
{
    Info info;
    info.id.deviceType = type;
    info.id.deviceIp = driver->host();
    info.softwareName = SoftwareNameTable::softwareNameOf(type);
    info.isConnected = true;
    return info;
}

// Gives units whose software predates the fixed configuration a model and serial, since they
// cannot be asked for them. The model depends on the family, the serial does not.
template <typename Info>
void usePlaceholderIdentity(Info& info, int type)
{
    info.id.deviceModel = FamilyRevisionRules::placeholderModel(type);
    info.id.deviceSerial = FamilyRevisionRules::placeholderSerial();
}

// Step 1 of every chain: the software revision goes into the information.
template <typename Driver, typename Info, typename Fail, typename Next>
void askSoftwareRev(Driver* unit, const Info& info, Fail fail, Next next)
{
    // `info` is captured by value because the caller's record may be gone when the reply arrives.
    // The captured one is const inside the lambda, hence the further copy that takes the revision.
    unit->asyncGetSoftwareRev(chainStepTimeoutMs, stepReply<Version>(unit, fail, [info, next](Driver* d, Version rev) {
        Info copy = info;
        copy.softwareRev = rev;
        next(d, copy);
    }));
}

// The fixed configuration names the instrument: its model and serial become
// the identity.
template <typename Fixed, typename Driver, typename Info, typename Fail, typename Next>
void askFixedConfig(Driver* unit, const Info& info, Fail fail, Next next)
{
    // `Fixed` is named by the caller, as each family has a type of its own. Families that must
    // inspect the reply before accepting it, Vorel and Dallix, send this request themselves.
    unit->asyncGetFixedConfig(chainStepTimeoutMs, stepReply<Fixed>(unit, fail, [info, next](Driver* d, Fixed fixed) {
        Info copy = info;
        copy.id.deviceModel = fixed.deviceModel;
        copy.id.deviceSerial = fixed.deviceSerial;
        // Has to come after the two lines above: once moved from, `fixed` can no longer be relied
        // on for the model and serial.
        copy.fixedConfig = std::move(fixed);
        next(d, copy);
    }));
}

// The last step of a chain: the preferences go into the information.
template <typename Prefs, typename Driver, typename Info, typename Fail, typename Next>
void askPreferences(Driver* unit, const Info& info, Fail fail, Next next)
{
    unit->asyncGetUserPreferences(chainStepTimeoutMs, stepReply<Prefs>(unit, fail, [info, next](Driver* d, Prefs prefs) {
        Info copy = info;
        copy.preferences = std::move(prefs);
        next(d, copy);
    }));
}

} // namespace

// Puts the family driver in the place of the probe. Both are seen as JsonUnit here, so it is that
// class's assignment that carries the probe's state over. Afterwards the caller must work with the
// driver only, as the probe is due for deletion.
void KelmCore::scanHandOver(JsonUnit* probe, JsonUnit* driver)
{
    guardConnection(driver);
    *driver = *probe;
    const QString host = driver->host();
    // The entry is swapped only if it still names this probe. Without the swap the map would keep
    // a pointer to a deleted object; without the test, a unit that is not being reconnected would
    // gain an entry, or another unit's entry would be overwritten.
    if (reconnectUnits.value(host) == probe)
        reconnectUnits.insert(host, driver);
    // The probe may still be delivering the very reply that led here, so it is deleted later from
    // the event loop.
    probe->deleteLater();
}

// Picks the chain for the reported family. Each known family goes through the hand-over first, so
// every way out of those cases passes on the driver and not the probe.
void KelmCore::scanProcessDevType(JsonUnit* unit, OrvaneDevice::ORVANE_DEVICE_TYPE type, bool oldSoftware)
{
    const QString host = unit->host();
    switch (type) {
    case OrvaneDevice::VOREL: {
        auto* driver = new JsonVorel(host, this);
        scanHandOver(unit, driver);
        const auto info = freshInfo<VorelDeviceInfo>(driver, type);
        // Old Vorel software is read through a separate controller, but the driver is still
        // created because it is what gets registered in the end.
        if (oldSoftware)
            connectToOldVorelDevice(driver, info);
        else
            scanGetSoftwareRevVorel(driver, info);
        return;
    }
    case OrvaneDevice::FENNICK: {
        auto* driver = new JsonFennick(host, this);
        scanHandOver(unit, driver);
        // The hand-over has already happened, so it is the driver that is finished here. Nothing
        // is registered for this unit.
        if (oldSoftware) {
            qInfo().noquote() << Q_FUNC_INFO << host
                              << "Old Fennick Software found. Disregard this unit since we do not support this yet";
            return scanUnitFinished(driver);
        }
        return scanGetSoftwareRevFennick(driver, freshInfo<FennickDeviceInfo>(driver, type));
    }
    // From here on `oldSoftware` is not looked at. For these four families the configuration step
    // judges the age by the revision read.
    case OrvaneDevice::TRENNIC: {
        auto* driver = new JsonTrennic(host, this);
        scanHandOver(unit, driver);
        return scanGetSoftwareRevTrennic(driver, freshInfo<TrennicDeviceInfo>(driver, type));
    }
    case OrvaneDevice::DALLIX: {
        auto* driver = new JsonDallix(host, this);
        scanHandOver(unit, driver);
        return scanGetSoftwareRevDallix(driver, freshInfo<DallixDeviceInfo>(driver, type));
    }
    case OrvaneDevice::QUIBEX: {
        auto* driver = new JsonQuibex(host, this);
        scanHandOver(unit, driver);
        return scanGetSoftwareRevQuibex(driver, freshInfo<QuibexDeviceInfo>(driver, type));
    }
    case OrvaneDevice::OMBREL3: {
        auto* driver = new JsonOmbrel3(host, this);
        scanHandOver(unit, driver);
        return scanGetSoftwareRevOmbrel3(driver, freshInfo<Ombrel3DeviceInfo>(driver, type));
    }
    default:
        // No hand-over took place for an unlisted type, so the probe itself is still the valid
        // unit and is the one to finish.
        qWarning().noquote() << Q_FUNC_INFO << "This should never happen";
        return scanUnitFinished(unit);
    }
}

// Supplies the local side of the schema comparison in the preference steps. It falls back to the
// program's own version when the start failed or the read fails, so a local database problem does
// not show up as a blank version.
Version KelmCore::localSchemaVersion()
{
    // Not read while the start's error stands: the database is not open.
    if (!initError.isOk())
        return DatabaseHandle::CURRENT_SCHEMA_VERSION;
    // The error comes back separately from the version, so it has to be tested before the version
    // is used.
    ErrorCodeString failedRead;
    const Version version = db.getSchemaVersion(&failedRead);
    if (failedRead.isOk())
        return version;
    // Not "no schema": the start brought the file to the program's own.
    qWarning().noquote() << Q_FUNC_INFO << "The database's schema could not be read:" << failedRead.toString();
    return DatabaseHandle::CURRENT_SCHEMA_VERSION;
}

// ---- Vorel -----------------------------------------------------------------

void KelmCore::scanGetSoftwareRevVorel(JsonVorel* unit, const VorelDeviceInfo& info)
{
    // Each step defines its own `fail` because Q_FUNC_INFO takes the place where it is written; a
    // shared one would name the same function for every failed step.
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    askSoftwareRev(unit, info, fail, [this](JsonVorel* d, const VorelDeviceInfo& next) { scanGetConfigVorel(d, next); });
}

void KelmCore::scanGetConfigVorel(JsonVorel* unit, const VorelDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // The request is written out here because the configuration type and the step after it differ
    // from family to family.
    unit->asyncGetConfiguration(chainStepTimeoutMs,
                                stepReply<VorelConfig>(unit, fail, [this, info](JsonVorel* d, VorelConfig config) {
                                    VorelDeviceInfo next = info;
                                    next.config = std::move(config);
                                    scanGetFixedConfigVorel(d, next);
                                }));
}

void KelmCore::scanGetFixedConfigVorel(JsonVorel* unit, const VorelDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetFixedConfig(
        chainStepTimeoutMs, stepReply<VorelFixedConfig>(unit, fail, [this, info](JsonVorel* d, VorelFixedConfig fixed) {
            // Tested before the identity is taken over: a second board leaves the scan here and is
            // never registered as a Vorel of its own.
            if (FamilyRevisionRules::isSecondBoard(fixed.mainBoardFpgaName)) {
                qInfo().noquote() << Q_FUNC_INFO << d->host() << "K8800 board";
                return scanUnitFinished(d);
            }
            VorelDeviceInfo next = info;
            next.id.deviceModel = fixed.deviceModel;
            next.id.deviceSerial = fixed.deviceSerial;
            // Moved last, after the model and serial have been copied out of it.
            next.fixedConfig = std::move(fixed);
            scanGetPrefsVorel(d, next);
        }));
}

void KelmCore::scanGetPrefsVorel(JsonVorel* unit, const VorelDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    askPreferences<VorelPreferences>(unit, info, fail, [this](JsonVorel* d, VorelDeviceInfo next) {
        // Needs the revision from the first step and the schema revision from the fixed
        // configuration, so it cannot run earlier in the chain. `next` is taken by value so that
        // the flags can be written into it before the unit is registered.
        FamilyRevisionRules::applyPreferenceFlags(OrvaneDevice::VOREL, next.softwareRev, next.fixedConfig.dbSchemaRev,
                                                  localSchemaVersion(), next);
        scanAddMasterAndClient(d, next);
    });
}

// Reads an old board in three nested requests: connect, software version, unit information. Every
// level makes the same two tests in the same order, first whether the driver still lives and then
// whether the request failed, and each way out calls `finish` exactly once.
void KelmCore::connectToOldVorelDevice(JsonVorel* unit, const VorelDeviceInfo& info)
{
    QPointer<JsonVorel> guard(unit);
    // The callbacks hold this controller as a plain pointer. It therefore has to live until
    // `finish`, and no further request may be sent through it after that.
    auto* board = new OldVrTcpBppController(unit->host(), this);
    // Ends the old-board read: the controller always goes; the probe ends
    // unless the board was registered.
    const auto finish = [board]() {
        board->disconnectFromUnit();
        // `finish` is called from within the controller's own callbacks, so the controller must
        // not be deleted on the spot.
        board->deleteLater();
    };
    // The controller is closed whether or not the driver still exists; only the error report needs
    // a living driver.
    const auto fail = [this, guard, finish](const char* step, const ErrorCodeString& err) {
        finish();
        if (guard)
            scanStepFailed(step, guard, err);
    };
    board->asyncConnectToUnit(oldBoardConnectTimeoutMs, [this, guard, board, info, finish, fail](ErrorCodeString err) {
        // Comes before the error test because a vanished driver leaves nobody to report to, though
        // the controller still has to be released.
        if (!guard)
            return finish();
        if (!err.isOk())
            return fail(Q_FUNC_INFO, err);
        board->asyncOldVrGetSoftwareVersion([this, guard, board, info, finish, fail](ErrorCodeString err, Version rev) {
            if (!guard)
                return finish();
            if (!err.isOk())
                return fail(Q_FUNC_INFO, err);
            VorelDeviceInfo next = info;
            // The revision has to be stored before the next request, as the innermost callback
            // receives only this copy.
            next.softwareRev = rev;
            board->asyncOldVrGetUnitInfo([this, guard, next, finish, fail](ErrorCodeString err,
                                                                           OLD_VR_MasterInfo master) {
                if (!guard)
                    return finish();
                if (!err.isOk())
                    return fail(Q_FUNC_INFO, err);
                // All reads are done, so the controller is released before the model is judged.
                // Both outcomes below then need no clean-up of their own.
                finish();
                const QString model = master.model();
                // A board with an unlisted model is dropped without being registered. Its model
                // text comes from the device, so the log takes at most 64 characters of it.
                if (!FamilyRevisionRules::isKnownOldBoardModel(model)) {
                    qInfo().noquote() << Q_FUNC_INFO << guard->host() << "Unknown model" << model.left(64);
                    return scanUnitFinished(guard);
                }
                VorelDeviceInfo done = next;
                done.id.deviceModel = model;
                done.id.deviceSerial = master.serialNumber();
                // This path reads no preferences, so both flags are set by hand instead of by
                // applyPreferenceFlags. With `updateRequired` set, calibrationDutRefusal turns the
                // unit down for calibration jobs. Configuration and preferences keep their
                // defaults.
                done.softwareOutdated = true;
                done.updateRequired = true;
                scanAddMasterAndClient(guard, done);
            });
        });
    });
}

// ---- Fennick ---------------------------------------------------------------

void KelmCore::scanGetSoftwareRevFennick(JsonFennick* unit, const FennickDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetSoftwareRev(chainStepTimeoutMs,
                              stepReply<Version>(unit, fail, [this, info](JsonFennick* d, Version rev) {
                                  FennickDeviceInfo next = info;
                                  next.softwareRev = rev;
                                  // The revision just read chooses between two sets of requests,
                                  // so it has to be known before any configuration is asked for.
                                  if (FamilyRevisionRules::usesOlderFennickReads(rev))
                                      scanGetConfigOldFennick(d, next);
                                  else
                                      scanGetConfigFennick(d, next);
                              }));
}

// Does not use stepReply, because that would end the probe on every error, and one error code here
// means "try the older requests" instead.
void KelmCore::scanGetConfigFennick(JsonFennick* unit, const FennickDeviceInfo& info)
{
    QPointer<JsonFennick> guard(unit);
    unit->asyncGetConfiguration(chainStepTimeoutMs, [this, guard, info](ErrorCodeString err, FennickConfig config) {
        if (!guard)
            return;
        // Only 402 leads to the older requests; any other error code ends the probe below. `info`
        // still holds the revision, so nothing is asked twice, and the older path never returns
        // here, so the two cannot loop.
        if (err.errorCode == 402) {
            qInfo().noquote() << Q_FUNC_INFO << "Attempting to use Old Fennick API to get serial";
            return scanGetConfigOldFennick(guard, info);
        }
        if (!err.isOk())
            return scanStepFailed(Q_FUNC_INFO, guard, err);
        FennickDeviceInfo next = info;
        next.config = std::move(config);
        scanGetFixedConfigFennick(guard, next);
    });
}

void KelmCore::scanGetFixedConfigFennick(JsonFennick* unit, const FennickDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // Model and serial arrive together here, unlike on the older path, which needs two requests
    // for them.
    askFixedConfig<FennickFixedConfig>(unit, info, fail, [this](JsonFennick* d, const FennickDeviceInfo& next) { scanGetPrefsFennick(d, next); });
}

void KelmCore::scanGetPrefsFennick(JsonFennick* unit, const FennickDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    askPreferences<FennickPreferences>(unit, info, fail, [this](JsonFennick* d, FennickDeviceInfo next) {
        // Blank versions are passed for both schemas, so for this family the flags do not rest on
        // a schema comparison and the local database is not read.
        FamilyRevisionRules::applyPreferenceFlags(OrvaneDevice::FENNICK, next.softwareRev, Version(), Version(), next);
        scanAddMasterAndClient(d, next);
    });
}

// First half of the older path: this reply supplies the comparator information and the model, the
// next one the serial. It is reached either by the revision or by error 402.
void KelmCore::scanGetConfigOldFennick(JsonFennick* unit, const FennickDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetConfigOldForFixedConfig(
        chainStepTimeoutMs,
        stepReply<FennickFixedConfig>(unit, fail, [this, info](JsonFennick* d, FennickFixedConfig fixed) {
            FennickDeviceInfo next = info;
            // Single fields are copied, not the whole reply, so that each of the two requests adds
            // only its own part to the fixed configuration.
            next.fixedConfig.comparatorDevInfo = fixed.comparatorDevInfo;
            next.fixedConfig.deviceModel = fixed.comparatorDevInfo.m_model;
            next.id.deviceModel = fixed.comparatorDevInfo.m_model;
            scanGetFixedConfigOldFennick(d, next);
        }));
}

void KelmCore::scanGetFixedConfigOldFennick(JsonFennick* unit, const FennickDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetSerialsForFixedConfig(
        chainStepTimeoutMs,
        stepReply<FennickFixedConfig>(unit, fail, [this, info](JsonFennick* d, FennickFixedConfig fixed) {
            FennickDeviceInfo next = info;
            // Assigning the whole reply here would overwrite the model and comparator information
            // stored by the step before.
            next.fixedConfig.deviceSerial = fixed.deviceSerial;
            next.id.deviceSerial = fixed.deviceSerial;
            // The older path ends without asking for preferences, so they keep their defaults and
            // applyPreferenceFlags is not run.
            scanAddMasterAndClient(d, next);
        }));
}

// ---- Trennic ---------------------------------------------------------------

void KelmCore::scanGetSoftwareRevTrennic(JsonTrennic* unit, const TrennicDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // The revision has to come first, since scanGetConfigTrennic uses it to decide whether a fixed
    // configuration can be asked for.
    askSoftwareRev(unit, info, fail, [this](JsonTrennic* d, const TrennicDeviceInfo& next) { scanGetConfigTrennic(d, next); });
}

void KelmCore::scanGetConfigTrennic(JsonTrennic* unit, const TrennicDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetConfiguration(
        chainStepTimeoutMs,
        stepReply<TrennicConfig_2_0_0>(unit, fail, [this, info](JsonTrennic* d, TrennicConfig_2_0_0 config) {
            TrennicDeviceInfo next = info;
            next.config = std::move(config);
            // Software without a fixed configuration skips that request and goes straight to the
            // preferences under a placeholder identity.
            if (FamilyRevisionRules::predatesFixedConfig(OrvaneDevice::TRENNIC, next.softwareRev)) {
                usePlaceholderIdentity(next, OrvaneDevice::TRENNIC);
                // Only the revision is filled in. The schema revision in `fixedConfig` stays at
                // its default, and that is what scanGetPrefsTrennic then passes on for comparison.
                next.fixedConfig.softwareRev = next.softwareRev;
                return scanGetPrefsTrennic(d, next);
            }
            scanGetFixedConfigTrennic(d, next);
        }));
}

void KelmCore::scanGetFixedConfigTrennic(JsonTrennic* unit, const TrennicDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // Reached only when the software has a fixed configuration, so the real model and serial are
    // set here and no placeholder was used.
    askFixedConfig<TrennicFixedConfig>(unit, info, fail, [this](JsonTrennic* d, const TrennicDeviceInfo& next) { scanGetPrefsTrennic(d, next); });
}

void KelmCore::scanGetPrefsTrennic(JsonTrennic* unit, const TrennicDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    askPreferences<TrennicPreferences1_0_1>(unit, info, fail, [this](JsonTrennic* d, TrennicDeviceInfo next) {
        // The flags are written into `next` before it is registered, so the unit does not first
        // appear without them.
        FamilyRevisionRules::applyPreferenceFlags(OrvaneDevice::TRENNIC, next.softwareRev, next.fixedConfig.dbSchemaRev,
                                                  localSchemaVersion(), next);
        scanAddMasterAndClient(d, next);
    });
}

// ---- Dallix ----------------------------------------------------------------

void KelmCore::scanGetSoftwareRevDallix(JsonDallix* unit, const DallixDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // The revision read here later decides in scanGetConfigDallix whether the chain goes on or
    // ends early.
    askSoftwareRev(unit, info, fail, [this](JsonDallix* d, const DallixDeviceInfo& next) { scanGetConfigDallix(d, next); });
}

void KelmCore::scanGetConfigDallix(JsonDallix* unit, const DallixDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetConfiguration(
        chainStepTimeoutMs, stepReply<DallixConfig>(unit, fail, [this, info](JsonDallix* d, DallixConfig config) {
            DallixDeviceInfo next = info;
            next.config = std::move(config);
            // Unlike Trennic, Quibex and Ombrel3, such a unit is registered at once and its
            // preferences are never read. The flags that the preference step would have worked out
            // are therefore set by hand.
            if (FamilyRevisionRules::predatesFixedConfig(OrvaneDevice::DALLIX, next.softwareRev)) {
                usePlaceholderIdentity(next, OrvaneDevice::DALLIX);
                next.softwareOutdated = true;
                next.updateRequired = true;
                return scanAddMasterAndClient(d, next);
            }
            scanGetFixedConfigDallix(d, next);
        }));
}

void KelmCore::scanGetFixedConfigDallix(JsonDallix* unit, const DallixDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetFixedConfig(
        chainStepTimeoutMs,
        stepReply<DallixFixedConfig>(unit, fail, [this, info](JsonDallix* d, DallixFixedConfig fixed) {
            // One missing part is enough to drop the unit: a reply with a model but an empty
            // serial ends the scan here, before an incomplete identity can be registered. The
            // request itself succeeded, so this does not go through `fail`.
            if (fixed.deviceModel.isEmpty() || fixed.deviceSerial.isEmpty()) {
                qInfo().noquote() << Q_FUNC_INFO << d->host() << ErrorCodeString().toString()
                                  << "No model or serial in fixedConfig";
                return scanUnitFinished(d);
            }
            DallixDeviceInfo next = info;
            next.id.deviceModel = fixed.deviceModel;
            next.id.deviceSerial = fixed.deviceSerial;
            // The emptiness test and both copies above read `fixed`, so the move has to stay
            // behind them.
            next.fixedConfig = std::move(fixed);
            scanGetPrefsDallix(d, next);
        }));
}

void KelmCore::scanGetPrefsDallix(JsonDallix* unit, const DallixDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    askPreferences<DallixPreferences>(unit, info, fail, [this](JsonDallix* d, DallixDeviceInfo next) {
        // Only units with a real fixed configuration get this far, so the schema revision compared
        // here comes from the device.
        FamilyRevisionRules::applyPreferenceFlags(OrvaneDevice::DALLIX, next.softwareRev, next.fixedConfig.dbSchemaRev,
                                                  localSchemaVersion(), next);
        scanAddMasterAndClient(d, next);
    });
}

// ---- Quibex ----------------------------------------------------------------

void KelmCore::scanGetSoftwareRevQuibex(JsonQuibex* unit, const QuibexDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    askSoftwareRev(unit, info, fail, [this](JsonQuibex* d, const QuibexDeviceInfo& next) { scanGetConfigQuibex(d, next); });
}

void KelmCore::scanGetConfigQuibex(JsonQuibex* unit, const QuibexDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetConfiguration(
        chainStepTimeoutMs, stepReply<Q9Config_1_0_0>(unit, fail, [this, info](JsonQuibex* d, Q9Config_1_0_0 config) {
            QuibexDeviceInfo next = info;
            next.config = std::move(config);
            // Decided by the revision from the first step, as the configuration just read is
            // stored either way.
            if (FamilyRevisionRules::predatesFixedConfig(OrvaneDevice::QUIBEX, next.softwareRev)) {
                usePlaceholderIdentity(next, OrvaneDevice::QUIBEX);
                // Keeps the revision in the fixed configuration in line with the one read, since
                // no reply will fill it on this path.
                next.fixedConfig.softwareRev = next.softwareRev;
                return scanGetPrefsQuibex(d, next);
            }
            scanGetFixedConfigQuibex(d, next);
        }));
}

void KelmCore::scanGetFixedConfigQuibex(JsonQuibex* unit, const QuibexDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // This and the placeholder branch of scanGetConfigQuibex both lead to scanGetPrefsQuibex, each
    // with model and serial already set.
    askFixedConfig<Q9FixedConfig>(unit, info, fail, [this](JsonQuibex* d, const QuibexDeviceInfo& next) { scanGetPrefsQuibex(d, next); });
}

void KelmCore::scanGetPrefsQuibex(JsonQuibex* unit, const QuibexDeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    askPreferences<Q9Preferences_1_0_0>(unit, info, fail, [this](JsonQuibex* d, QuibexDeviceInfo next) {
        // After the placeholder branch `dbSchemaRev` is still the default value, so the result
        // then rests on a schema revision the device never reported.
        FamilyRevisionRules::applyPreferenceFlags(OrvaneDevice::QUIBEX, next.softwareRev, next.fixedConfig.dbSchemaRev,
                                                  localSchemaVersion(), next);
        scanAddMasterAndClient(d, next);
    });
}

// ---- Ombrel3 ---------------------------------------------------------------

void KelmCore::scanGetSoftwareRevOmbrel3(JsonOmbrel3* unit, const Ombrel3DeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // The reply is kept in the record because the next two decisions, on the fixed configuration
    // and on the flags, both read it from there.
    askSoftwareRev(unit, info, fail, [this](JsonOmbrel3* d, const Ombrel3DeviceInfo& next) { scanGetConfigOmbrel3(d, next); });
}

void KelmCore::scanGetConfigOmbrel3(JsonOmbrel3* unit, const Ombrel3DeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    unit->asyncGetConfiguration(
        chainStepTimeoutMs,
        stepReply<Ombrel3Config_1_0_0>(unit, fail, [this, info](JsonOmbrel3* d, Ombrel3Config_1_0_0 config) {
            Ombrel3DeviceInfo next = info;
            next.config = std::move(config);
            // An older unit is not asked for what it cannot answer: an error reply would end the
            // probe through `fail` and the unit would not be registered.
            if (FamilyRevisionRules::predatesFixedConfig(OrvaneDevice::OMBREL3, next.softwareRev)) {
                usePlaceholderIdentity(next, OrvaneDevice::OMBREL3);
                next.fixedConfig.softwareRev = next.softwareRev;
                return scanGetPrefsOmbrel3(d, next);
            }
            scanGetFixedConfigOmbrel3(d, next);
        }));
}

void KelmCore::scanGetFixedConfigOmbrel3(JsonOmbrel3* unit, const Ombrel3DeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // The helper takes whatever model and serial the reply holds; the test for empty ones is made
    // for Dallix only.
    askFixedConfig<Ombrel3FixedConfig>(unit, info, fail, [this](JsonOmbrel3* d, const Ombrel3DeviceInfo& next) { scanGetPrefsOmbrel3(d, next); });
}

void KelmCore::scanGetPrefsOmbrel3(JsonOmbrel3* unit, const Ombrel3DeviceInfo& info)
{
    const auto fail = [this](JsonUnit* u, const ErrorCodeString& e) { scanStepFailed(Q_FUNC_INFO, u, e); };
    // An error on this last request also ends the probe through `fail`, so a unit whose
    // preferences cannot be read is not registered, although its identity is already known.
    askPreferences<Ombrel3Preferences_1_0_0>(unit, info, fail, [this](JsonOmbrel3* d, Ombrel3DeviceInfo next) {
        FamilyRevisionRules::applyPreferenceFlags(OrvaneDevice::OMBREL3, next.softwareRev, next.fixedConfig.dbSchemaRev,
                                                  localSchemaVersion(), next);
        scanAddMasterAndClient(d, next);
    });
}
