/*
 * Moves CT and VT data between the station and the three phase columns of the page, and marks
 * serials that clash. Each column shows one tap, the default ratio, and reading it back applies
 * the column to an existing transformer so that the rest of it is kept. Every per-phase vector is
 * indexed 0 to 2 for phases A to C. The service chosen on the page decides which columns are
 * filled. Any change to a serial checks all three columns of its kind again.
 */
#include "ui/database/u_EditMeterSitePopup.h"

#include "instruments/tables/Service.h"
#include "ui/database/MeterSiteRecords.h"
#include "ui/database/FieldMarks.h"
#include "ui/database/TransformerColumn.h"
#include "ui_u_EditMeterSitePopup.h"

#include <QAction>
#include <QtDebug>

namespace {
// Gives placeholder serials their phase, so a blank CT serial in phase 1 starts with "TMPCTB-".
const char phaseLetters[] = "ABC";
} // namespace

// A phase outside 0 to 2 is ignored, since the vectors below would be read out of range.
void u_EditMeterSitePopup::setCtFieldsVisible(int phase, bool visible)
{
    if (phase < 0 || phase > 2)
        return;
    const QList<QWidget*> widgets{ctSerialEdits[phase],   ctManufacturerEdits[phase], ctModelEdits[phase],
                                  ctPrimarySpins[phase],  ctSecondarySpins[phase],    ctRatioGroups[phase],
                                  ctBurdenBoxes[phase],   ctRatingFactorSpins[phase], ctAccuracyBoxes[phase],
                                  ctMaxBurdenBoxes[phase]};
    for (QWidget* w : widgets)
        w->setVisible(visible);
}

void u_EditMeterSitePopup::setVtFieldsVisible(int phase, bool visible)
{
    if (phase < 0 || phase > 2)
        return;
    const QList<QWidget*> widgets{vtSerialEdits[phase],  vtManufacturerEdits[phase], vtModelEdits[phase],
                                  vtPrimarySpins[phase], vtSecondarySpins[phase],    vtRatioGroups[phase],
                                  vtBurdenBoxes[phase],  vtAccuracyBoxes[phase]};
    for (QWidget* w : widgets)
        w->setVisible(visible);
}

// Goes by the service now selected, so cmbService must be set first. A phase without current is
// hidden but keeps its old field values; getStationFromFields does not read those, as it asks
// hasCurrent with the service too.
void u_EditMeterSitePopup::populateCtPage()
{
    const QString service = ui->cmbService->currentText();
    for (int i = 0; i < 3; ++i) {
        const bool present = MeterSiteRecords::hasCurrent(service, i);
        setCtFieldsVisible(i, present);
        if (!present)
            continue;
        const Ct& ct = station.ct[i];
        ctSerialEdits[i]->setText(ct.ctSerial);
        ctManufacturerEdits[i]->setText(ct.ctManufacturer);
        ctModelEdits[i]->setText(ct.ctModel);
        const int idx = ct.ctDefaultRatioIndex;
        // An index outside the list, such as 2 with two ratios, shows a default CtRatio instead of
        // reading past the end.
        const CtRatio r = idx >= 0 && idx < ct.ctRatios.size() ? ct.ctRatios.at(idx) : CtRatio();
        // The stored ratio may exceed what the box can hold, so the box's maximum goes into the
        // conversion. ctColumn hands over the same maximum when the value is read back.
        ctPrimarySpins[i]->setValue(TransformerColumn::shownRatio(r.priNoml, ctPrimarySpins[i]->maximum()));
        ctSecondarySpins[i]->setValue(TransformerColumn::shownRatio(r.secNoml, ctSecondarySpins[i]->maximum()));
        ctRatingFactorSpins[i]->setValue(r.ratingFactor);
        selectOrAddData(ctAccuracyBoxes[i], r.accClass, r.accClass);
        selectOrAddData(ctBurdenBoxes[i], r.burdenClass, r.burdenClass);
        // The item is found by its number, not its text: 0.5 is listed as "0.50" but stays 0.5 in
        // the data.
        selectOrAddData(ctMaxBurdenBoxes[i], QString::number(r.maxTestBurden, 'f', 2), r.maxTestBurden);
    }
}

