/*
 * Checks the site ID and meter serial as they are typed, builds a MeterStation from the page's
 * fields, and stores it. Typing only marks fields or fills in a known meter, while saving builds
 * everything anew from the fields and checks it again. The loaded station stays the untouched
 * reference: the new copy starts from it and is compared with it to decide on new keys, revision
 * numbers and whether to write at all. Saving enters through the gate, and saveStation goes back
 * to the gate when a lookup met another program's lock.
 */
#include "ui/database/u_EditMeterSitePopup.h"

#include "ui/database/EditorFileGate.h"
#include "ui/database/MeterSiteRecords.h"
#include "ui/database/SiteSection.h"
#include "ui/database/TransformerColumn.h"
#include "ui/shell/PromptService.h"
#include "ui_u_EditMeterSitePopup.h"

#include <QAction>
#include <QDateTime>

namespace {
const char phaseLetters[] = "ABC";

// The box holds a number only as rounded to its decimals and clamped to its range, so with 2
// decimals a stored 1.2345 reads back as 1.23. Range and decimals therefore go along with both
// values.
double keptSpinValue(double stored, const QDoubleSpinBox* spin)
{
    return TransformerColumn::keptValue(stored, spin->value(), spin->minimum(), spin->maximum(), spin->decimals());
}
} // namespace

// The loaded station's own ID is exempt, or typing it back would report the station as its own
// duplicate. A recordKey of 0 means that no station was found.
void u_EditMeterSitePopup::on_txtSiteID_textChanged(const QString& arg1)
{
    const QString id = arg1.trimmed();
    if (id != stationId && db.getMeterStation(id, false).recordKey != 0)
        markFieldInvalid(ui->txtSiteID, QStringLiteral("A Site with the same ID already exists."));
    else
        clearFieldMark(ui->txtSiteID);
}

// Action 0 of the line edit is the restore button, action 1 the mark for a used serial. Each
// branch below settles what the typed text means and returns before the costlier lookups.
void u_EditMeterSitePopup::on_txtMtrSerial_textChanged(const QString& arg1)
{
    const QString s = arg1.trimmed();
    const auto showRestore = [this](bool visible) { setLineEditActionVisible(ui->txtMtrSerial, 0, visible); };
    const auto showMark = [this](bool visible) { setLineEditActionVisible(ui->txtMtrSerial, 1, visible); };
    const HlnCodeTable& codes = db.getCodeTables();
    if (s.isEmpty()) {
        showMark(false);
        showRestore(false);
        return;
    }
    // With custom codes in use, text that only begins such a code is still being entered, so it is
    // not looked up yet. The restore button keeps its state meanwhile.
    if (prefs.hlnCodeUse && !codes.findCustomCode(s) && codes.isCustomCodePrefix(s)) {
        showMark(false);
        return;
    }
    // The loaded serial was typed back. meterFromFields starts from station.meter in this case, so
    // the comparison finds just the values that differ on the page, and these are filled in again
    // from the loaded meter.
    if (s == station.meter.meterSerial) {
        if (meterFromFields() != station.meter) {
            showRestore(true);
            populateMeterInfo(station.meter);
        }
        return;
    }
    // Must be taken before the lookups below: a count that has changed after them tells that at
    // least one was held by a lock.
    const int heldBefore = db.heldAnswers();
    const bool used = db.isMeterUsedAtAnyMeterStation(s);
    const Meter m = db.getMeter(s);
    // An exact serial wins. The scan lookup is tried only with custom codes in use; otherwise the
    // candidate is a blank Meter.
    const Meter candidate = m.recordKey != 0 ? m : prefs.hlnCodeUse ? db.findMeterByScan(s) : Meter();
    // A read that met another program's lock shows nothing of the serial.
    if (db.heldAnswers() != heldBefore) {
        showMark(false);
        return;
    }
    if (used) {
        showMark(true);
        if (m.recordKey != 0 || prefs.hlnCodeUse)
            populateMeterInfo(candidate);
        return;
    }
    if (candidate.recordKey != 0 && !MeterSiteRecords::isSelfContained(candidate.meterForm)) {
        // populateMeterInfo activates a changed form and then shows the
        // meter's own ratings, which the form's defaults do not replace.
        populateMeterInfo(candidate);
        showRestore(true);
    } else if (candidate.meterSerial.size() < 2) {
        showRestore(false);
    } else {
        populateMeterInfo(candidate);
        showRestore(m.recordKey != 0);
    }
    showMark(false);
}

