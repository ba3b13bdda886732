/*
 * Fills, cross-checks and reads back a form for one meter, which can be found by its meter,
 * utility or comm serial. Typing a serial looks for matching data and shows it over the form,
 * while a change in a watched field reruns refreshSerialMarks, which puts restore or invalid icons
 * on the serials. A click on a restore icon arrives through iconActionClicked and ends in
 * revertMeterInfo, which loads the stored meter. showMeter and meterFromForm are the two
 * directions between a Meter and the widgets and share keptNumbers for the spin boxes. Loads
 * started by a serial handler or by revertMeterInfo block the signals of the serial fields, so
 * that one lookup does not start the next.
 */
#include "ui/database/u_EditMeter.h"

#include "instruments/tables/CurrentRange.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/MeterLibrary.h"
#include "records/MeterLists.h"
#include "ui/database/ComboItems.h"
#include "ui/database/EditorFileGate.h"
#include "ui/database/FieldMarks.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_EditMeter.h"

#include <QAction>
#include <QCompleter>
#include <QStringListModel>

#include <functional>

namespace {
const char* const kRestoreTip = "Restore Original Meter Info                   .\n";
} // namespace

// setInfoOnly wins over the record key: only without it does key 0 mean a new meter and any other
// key an edit.
u_EditMeter::u_EditMeter(const KelmPreferences& prefs, const Meter& meter, bool setInfoOnly, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_EditMeter)
    , meter(meter)
    , mode(setInfoOnly ? SetInfo : (meter.recordKey == 0 ? NewMeter : EditMeter))
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    ui->cmMeterNote->setEditable(true);
    gate = new EditorFileGate(db, ui->btnContinue, ui->lblFileWait, this);
    // Taken before the first read and compared at the end of the constructor, so a held answer
    // anywhere in between leaves readWhole_ false.
    const int heldBefore = db.heldAnswers();

    if (mode == NewMeter)
        setWindowTitle(tr("New Meter Info"));
    else if (mode == EditMeter)
        setWindowTitle(tr("Edit Meter Info"));
    else
        setWindowTitle(QStringLiteral("Set Meter Info"));

    fillLists();
    connect(this, &u_EditMeter::iconActionClicked, this, &u_EditMeter::onIconAction);

    // The serial fields are connected here as well as to their own handlers. While their signals
    // are blocked the other fields still emit, so refreshSerialMarks also runs on a half-filled
    // form during showMeter; the call that ends showMeter sets the marks that count.
    const auto refresh = [this] { refreshSerialMarks(); };
    for (QComboBox* box : {ui->txtMtrManufacturer, ui->cmbMtrForm, ui->cmbMtrBase, ui->cmbMtrClass,
                           ui->cmbMtrAccClass, ui->cmbVoltage, ui->cmMeterNote})
        connect(box, &QComboBox::currentTextChanged, this, refresh);
    for (QLineEdit* edit : {ui->txtMtrModel, ui->txtMtrCatNo, ui->txtMtrSerial, ui->txtMtrComSerial,
                            ui->txtMtrUtilSerial, ui->txtFunctionalityCode})
        connect(edit, &QLineEdit::textChanged, this, refresh);
    // The double overload is named explicitly because valueChanged also has a QString form in Qt
    // 5.
    for (QDoubleSpinBox* spin : {ui->spnMtrMult, ui->spnMtrKh, ui->spnMtrKt, ui->spnMtrTA})
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, refresh);
    for (QCheckBox* box : {ui->chkMtrBidirectional, ui->chkMtrKYZ, ui->chkMtrDemand, ui->chkMtrVecArith})
        connect(box, &QCheckBox::toggled, this, refresh);

    auto* completer = new QCompleter(this);
    // The completer owns the model and the dialog owns the completer, so neither needs a delete in
    // the destructor.
    completer->setModel(new QStringListModel(db.getAllUniqueMeterFunctionalityCodes(), completer));
    ui->txtFunctionalityCode->setCompleter(completer);

    manufacturers = db.searchMeterManufacturers(QString());
    ui->txtMtrManufacturer->clear();
    ui->txtMtrManufacturer->addItems(manufacturers);
    ui->txtMtrManufacturer->model()->sort(0, Qt::AscendingOrder);
    // The list offers names; the field starts blank rather than on the first one.
    ui->txtMtrManufacturer->setCurrentIndex(-1);

    // The library defaults come second because showMeter sets the check boxes whatever its
    // overwrite flag says, and could undo ticks made before it.
    if (mode == NewMeter) {
        showMeter(Meter(2), false);
        applyLibraryDefaults(2);
    } else {
        showMeter(this->meter, false);
        if (this->meter.recordKey != 0)
            refreshSerialMarks();
    }
    // Read-only stops typing only; setText from code still changes the field.
    if (mode == EditMeter)
        ui->txtMtrSerial->setReadOnly(true);
    placeSerialRows();
    readWhole_ = db.heldAnswers() == heldBefore;
}