// Works as populateCtPage does, but asks hasVoltage for the phase. A VT column has no rating
// factor or maximum burden to fill.
void u_EditMeterSitePopup::populateVtPage()
{
    const QString service = ui->cmbService->currentText();
    for (int i = 0; i < 3; ++i) {
        const bool present = MeterSiteRecords::hasVoltage(service, i);
        setVtFieldsVisible(i, present);
        if (!present)
            continue;
        const Vt& vt = station.vt[i];
        vtSerialEdits[i]->setText(vt.vtSerial);
        vtManufacturerEdits[i]->setText(vt.vtManufacturer);
        vtModelEdits[i]->setText(vt.vtModel);
        const int idx = vt.vtDefaultRatioIndex;
        const VtRatio r = idx >= 0 && idx < vt.vtRatios.size() ? vt.vtRatios.at(idx) : VtRatio();
        vtPrimarySpins[i]->setValue(TransformerColumn::shownRatio(r.priNoml, vtPrimarySpins[i]->maximum()));
        vtSecondarySpins[i]->setValue(TransformerColumn::shownRatio(r.secNoml, vtSecondarySpins[i]->maximum()));
        selectOrAddData(vtAccuracyBoxes[i], r.accClass, r.accClass);
        selectOrAddData(vtBurdenBoxes[i], r.burdenClass, r.burdenClass);
    }
}

// Fills one column from a given CT rather than from the station. The phase is not checked, so
// callers must pass 0 to 2.
void u_EditMeterSitePopup::setUICtInfo(int32_t phase, const Ct& ct)
{
    ctSerialEdits[phase]->setText(ct.ctSerial);
    const int idx = ct.ctDefaultRatioIndex;
    // Unlike populateCtPage, a bad index stops here with a warning. The serial is already set by
    // then, while the other fields keep what they showed.
    if (idx < 0 || idx >= ct.ctRatios.size()) {
        qWarning() << "void u_EditMeterSitePopup::setUICtInfo(int32_t, const Ct&)" << ": Invalid ctDefaultRatioIndex: "
                   << idx;
        return;
    }
    const CtRatio& r = ct.ctRatios.at(idx);
    ctPrimarySpins[phase]->setValue(TransformerColumn::shownRatio(r.priNoml, ctPrimarySpins[phase]->maximum()));
    ctSecondarySpins[phase]->setValue(TransformerColumn::shownRatio(r.secNoml, ctSecondarySpins[phase]->maximum()));
    ctRatingFactorSpins[phase]->setValue(r.ratingFactor);
    ctManufacturerEdits[phase]->setText(ct.ctManufacturer);
    ctModelEdits[phase]->setText(ct.ctModel);
    // A copied class that this column does not list yet is added, not lost.
    selectOrAddData(ctBurdenBoxes[phase], r.burdenClass, r.burdenClass);
    selectOrAddData(ctAccuracyBoxes[phase], r.accClass, r.accClass);
    selectOrAddData(ctMaxBurdenBoxes[phase], QString::number(r.maxTestBurden, 'f', 2), r.maxTestBurden);
}

// The VT counterpart of setUICtInfo, with the same early stop: after a bad index only the serial
// has been set.
void u_EditMeterSitePopup::setUIVtInfo(int32_t phase, const Vt& vt)
{
    vtSerialEdits[phase]->setText(vt.vtSerial);
    const int idx = vt.vtDefaultRatioIndex;
    if (idx < 0 || idx >= vt.vtRatios.size()) {
        qWarning() << "void u_EditMeterSitePopup::setUIVtInfo(int32_t, const Vt&)" << ": Invalid vtDefaultRatioIndex: "
                   << idx;
        return;
    }
    const VtRatio& r = vt.vtRatios.at(idx);
    vtPrimarySpins[phase]->setValue(TransformerColumn::shownRatio(r.priNoml, vtPrimarySpins[phase]->maximum()));
    vtSecondarySpins[phase]->setValue(TransformerColumn::shownRatio(r.secNoml, vtSecondarySpins[phase]->maximum()));
    vtManufacturerEdits[phase]->setText(vt.vtManufacturer);
    vtModelEdits[phase]->setText(vt.vtModel);
    selectOrAddData(vtBurdenBoxes[phase], r.burdenClass, r.burdenClass);
    selectOrAddData(vtAccuracyBoxes[phase], r.accClass, r.accClass);
}