// The meter of the page: a copy of the loaded meter, or of the stored
// meter of a typed serial, with the page's values.
Meter u_EditMeterSitePopup::meterFromFields()
{
    // Three starting points are possible: the loaded meter for an unchanged serial, the stored
    // meter for another known serial, and a blank Meter for an unknown or empty one. What the page
    // does not show comes from that record.
    const QString serial = ui->txtMtrSerial->text().trimmed();
    Meter meter = station.meter;
    if (serial != station.meter.meterSerial) {
        const Meter stored = serial.isEmpty() ? Meter() : db.getMeter(serial);
        meter = stored.recordKey != 0 ? stored : Meter();
    }
    // Keeps the record's own numbers at hand for keptSpinValue while the fields of meter are being
    // overwritten.
    const Meter base = meter;
    meter.meterSerial = serial;
    meter.meterManufacturer = ui->txtMtrManufacturer->currentText().trimmed();
    meter.meterModel = ui->txtMtrModel->text().trimmed();
    meter.meterCatalogNum = ui->txtMtrCatNo->text().trimmed();
    meter.meterUtilitySerial = ui->txtMtrUtilSerial->text().trimmed();
    meter.meterComSerial = ui->txtMtrComSerial->text().trimmed();
    meter.meterFunctionalityCode = ui->txtFunctionalityCode->text().trimmed();
    meter.meterForm = ui->cmbForm->currentData().toInt();
    meter.meterBase = ui->cmbMtrBase->currentText().trimmed();
    // Taken from the text, not the item data: "200" gives 200, and text that is no whole number
    // gives 0.
    meter.meterClass = ui->cmbMtrClass->currentText().toInt();
    meter.multiplier = keptSpinValue(base.multiplier, ui->spnMtrMult);
    meter.meterTA = keptSpinValue(base.meterTA, ui->spnMtrTA);
    meter.meterKh = keptSpinValue(base.meterKh, ui->spnMtrKh);
    meter.meterKt = keptSpinValue(base.meterKt, ui->spnMtrKt);
    meter.meterAccuracyClass = ui->cmbMtrAccClass->currentData().toDouble();
    meter.meterVoltage = ui->cmbVoltage->currentData().toDouble();
    meter.hasKYZ = ui->chkMtrKYZ->isChecked();
    meter.isBidirectional = ui->chkMtrBidirectional->isChecked();
    meter.hasDemand = ui->chkMtrDemand->isChecked();
    meter.vectorialArithmatic = ui->chkMtrVecArith->isChecked();
    return meter;
}

// Starting from a copy of station carries over what has no field here, such as recordKey and
// modificationNum, which saveStation and askRevisionReason depend on.
MeterStation u_EditMeterSitePopup::getStationFromFields(const Site& site)
{
    MeterStation built = station;
    built.meterStationId = ui->txtSiteID->text().trimmed();
    built.stationNotes = ui->txtNotes->text().trimmed();
    built.stationService = ui->cmbService->currentText().trimmed();
    built.stationCalPeriod = ui->spnCalFrequency->value();
    // Item 0 stands for no default sequence and is stored as an empty string, not as its text.
    built.defaultSequence =
        ui->cmbDefaultSequence->currentIndex() != 0 ? ui->cmbDefaultSequence->currentText() : QString();
    built.site = site;

    built.meter = meterFromFields();
    if (built.meter.meterSerial.isEmpty())
        built.meter.meterSerial = QStringLiteral("TMPMTR-") + QString::number(DatabaseHandle::generateRecordKey());

    // A column edits a copy of the stored transformer of its serial.
    for (int i = 0; i < 3; ++i) {
        if (MeterSiteRecords::hasCurrent(built.stationService, i)) {
            const QString serial = ctSerialEdits[i]->text().trimmed();
            // An unchanged serial keeps the loaded CT, so its other taps survive the edit. A phase
            // without current gets a blank Ct, whatever its fields still hold.
            Ct ct = station.ct[i];
            if (serial != station.ct[i].ctSerial) {
                const Ct stored = serial.isEmpty() ? Ct() : db.getCt(serial);
                ct = stored.recordKey != 0 ? stored : Ct();
            }
            readCtFromFields(i, ct);
            built.ct[i] = ct;
        } else {
            built.ct[i] = Ct();
        }
        if (MeterSiteRecords::hasVoltage(built.stationService, i)) {
            const QString serial = vtSerialEdits[i]->text().trimmed();
            // Unlike a CT, a VT with an empty serial starts from a blank Vt even if the loaded
            // serial was empty too, and readVtFromFields gives it no placeholder serial.
            Vt vt;
            if (!serial.isEmpty() && serial == station.vt[i].vtSerial) {
                vt = station.vt[i];
            } else if (!serial.isEmpty()) {
                const Vt stored = db.getVt(serial);
                if (stored.recordKey != 0)
                    vt = stored;
            }
            readVtFromFields(i, vt);
            built.vt[i] = vt;
        } else {
            built.vt[i] = Vt();
        }
    }
    built.customerName = ui->txtCustomer->text().trimmed();
    return built;
}