u_EditMeter::~u_EditMeter()
{
    delete ui;
}

// The current class, accuracy and voltage entries are each inserted at index 0, so these lists run
// in the reverse order of their tables: 1, 2, 3 appears as 3, 2, 1. Their items carry the number
// as data, which meterFromForm reads in place of the label.
void u_EditMeter::fillLists()
{
    ui->cmbMtrForm->clear();
    for (const MeterFormPreset& preset : meterFormPresets())
        ui->cmbMtrForm->addItem(QString::number(preset.form), int(preset.form));
    ui->cmbMtrBase->clear();
    ui->cmbMtrBase->addItems(meterBases());
    ui->cmbMtrClass->clear();
    for (const CurrentRange& range : currentRanges())
        ui->cmbMtrClass->insertItem(0, range.name, range.name.toInt());
    ui->cmbMtrAccClass->clear();
    for (double value : meterAccuracyClasses())
        ui->cmbMtrAccClass->insertItem(0, QString::number(value, 'f', 1), value);
    ui->cmbVoltage->clear();
    for (double value : meterVoltages())
        ui->cmbVoltage->insertItem(0, QString::number(value, 'f', 2), value);
}

void u_EditMeter::placeSerialRows()
{
    ui->lblMeterSerial->setText(prefs.nomMeterSN + QLatin1Char(':'));
    ui->lblUtilitySerial->setText(prefs.nomUtilitySerial + QLatin1Char(':'));
    ui->lblComSerial->setText(prefs.nomCommSerial + QLatin1Char(':'));

    // Only the first three entries can be placed; a repeated row keeps the
    // place of its last entry.
    QVector<QLineEdit*> fields;
    const int rows = qMin(prefs.meterWidgetsOrder.size(), 3);
    for (int n = 0; n < rows; ++n) {
        const QString entry = prefs.meterWidgetsOrder.at(n);
        // An entry that names neither the meter nor the utility serial counts as the comm serial.
        QLabel* label = ui->lblComSerial;
        QLineEdit* field = ui->txtMtrComSerial;
        if (entry == QObject::tr("Meter SN")) {
            label = ui->lblMeterSerial;
            field = ui->txtMtrSerial;
        } else if (entry == QObject::tr("Utility Serial")) {
            label = ui->lblUtilitySerial;
            field = ui->txtMtrUtilSerial;
        }
        ui->gridLayoutMeter->removeWidget(label);
        ui->gridLayoutMeter->removeWidget(field);
        ui->gridLayoutMeter->addWidget(label, n, 0);
        ui->gridLayoutMeter->addWidget(field, n, 1);
        // Keeps one entry per field for the tab order. With the rows Meter SN, Utility Serial,
        // Meter SN the list ends as utility, meter: the meter serial moves to row 2, and the
        // utility serial gets the focus.
        fields.removeAll(field);
        fields.append(field);
    }
    if (fields.isEmpty())
        return;
    fields.first()->setFocus(Qt::OtherFocusReason);
    for (int i = 1; i < fields.size(); ++i)
        setTabOrder(fields.at(i - 1), fields.at(i));
}

// Serves numbers from the library or a preset. The number kept for the box is dropped first, so
// that one left by an earlier showMeter does not stand for the new value.
void u_EditMeter::setSpin(QDoubleSpinBox* box, double value)
{
    keptNumbers.forget(box);
    box->setValue(value);
}

// The maximum has to be set before the value, because QDoubleSpinBox clamps setValue to its
// current range. With a maximum of 20 left from the previous class, a new value of 30 would be cut
// to 20.
void u_EditMeter::setTestAmpsRange(double classAmps, double testAmps)
{
    keptNumbers.forget(ui->spnMtrTA);
    ui->spnMtrTA->setMaximum(classAmps);
    ui->spnMtrTA->setValue(testAmps);
}