// Only takes a snapshot of the widgets. Nothing reaches a Ct until readCtFromFields applies the
// column.
TransformerColumn u_EditMeterSitePopup::ctColumn(int phase) const
{
    TransformerColumn c;
    c.serial = ctSerialEdits[phase]->text().trimmed();
    c.manufacturer = ctManufacturerEdits[phase]->text().trimmed();
    c.model = ctModelEdits[phase]->text().trimmed();
    c.primary = ctPrimarySpins[phase]->value();
    c.secondary = ctSecondarySpins[phase]->value();
    // The maximum travels with the value because a ratio above it can't be shown as stored; the
    // value alone would not tell that the box was at its limit.
    c.primaryMaximum = ctPrimarySpins[phase]->maximum();
    c.secondaryMaximum = ctSecondarySpins[phase]->maximum();
    c.accClass = ctAccuracyBoxes[phase]->currentText().trimmed();
    c.burdenClass = ctBurdenBoxes[phase]->currentText();
    c.ratingFactor = ctRatingFactorSpins[phase]->value();
    // Read from the item data because the text is rounded to two decimals: 0.333 is listed as
    // "0.33" but still reads back as 0.333.
    c.maxTestBurden = ctMaxBurdenBoxes[phase]->currentData().toDouble();
    return c;
}

TransformerColumn u_EditMeterSitePopup::vtColumn(int phase) const
{
    TransformerColumn c;
    c.serial = vtSerialEdits[phase]->text().trimmed();
    c.manufacturer = vtManufacturerEdits[phase]->text().trimmed();
    c.model = vtModelEdits[phase]->text().trimmed();
    c.primary = vtPrimarySpins[phase]->value();
    c.secondary = vtSecondarySpins[phase]->value();
    c.primaryMaximum = vtPrimarySpins[phase]->maximum();
    c.secondaryMaximum = vtSecondarySpins[phase]->maximum();
    c.accClass = vtAccuracyBoxes[phase]->currentText().trimmed();
    c.burdenClass = vtBurdenBoxes[phase]->currentText();
    return c;
}

// The column edits the default tap of ct; its other taps and fields stay.
void u_EditMeterSitePopup::readCtFromFields(int phase, Ct& ct)
{
    // The old ct goes in and the result replaces it, so callers choose what is kept by what they
    // pass: a stored CT for saving, a blank one for copying between phases.
    ct = ctColumn(phase).applyToCt(ct);
    // A CT is not left without a serial. The generated key tells placeholders of the same phase
    // apart.
    if (ct.ctSerial.isEmpty())
        ct.ctSerial = QStringLiteral("TMPCT") + QLatin1Char(phaseLetters[phase]) + QLatin1Char('-')
            + QString::number(DatabaseHandle::generateRecordKey());
}

// An empty VT serial stays empty; only CTs get a placeholder.
void u_EditMeterSitePopup::readVtFromFields(int phase, Vt& vt)
{
    vt = vtColumn(phase).applyToVt(vt);
}

void u_EditMeterSitePopup::validateCtSerials()
{
    // Holds the loaded serials of all three phases, so moving a CT from phase A to B of this site
    // is not reported as use by another site.
    const QStringList stored{station.ct[0].ctSerial, station.ct[1].ctSerial, station.ct[2].ctSerial};
    validateTransformerSerials(ctSerialEdits, ctGroups, stored,
                               [this](const QString& serial) { return db.isCtUsedAtAnyMeterStation(serial); },
                               QStringLiteral("CT Serial not unique"),
                               tr("A CT with the same serial is already used by another site."));
}

void u_EditMeterSitePopup::validateVtSerials()
{
    const QStringList stored{station.vt[0].vtSerial, station.vt[1].vtSerial, station.vt[2].vtSerial};
    validateTransformerSerials(vtSerialEdits, vtGroups, stored,
                               [this](const QString& serial) { return db.isVtUsedAtAnyMeterStation(serial); },
                               QStringLiteral("VT Serial not unique"),
                               QStringLiteral("A VT with the same serial is already used by another site."));
}