void u_EditMeterSitePopup::resolveRecordRevisions(MeterStation& built)
{
    MeterSiteRecords::resolveRecordRevisions(built, db, prefs.userName);
}

// Only shows the warning. The caller has to return by itself to stop the save.
void u_EditMeterSitePopup::refuse(const QString& text)
{
    PromptService::instance().showWarning(this, tr("Site Management"), text);
}

// Returns false with built unchanged if the prompt is cancelled. Otherwise it raises the revision
// numbers, so it must run at most once per built station.
bool u_EditMeterSitePopup::askRevisionReason(MeterStation& built)
{
    const PromptQuestion q = PromptQuestion::revisionReason();
    const PromptAnswer answer = PromptService::instance().ask(q, this);
    if (!answer.accepted)
        return false;
    const QString reply = answer.value.toString();
    // A reply of blanks only counts as no reason; any other is kept as typed.
    const QString reason = reply.trimmed().isEmpty() ? QString() : reply;
    built.revReason = reason;
    built.modificationNum += 1;
    if (station.meter.isOtherMeter(built.meter)) {
        built.meter.modificationNum += 1;
        built.meter.revReason = reason;
    }
    for (int i = 0; i < 3; ++i) {
        const Ct& oldCt = station.ct[i];
        // Only the same CT with other ratios is a new revision of it: serial "77" going from 200:5
        // to 400:5 raises its number by one. A different serial in this phase is another CT, and
        // its number stays.
        if (!oldCt.ctSerial.isEmpty() && oldCt.ctSerial == built.ct[i].ctSerial && oldCt.ratiosDiffer(built.ct[i])) {
            built.ct[i].modificationNum += 1;
            built.ct[i].revReason = reason;
        }
        const Vt& oldVt = station.vt[i];
        if (!oldVt.vtSerial.isEmpty() && oldVt.vtSerial == built.vt[i].vtSerial && oldVt.ratiosDiffer(built.vt[i])) {
            built.vt[i].modificationNum += 1;
            built.vt[i].revReason = reason;
        }
    }
    return true;
}