// overwrite matters only for blank texts, the manufacturer and the notes among them: true lets a
// blank clear the field, false leaves what is there. The other lists, the numbers and the check
// boxes are set either way.
void u_EditMeter::showMeter(const Meter& m, bool overwrite)
{
    const auto setText = [overwrite](QLineEdit* edit, const QString& value) {
        const QString t = value.trimmed();
        if (overwrite || !t.isEmpty())
            edit->setText(t);
    };
    setText(ui->txtMtrSerial, m.meterSerial);
    if (overwrite || !m.meterManufacturer.trimmed().isEmpty())
        ui->txtMtrManufacturer->setCurrentText(m.meterManufacturer.trimmed());
    setText(ui->txtMtrModel, m.meterModel);
    setText(ui->txtMtrCatNo, m.meterCatalogNum);
    setText(ui->txtMtrComSerial, m.meterComSerial);
    setText(ui->txtMtrUtilSerial, m.meterUtilitySerial);
    setText(ui->txtFunctionalityCode, m.meterFunctionalityCode);

    // A stored value the lists lack is added, so that saving keeps it.
    ComboItems::selectOrAddData(ui->cmbMtrForm, QString::number(m.meterForm), m.meterForm);
    ComboItems::selectOrAddItem(ui->cmbMtrBase, m.meterBase);
    ComboItems::selectOrAddData(ui->cmbMtrAccClass, QString::number(m.meterAccuracyClass, 'f', 1),
                                m.meterAccuracyClass);
    ComboItems::selectOrAddData(ui->cmbVoltage, QString::number(m.meterVoltage, 'f', 2), m.meterVoltage);

    keptNumbers.show(ui->spnMtrMult, m.multiplier);
    keptNumbers.show(ui->spnMtrKh, m.meterKh);
    keptNumbers.show(ui->spnMtrKt, m.meterKt);

    ComboItems::selectOrAddData(ui->cmbMtrClass, QString::number(m.meterClass), m.meterClass);
    // Raised or lowered to the meter's own class before the test amps are shown, since a limit
    // left from another class could clamp them.
    ui->spnMtrTA->setMaximum(getRangeByName(QString::number(m.meterClass)).classAmps);
    keptNumbers.show(ui->spnMtrTA, m.meterTA);

    ui->chkMtrKYZ->setChecked(m.hasKYZ);
    ui->chkMtrBidirectional->setChecked(m.isBidirectional);
    ui->chkMtrDemand->setChecked(m.hasDemand);
    ui->chkMtrVecArith->setChecked(m.vectorialArithmatic);
    if (overwrite || !m.meterNotes.trimmed().isEmpty())
        ui->cmMeterNote->setCurrentText(m.meterNotes.trimmed());
    refreshSerialMarks();
}

// Starts from a default Meter, so data without a widget here, such as the record key, the image
// and the retired flag, is not carried over. formDiffersFrom has to fill such gaps before it
// compares.
Meter u_EditMeter::meterFromForm() const
{
    Meter m;
    m.meterSerial = ui->txtMtrSerial->text().trimmed();
    m.meterModel = ui->txtMtrModel->text().trimmed();
    m.meterCatalogNum = ui->txtMtrCatNo->text().trimmed();
    m.meterComSerial = ui->txtMtrComSerial->text().trimmed();
    m.meterUtilitySerial = ui->txtMtrUtilSerial->text().trimmed();
    m.meterFunctionalityCode = ui->txtFunctionalityCode->text().trimmed();
    m.meterManufacturer = ui->txtMtrManufacturer->currentText().trimmed();
    m.meterNotes = ui->cmMeterNote->currentText().trimmed();
    m.meterForm = ui->cmbMtrForm->currentText().trimmed().toInt();
    m.meterBase = ui->cmbMtrBase->currentText().trimmed();
    m.meterClass = ui->cmbMtrClass->currentData().toInt();
    m.meterVoltage = ui->cmbVoltage->currentData().toDouble();
    // The item's value, not its rounded text.
    const QVariant accuracy = ui->cmbMtrAccClass->currentData();
    // A value of 0.28 is labelled 0.3, and parsing the label would turn it into 0.3. The text is
    // used only when the current entry has no data, as with no entry selected.
    m.meterAccuracyClass =
        accuracy.isValid() ? accuracy.toDouble() : ui->cmbMtrAccClass->currentText().toDouble();
    // Asked of keptNumbers rather than of the box: a QDoubleSpinBox rounds to its decimals, and a
    // rounded number could make an untouched meter look changed in formDiffersFrom.
    m.meterTA = keptNumbers.value(ui->spnMtrTA);
    m.meterKh = keptNumbers.value(ui->spnMtrKh);
    m.meterKt = keptNumbers.value(ui->spnMtrKt);
    m.multiplier = keptNumbers.value(ui->spnMtrMult);
    m.hasKYZ = ui->chkMtrKYZ->isChecked();
    m.isBidirectional = ui->chkMtrBidirectional->isChecked();
    m.hasDemand = ui->chkMtrDemand->isChecked();
    m.vectorialArithmatic = ui->chkMtrVecArith->isChecked();
    return m;
}