// Always goes through all three phases, because changing one serial can also settle or cause a
// clash in another. An empty serial is never marked.
void u_EditMeterSitePopup::validateTransformerSerials(const QVector<QLineEdit*>& edits,
                                                      const QVector<QGroupBox*>& groups, const QStringList& stored,
                                                      const std::function<bool(const QString&)>& usedElsewhere,
                                                      const QString& repeatedText, const QString& usedText)
{
    for (int i = 0; i < 3; ++i) {
        QLineEdit* field = edits[i];
        const QString text = field->text();
        if (text.isEmpty()) {
            clearFieldMark(field);
            continue;
        }
        // Both sides of a clash get marked: with "123" in A and B, phase 0 matches at j = 1 and
        // phase 1 at j = 0. A phase whose group is not visible does not count as a match.
        bool repeated = false;
        for (int j = 0; j < 3 && !repeated; ++j)
            repeated = j != i && groups[j]->isVisible() && text == edits[j]->text();
        // A repeat on the page takes precedence, and its tip is shown without asking the database
        // about the serial.
        if (repeated) {
            markFieldInvalid(field, repeatedText);
            continue;
        }
        // A serial the site already holds is its own, not another site's.
        if (!stored.contains(text) && usedElsewhere(text))
            markFieldInvalid(field, usedText);
        else
            clearFieldMark(field);
    }
}

void u_EditMeterSitePopup::on_txtCT1Serial_textChanged(const QString&)
{
    validateCtSerials();
}

void u_EditMeterSitePopup::on_txtCT2Serial_textChanged(const QString&)
{
    validateCtSerials();
}

void u_EditMeterSitePopup::on_txtCT3Serial_textChanged(const QString&)
{
    validateCtSerials();
}

void u_EditMeterSitePopup::on_txtVT1Serial_textChanged(const QString&)
{
    validateVtSerials();
}

void u_EditMeterSitePopup::on_txtVT2Serial_textChanged(const QString&)
{
    validateVtSerials();
}

void u_EditMeterSitePopup::on_txtVT3Serial_textChanged(const QString&)
{
    validateVtSerials();
}

// Copies phase A's values on the page only; nothing is stored until the save. It starts from a
// blank Ct, so just what column A shows is passed on, and a disabled phase is skipped.
void u_EditMeterSitePopup::on_btnCTCopyAToAll_clicked()
{
    Ct ct;
    readCtFromFields(0, ct);
    for (int phase = 1; phase < 3; ++phase) {
        if (!ctGroups[phase]->isEnabled())
            continue;
        // A serial belongs to one transformer, so each phase keeps its own. This also replaces the
        // placeholder that readCtFromFields makes when A's serial is empty.
        ct.ctSerial = ctSerialEdits[phase]->text();
        setUICtInfo(phase, ct);
    }
}

// The same copy for VTs: phase A's ratio, classes, manufacturer and model go to the enabled
// phases, and each keeps its serial.
void u_EditMeterSitePopup::on_btnVTCopyAToAll_clicked()
{
    Vt vt;
    readVtFromFields(0, vt);
    for (int phase = 1; phase < 3; ++phase) {
        if (!vtGroups[phase]->isEnabled())
            continue;
        vt.vtSerial = vtSerialEdits[phase]->text();
        setUIVtInfo(phase, vt);
    }
}

void u_EditMeterSitePopup::markFieldInvalid(QLineEdit* field, const QString& tip)
{
    if (!field)
        return;
    // The tip always says why the field is marked now.
    FieldMarks::markFieldInvalid(field, tip);
    // The set keeps one entry per field, however often the field is marked again with a new tip.
    markedFields.insert(field);
}

void u_EditMeterSitePopup::clearFieldMark(QWidget* field)
{
    if (!field)
        return;
    FieldMarks::clearFieldMark(field);
    // A widget that is no line edit casts to null. Removing null changes nothing, as
    // markFieldInvalid never inserts it.
    markedFields.remove(qobject_cast<QLineEdit*>(field));
}