// May run more than once for one click. It reads the fields afresh each time and leaves station
// alone, so a repeat does not build on the results of an earlier run.
void u_EditMeterSitePopup::saveStation()
{
    const bool sc = MeterSiteRecords::isSelfContained(currentForm());
    Site site;
    const ErrorCodeString siteErr = siteSection->getSiteFromFields(site);
    if (siteErr.errorCode != 0) {
        refuse(tr("Failed to save site: ") + siteErr.errorString);
        setActivePage(0);
        return;
    }
    MeterStation built = getStationFromFields(site);
    // A self-contained form has no external transformers. They are blanked before invalidKinds
    // runs, so serials left on the CT and VT pages can't block the save.
    if (sc) {
        for (int i = 0; i < 3; ++i) {
            built.ct[i] = Ct();
            built.vt[i] = Vt();
        }
    }

    // The marks only inform: every check runs again on what is saved.
    const QStringList kinds = MeterSiteRecords::invalidKinds(db, station, stationId, built);
    // Only the first kind is reported, and its page is opened: 0 site, 1 meter, 2 CTs, 3 VTs. The
    // last branch takes whatever is not one of the three named kinds.
    if (!kinds.isEmpty()) {
        const QString kind = kinds.first();
        if (kind == MeterSiteRecords::siteKind) {
            refuse(tr("Failed to save site: A Site with the same ID already exists."));
            setActivePage(0);
        } else if (kind == MeterSiteRecords::meterKind) {
            refuse(tr("Failed to save site: A Meter with the same serial number is already used by another station."));
            setActivePage(1);
        } else if (kind == MeterSiteRecords::ctKind) {
            refuse(tr("Failed to save site: CT serial numbers must be unique or not used by any other station."));
            setActivePage(2);
        } else {
            refuse(tr("Failed to save site: VT serial numbers must be unique or not used by any other station."));
            setActivePage(3);
        }
        return;
    }

    // Has to come before built is compared with station, so that what it changes counts as a
    // change.
    resolveRecordRevisions(built);

    // An existing station that keeps its ID would find itself here, so the lookup is made only for
    // a new record or a changed ID.
    if ((built.recordKey == 0 || built.meterStationId != station.meterStationId)
        && db.getMeterStation(built.meterStationId, false).recordKey != 0) {
        refuse(prefs.nomSite + QStringLiteral(" ID")
               + tr(" has been used for another site. Please provide a unique one."));
        return;
    }

    // An unchanged existing station keeps its key and stamp; the comparison further down then
    // still finds it equal and closes the popup without a write.
    if (built.recordKey == 0 || built != station) {
        built.recordKey = DatabaseHandle::generateRecordKey();
        built.insertedBy = prefs.userName;
        built.insertedDateTime = db.stampAfterStored(built);
    }

    // Decisions on a read that met another program's lock wait for the file.
    if (gate->heldSinceStep()) {
        gate->whenWritable([this] { saveStation(); });
        return;
    }

    if (hasPermanentId) {
        // A reason is asked only for major changes to a station already stored. Cancelling the
        // prompt leaves the popup open and nothing written.
        if (station.recordKey != 0 && station.hasMajorChanges(built) && !askRevisionReason(built))
            return;
        if (built == station) {
            accept();
            return;
        }
        writeStation(built, false);
    } else {
        // A station with a temporary ID is replaced, and none of its placeholders may remain. They
        // are checked in turn, and the first one found ends the save.
        const QString proper = tr("Failed to save site: Please set a proper ");
        if (built.meterStationId.startsWith(QStringLiteral("TMPSTATION-"))) {
            refuse(proper + prefs.nomSite);
            return;
        }
        if (built.site.siteName.startsWith(QStringLiteral("TMPSITE-"))) {
            refuse(proper + prefs.nomLocID);
            return;
        }
        if (built.meter.meterSerial.startsWith(QStringLiteral("TMPMTR-"))) {
            refuse(proper + prefs.nomMeterSN);
            return;
        }
        for (int i = 0; i < 3; ++i) {
            const QString letter = QString(QLatin1Char(phaseLetters[i]));
            if (MeterSiteRecords::isTemporaryCtSerial(built.ct[i].ctSerial, i)) {
                refuse(tr("Failed to save site: Please set a proper CT Serial for CT ") + letter);
                return;
            }
            if (MeterSiteRecords::isTemporaryVtSerial(built.vt[i].vtSerial, i)) {
                refuse(tr("Failed to save site: Please set a proper VT Serial for VT ") + letter);
                return;
            }
        }
        writeStation(built, true);
    }
}

void u_EditMeterSitePopup::writeStation(const MeterStation& built, bool replaces)
{
    // The lambdas hold built by copy because the caller's object is a local of saveStation. The
    // popup accepts only after a write without error; on failure it stays open with its fields.
    gate->writeUntilLands(
        [this, built, replaces] { return replaces ? db.replaceWithNewRevision(station, built) : db.saveMeterStation(built); },
        [this, built](const ErrorCodeString& err) {
            if (err.errorCode != 0) {
                refuse(tr("Failed to save site: ") + err.errorString);
                return;
            }
            PromptService::instance().showMessage(this, tr("Site Management"),
                                                  tr("Successfully saved site: ") + built.meterStationId);
            accept();
        });
}

void u_EditMeterSitePopup::on_btnSave_clicked()
{
    gate->whenWritable([this] { saveStation(); });
}

void u_EditMeterSitePopup::on_btnCancel_clicked()
{
    reject();
}