// Fills gaps only: a text that is already there stays, and a ticked box is not unticked. A form of
// 0 or less, or one without a library entry, changes nothing.
void u_EditMeter::applyLibraryDefaults(int form)
{
    if (form <= 0)
        return;
    const MeterLibrary lib = db.getMeterLibraryForm(QString::number(form));
    if (lib.recordKey == 0)
        return;
    const QString maker = lib.meterManufacturer.trimmed();
    if (ui->txtMtrManufacturer->currentText().trimmed().isEmpty() && !maker.isEmpty()) {
        if (ui->txtMtrManufacturer->findText(maker, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            ui->txtMtrManufacturer->addItem(maker);
        ui->txtMtrManufacturer->setCurrentText(maker);
    }
    const auto fillBlank = [](QLineEdit* edit, const QString& value) {
        if (edit->text().trimmed().isEmpty() && !value.trimmed().isEmpty())
            edit->setText(value.trimmed());
    };
    fillBlank(ui->txtMtrModel, lib.meterModel);
    fillBlank(ui->txtMtrCatNo, lib.meterCatalogNum);
    fillBlank(ui->txtFunctionalityCode, lib.meterFunctionalityCode);
    const auto tick = [](QCheckBox* box, bool value) {
        if (!box->isChecked())
            box->setChecked(value);
    };
    tick(ui->chkMtrDemand, lib.hasDemand);
    tick(ui->chkMtrKYZ, lib.hasKYZ);
    tick(ui->chkMtrBidirectional, lib.isBidirectional);
    tick(ui->chkMtrVecArith, lib.vectorialArithmatic);
}

// Tells whether a serial has a stored record; key 0 means none. out is optional and is written
// only on success, so a miss leaves the caller's meter as it was. A held read also looks like a
// miss, which is why refreshSerialMarks compares heldAnswers around its calls.
bool u_EditMeter::storedMeter(const QString& serial, Meter* out)
{
    if (serial.isEmpty())
        return false;
    const Meter m = db.getMeter(serial);
    if (m.recordKey == 0)
        return false;
    if (out)
        *out = m;
    return true;
}

// Tries a stored meter with this utility serial first and then, if hlnCodeUse is on, the meter
// serial that fillMeterFromDb completes from it. Either one counts only once storedMeter confirms
// it; otherwise owner comes back empty.
bool u_EditMeter::findUtilitySerialOwner(const QString& text, QString& owner)
{
    owner.clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QString found = db.findMeter(QStringLiteral("meterUtilitySerial"), t).meterSerial.trimmed();
    if (!found.isEmpty() && storedMeter(found)) {
        owner = found;
        return true;
    }
    if (!prefs.hlnCodeUse)
        return false;
    Meter probe;
    // Left blank so that a serial found here afterwards was put there by fillMeterFromDb.
    probe.meterSerial = QString();
    probe.meterUtilitySerial = t;
    db.fillMeterFromDb(probe, true);
    const QString completed = probe.meterSerial.trimmed();
    if (!completed.isEmpty() && storedMeter(completed)) {
        owner = completed;
        return true;
    }
    return false;
}

// Has no code step, unlike the utility lookup: only a stored meter can own a comm serial.
bool u_EditMeter::findCommSerialOwner(const QString& text, QString& owner)
{
    owner.clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QString found = db.findMeter(QStringLiteral("meterComSerial"), t).meterSerial.trimmed();
    if (!found.isEmpty() && storedMeter(found)) {
        owner = found;
        return true;
    }
    return false;
}

// Gives a copy of a the record key, insertion data and revision data of b, so the comparison can
// fail only on the remaining fields. Two revisions that differ in nothing but those six fields
// count as the same meter.
bool u_EditMeter::isSameMeterInfo(const Meter& a, const Meter& b)
{
    Meter probe = a;
    probe.recordKey = b.recordKey;
    probe.insertedBy = b.insertedBy;
    probe.insertedDateTime = b.insertedDateTime;
    probe.modificationNum = b.modificationNum;
    probe.previousKey = b.previousKey;
    probe.revReason = b.revReason;
    return probe == b;
}

// The serial is taken from m because the form may have reached m through its utility or comm
// serial with the meter serial still blank, which would otherwise count as a change. The image,
// retired flag and default sequence have no widget here and are copied for the same reason.
bool u_EditMeter::formDiffersFrom(const Meter& m) const
{
    Meter f = meterFromForm();
    f.meterSerial = m.meterSerial;
    f.meterImage = m.meterImage;
    f.meterRetired = m.meterRetired;
    f.defaultSequence = m.defaultSequence;
    return !isSameMeterInfo(f, m);
}

void u_EditMeter::setIconAction(QLineEdit* field, const QIcon& icon, const QString& toolTip)
{
    FieldMarks::setIconAction(this, field, icon, toolTip);
}

void u_EditMeter::removeIconAction(QLineEdit* field, const QIcon& icon)
{
    FieldMarks::removeIconAction(field, icon);
}

// Clears the old marks and then handles the first case that fits: the meter serial is stored; the
// other two serials belong to different meters; an unstored meter serial clashes with their owner;
// or the meter serial is blank and an owner can be offered. In EditMeter it stops after clearing.
void u_EditMeter::refreshSerialMarks()
{
    QLineEdit* const fields[] = {ui->txtMtrSerial, ui->txtMtrUtilSerial, ui->txtMtrComSerial};
    for (QLineEdit* field : fields) {
        removeIconAction(field, FieldMarks::restoreIcon());
        removeIconAction(field, FieldMarks::invalidCheckIcon());
        removeIconAction(field, FieldMarks::invalidIcon());
    }
    if (mode == EditMeter)
        return;

    const QString sn = ui->txtMtrSerial->text().trimmed();
    const QString us = ui->txtMtrUtilSerial->text().trimmed();
    const QString cs = ui->txtMtrComSerial->text().trimmed();
    // A held read answers "none": no mark rather than a wrong one.
    const int heldBefore = db.heldAnswers();
    QString uo;
    QString co;
    findUtilitySerialOwner(us, uo);
    findCommSerialOwner(cs, co);

    Meter sm;
    const bool stored = storedMeter(sn, &sm);
    // One check covers the three lookups above and comes before the first mark is set, so leaving
    // here shows bare fields.
    if (db.heldAnswers() != heldBefore)
        return;
    if (stored) {
        // With the stored serial A1 typed and a utility serial owned by B7, the utility field is
        // marked with B7's name, and the meter serial still gets its own mark below.
        if (!us.isEmpty() && !uo.isEmpty() && uo != sn)
            setIconAction(ui->txtMtrUtilSerial, FieldMarks::invalidIcon(),
                          QStringLiteral("Utility Serial belongs to Meter SN: %1%2.\n").arg(uo, QString(39, ' ')));
        if (!cs.isEmpty() && !co.isEmpty() && co != sn)
            setIconAction(ui->txtMtrComSerial, FieldMarks::invalidIcon(),
                          QStringLiteral("Comm Serial belongs to Meter SN: %1%2.\n").arg(co, QString(41, ' ')));
        if (formDiffersFrom(sm))
            setIconAction(ui->txtMtrSerial, FieldMarks::restoreIcon(), QString::fromLatin1(kRestoreTip));
        else
            setIconAction(ui->txtMtrSerial, FieldMarks::invalidCheckIcon(),
                          QStringLiteral("A Meter with the same Serial already exists.%1.\n").arg(QString(40, ' ')));
        return;
    }
    // With the utility serial owned by A1 and the comm serial by B7, there is no single meter to
    // restore, so both fields are marked invalid and no restore is offered.
    if (!uo.isEmpty() && !co.isEmpty() && uo != co) {
        setIconAction(ui->txtMtrUtilSerial, FieldMarks::invalidIcon(),
                      QStringLiteral("Utility Serial belongs to Meter SN: %1%2.\n").arg(uo, QString(43, ' ')));
        setIconAction(ui->txtMtrComSerial, FieldMarks::invalidIcon(),
                      QStringLiteral("Comm Serial belongs to Meter SN: %1%2.\n").arg(co, QString(46, ' ')));
        return;
    }
    if (!sn.isEmpty()) {
        // At this point the two owners are equal or at least one is empty, so whichever is set
        // names the conflicting meter.
        const QString ow = uo.isEmpty() ? co : uo;
        if (ow.isEmpty())
            return;
        setIconAction(ui->txtMtrSerial, FieldMarks::invalidIcon(),
                      QStringLiteral("Meter SN conflicts with other serials.%1.\nUtility/Comm belong to Meter SN: %2%3.\n")
                          .arg(QString(24, ' '), ow, QString(16, ' ')));
        // The restore icon goes on the serial that has the owner, because revertMeterInfo starts
        // its search from the clicked field.
        if (!uo.isEmpty())
            setIconAction(ui->txtMtrUtilSerial, FieldMarks::restoreIcon(), QString::fromLatin1(kRestoreTip));
        if (!co.isEmpty())
            setIconAction(ui->txtMtrComSerial, FieldMarks::restoreIcon(), QString::fromLatin1(kRestoreTip));
        return;
    }
    // From here on the meter serial is blank. The utility serial goes first; if both serials have
    // an owner, it is the same one.
    QLineEdit* field = nullptr;
    QString target;
    if (!us.isEmpty() && !uo.isEmpty()) {
        field = ui->txtMtrUtilSerial;
        target = uo;
    } else if (!cs.isEmpty() && !co.isEmpty()) {
        field = ui->txtMtrComSerial;
        target = co;
    } else {
        return;
    }
    Meter owner;
    // The finders return only a serial, so the whole record is read now. This read can be held
    // too, hence the second comparison of the count.
    if (!storedMeter(target, &owner) || db.heldAnswers() != heldBefore)
        return;
    if (formDiffersFrom(owner))
        setIconAction(field, FieldMarks::restoreIcon(), QString::fromLatin1(kRestoreTip));
    else
        setIconAction(field, FieldMarks::invalidCheckIcon(),
                      QStringLiteral("A Meter with the same Serial already exists.%1.\n").arg(QString(27, ' ')));
}

// This does not nest: passing false unblocks the fields whatever their state was before, so an
// inner pair would end an outer block early. A path that blocks must also unblock before it
// returns.
void u_EditMeter::setSerialSignalsBlocked(bool blocked)
{
    ui->txtMtrSerial->blockSignals(blocked);
    ui->txtMtrUtilSerial->blockSignals(blocked);
    ui->txtMtrComSerial->blockSignals(blocked);
}

void u_EditMeter::on_txtMtrSerial_textChanged(const QString& arg1)
{
    const QString t = arg1.trimmed();
    if (t.isEmpty()) {
        removeIconAction(ui->txtMtrSerial, FieldMarks::invalidIcon());
        removeIconAction(ui->txtMtrSerial, FieldMarks::restoreIcon());
        return;
    }
    // Starts from the whole form, so that what fillMeterFromDb leaves alone is written back
    // unchanged by the overwriting showMeter.
    Meter p = meterFromForm();
    p.meterSerial = t;
    if (db.fillMeterFromDb(p, prefs.hlnCodeUse)) {
        setSerialSignalsBlocked(true);
        showMeter(p, true);
        const HlnCodeTable& codes = db.getCodeTables();
        const bool fromCodes = prefs.hlnCodeUse
            && (codes.findCustomCode(t) || codes.matchCustomCode(t) || codes.isDefaultCode(t));
        // Only a serial that is neither stored nor covered by the code tables gets library
        // defaults. On a stored meter they would fill blanks and tick boxes that its record leaves
        // empty.
        if (!storedMeter(t) && !fromCodes && p.meterForm > 0)
            applyLibraryDefaults(p.meterForm);
        // The typed serial wins over any other that the lookup put in its place.
        if (ui->txtMtrSerial->text().trimmed() != t)
            ui->txtMtrSerial->setText(t);
        setSerialSignalsBlocked(false);
    }
    refreshSerialMarks();
}

// Looks for a candidate in three steps: a stored meter whose serial the codes complete, then the
// code data itself, marked by fromCodes, and last a direct search by utility serial. The first two
// need hlnCodeUse.
void u_EditMeter::on_txtMtrUtilSerial_textChanged(const QString& arg1)
{
    const QString t = arg1.trimmed();
    if (t.isEmpty()) {
        removeIconAction(ui->txtMtrUtilSerial, FieldMarks::invalidIcon());
        refreshSerialMarks();
        return;
    }
    const QString sn = ui->txtMtrSerial->text().trimmed();
    Meter candidate;
    bool fromCodes = false;
    bool found = false;
    if (prefs.hlnCodeUse) {
        Meter p = meterFromForm();
        p.meterSerial = QString();
        p.meterUtilitySerial = t;
        const bool changed = db.fillMeterFromDb(p, true);
        const QString ps = p.meterSerial.trimmed();
        if (!ps.isEmpty() && storedMeter(ps, &candidate)) {
            found = true;
        } else if (changed) {
            candidate = p;
            found = true;
            fromCodes = true;
        }
    }
    if (!found) {
        const Meter byUtility = db.findMeter(QStringLiteral("meterUtilitySerial"), t);
        if (byUtility.recordKey == 0 || !storedMeter(byUtility.meterSerial, &candidate)) {
            removeIconAction(ui->txtMtrUtilSerial, FieldMarks::invalidIcon());
            refreshSerialMarks();
            return;
        }
    }
    // A stored meter is loaded only into a form whose meter serial is blank or already names it.
    // With A1 typed and the utility serial owned by B7, nothing is loaded and the conflict is left
    // to refreshSerialMarks. Code data is exempt because the typed meter serial is put back after
    // it is shown.
    if (!fromCodes && !sn.isEmpty() && sn != candidate.meterSerial.trimmed()) {
        refreshSerialMarks();
        return;
    }
    removeIconAction(ui->txtMtrUtilSerial, FieldMarks::invalidIcon());
    setSerialSignalsBlocked(true);
    showMeter(candidate, true);
    if (fromCodes) {
        // The code lookup ran with a blank meter serial, so showMeter may have cleared or replaced
        // the one in the field; sn restores it.
        if (ui->txtMtrSerial->text().trimmed() != sn)
            ui->txtMtrSerial->setText(sn);
        if (candidate.meterForm > 0)
            applyLibraryDefaults(candidate.meterForm);
    }
    if (ui->txtMtrUtilSerial->text().trimmed() != t)
        ui->txtMtrUtilSerial->setText(t);
    setSerialSignalsBlocked(false);
    refreshSerialMarks();
}

// Follows the utility handler without the code step: only a stored meter is loaded, and only while
// the meter serial is blank or agrees with it.
void u_EditMeter::on_txtMtrComSerial_textChanged(const QString& arg1)
{
    const QString t = arg1.trimmed();
    if (t.isEmpty()) {
        removeIconAction(ui->txtMtrComSerial, FieldMarks::invalidIcon());
        refreshSerialMarks();
        return;
    }
    Meter candidate;
    const Meter byComm = db.findMeter(QStringLiteral("meterComSerial"), t);
    if (byComm.recordKey == 0 || !storedMeter(byComm.meterSerial, &candidate)) {
        removeIconAction(ui->txtMtrComSerial, FieldMarks::invalidIcon());
        refreshSerialMarks();
        return;
    }
    const QString sn = ui->txtMtrSerial->text().trimmed();
    if (!sn.isEmpty() && sn != candidate.meterSerial.trimmed()) {
        refreshSerialMarks();
        return;
    }
    removeIconAction(ui->txtMtrComSerial, FieldMarks::invalidIcon());
    setSerialSignalsBlocked(true);
    showMeter(candidate, true);
    if (ui->txtMtrComSerial->text().trimmed() != t)
        ui->txtMtrComSerial->setText(t);
    setSerialSignalsBlocked(false);
    refreshSerialMarks();
}

// Qt emits activated for a choice by the user, not for an index set from code, so showMeter can
// select a form without its stored values being replaced here. A library entry for the form is
// preferred; without one, the values come from the form preset.
void u_EditMeter::on_cmbMtrForm_activated(const QString& arg1)
{
    const MeterLibrary lib = db.getMeterLibraryForm(arg1.trimmed());
    if (lib.recordKey != 0) {
        const int cls = ComboItems::findData(ui->cmbMtrClass, lib.meterClass);
        ui->cmbMtrClass->setCurrentIndex(cls < 0 ? 0 : cls);
        // Called by hand because setCurrentIndex does not emit activated. It must precede the
        // library's test amps below: it sets the maximum they have to fit and would overwrite them
        // if it came later.
        on_cmbMtrClass_activated(ui->cmbMtrClass->currentText());
        // A base or accuracy class that the list lacks leaves the selection alone, whereas an
        // unknown current class or voltage selects the first entry.
        const int base = ui->cmbMtrBase->findText(lib.meterBase, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (base >= 0)
            ui->cmbMtrBase->setCurrentIndex(base);
        const int acc = ui->cmbMtrAccClass->findText(QString::number(lib.meterAccuracyClass, 'f', 1),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (acc >= 0)
            ui->cmbMtrAccClass->setCurrentIndex(acc);
        if (!lib.meterManufacturer.trimmed().isEmpty())
            ui->txtMtrManufacturer->setCurrentText(lib.meterManufacturer);
        if (!lib.meterModel.trimmed().isEmpty())
            ui->txtMtrModel->setText(lib.meterModel);
        if (!lib.meterCatalogNum.trimmed().isEmpty())
            ui->txtMtrCatNo->setText(lib.meterCatalogNum);
        // Set even when blank, unlike the three texts above, so a code from the previous form does
        // not stay behind.
        ui->txtFunctionalityCode->setText(lib.meterFunctionalityCode);
        ui->chkMtrKYZ->setChecked(lib.hasKYZ);
        ui->chkMtrBidirectional->setChecked(lib.isBidirectional);
        ui->chkMtrDemand->setChecked(lib.hasDemand);
        ui->chkMtrVecArith->setChecked(lib.vectorialArithmatic);
        const int volts = ComboItems::findData(ui->cmbVoltage, lib.meterVoltage);
        ui->cmbVoltage->setCurrentIndex(volts < 0 ? 0 : volts);
        setSpin(ui->spnMtrMult, lib.multiplier);
        setSpin(ui->spnMtrKh, lib.meterKh);
        setSpin(ui->spnMtrKt, lib.meterKt);
        setSpin(ui->spnMtrTA, lib.meterTA);
    } else {
        const MeterFormPreset preset = getMeterFormPreset(quint8(arg1.trimmed().toInt()));
        const int volts = ComboItems::findData(ui->cmbVoltage, preset.voltage);
        ui->cmbVoltage->setCurrentIndex(volts < 0 ? 0 : volts);
        setSpin(ui->spnMtrKh, preset.kh);
        setSpin(ui->spnMtrKt, preset.kh);
        const CurrentRange range = getRangeByValue(preset.meterClass);
        keptNumbers.forget(ui->spnMtrTA);
        ui->spnMtrTA->setValue(range.testAmps);
        ui->spnMtrTA->setMaximum(range.classAmps);
        const int cls = ui->cmbMtrClass->findText(QString::number(preset.meterClass),
                                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->cmbMtrClass->setCurrentIndex(cls < 0 ? 0 : cls);
        // Sets the test amps and their maximum from the class now selected, which is the first
        // entry if the list lacks the preset's class.
        on_cmbMtrClass_activated(ui->cmbMtrClass->currentText());
    }
    refreshSerialMarks();
}

// Replaces the test amps along with their maximum, so a value entered for the previous class is
// not kept.
void u_EditMeter::on_cmbMtrClass_activated(const QString& arg1)
{
    const CurrentRange range = getRangeByValue(arg1.toDouble());
    setTestAmpsRange(range.classAmps, range.testAmps);
    refreshSerialMarks();
}

// Loads the stored meter behind the serials, asking the clicked field first and taking the first
// hit. With an unstored meter serial A1 and a utility serial owned by B7, a click on the utility
// icon shows B7 and also replaces A1 with B7.
void u_EditMeter::revertMeterInfo(QLineEdit* clickedField)
{
    const QString sn = ui->txtMtrSerial->text().trimmed();
    const QString us = ui->txtMtrUtilSerial->text().trimmed();
    const QString cs = ui->txtMtrComSerial->text().trimmed();
    const auto bySerial = [&](QString& target) {
        if (!storedMeter(sn))
            return false;
        target = sn;
        return true;
    };
    const auto byUtility = [&](QString& target) { return findUtilitySerialOwner(us, target); };
    const auto byComm = [&](QString& target) { return findCommSerialOwner(cs, target); };
    using Lookup = std::function<bool(QString&)>;
    // Each lambda has a type of its own; std::function lets one vector hold them in any order.
    QVector<Lookup> order{bySerial, byUtility, byComm};
    if (clickedField == ui->txtMtrUtilSerial)
        order = {byUtility, bySerial, byComm};
    else if (clickedField == ui->txtMtrComSerial)
        order = {byComm, bySerial, byUtility};
    QString target;
    bool found = false;
    for (const Lookup& lookup : order) {
        if (lookup(target)) {
            found = true;
            break;
        }
    }
    Meter stored;
    // Without a hit, or if the record cannot be read this time, the form stays untouched.
    if (!found || !storedMeter(target, &stored))
        return;
    setSerialSignalsBlocked(true);
    showMeter(stored, true);
    refreshSerialMarks();
    setSerialSignalsBlocked(false);
}

// Compares the action itself, not its icon, because two serial fields can show the restore icon at
// once. An action that is no restore mark of these fields is ignored.
void u_EditMeter::onIconAction(QAction* action)
{
    for (QLineEdit* field : {ui->txtMtrSerial, ui->txtMtrUtilSerial, ui->txtMtrComSerial}) {
        QAction* restore = FieldMarks::findIconAction(field, FieldMarks::restoreIcon());
        if (restore && restore == action) {
            revertMeterInfo(field);
            return;
        }
    }
}

void u_EditMeter::on_btnCancel_clicked()
{
    reject();
}
